/*
 * Lists, checks, reads and writes recorded games as raw bytes. Reading goes from file bytes to
 * signed elements, through the checks, and only then into the shared replayBuffer, difficulty and
 * replayCursor. Writing takes the opposite path, from the part of replayBuffer before replayCursor
 * to a file named after difficulty and score. The listing fills a fixed name table, whose entries
 * can be passed back for loading by name.
 */
#include "frontend/replay_files.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "core/game_math.h"  // SCORE_CAP
#include "core/game_state.h"
#include "core/input.h"
#include "core/services.h"
#include "frontend/file_contents.h"

char replayNames[REPLAY_NAME_LIMIT][REPLAY_NAME_SIZE] = {};
int replayNameCount = 0;

namespace fs = std::filesystem;

namespace {

constexpr char REPLAY_FOLDER[] = "replay";
constexpr char DEMO_REPLAY_PATH[] = "data_noenc/mihon.rpy";
constexpr int LEVELS_END = 1 + SKILL_COUNT;  // element 0 and the first stage's levels

// Folds only the letters A to Z, so the match does not depend on the locale; the length test keeps
// the index from going below 0.
bool HasReplaySuffix(const std::string& name) {
  if (name.size() < 4) return false;
  const char* suffix = ".rpy";
  for (std::size_t i = 0; i < 4; ++i) {
    const char c = name[name.size() - 4 + i];
    if ((c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) != suffix[i]) return false;
  }
  return true;
}

bool IsListedName(const std::string& name) {
  const int length = static_cast<int>(name.size());
  return length >= REPLAY_NAME_MIN_LENGTH && length <= REPLAY_NAME_MAX_LENGTH && HasReplaySuffix(name);
}

// A name as listed: one path component, never a way out of the folder.
bool IsPlainFileName(const char* name) {
  return name[0] != '\0' && std::strchr(name, '/') == nullptr && std::strchr(name, '\\') == nullptr &&
         std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0;
}

}  // namespace

int ListReplayFiles() {
  std::vector<std::string> names;
  std::error_code ec;
  // A folder that cannot be opened sets ec and the loop never starts; an error while stepping ends
  // the listing with the names gathered so far.
  for (fs::directory_iterator it(REPLAY_FOLDER, ec), end; !ec && it != end; it.increment(ec)) {
    // Every entry that is not a folder, a link to a file among them; what
    // cannot be read as a replay is refused when it is chosen.
    std::error_code statusError;
    if (fs::is_directory(it->status(statusError))) continue;
    std::string name = it->path().filename().string();
    if (IsListedName(name)) names.push_back(std::move(name));
  }
  // Directory order differs between file systems; the list is sorted so that
  // a row always shows the same file.
  std::sort(names.begin(), names.end());
  // The cut comes after the sort, so the names kept are the first in byte order, not the first the
  // folder returned.
  replayNameCount = std::min<int>(static_cast<int>(names.size()), REPLAY_NAME_LIMIT);
  for (int i = 0; i < replayNameCount; ++i) {
    // Never truncates: a listed name has at most 28 characters, which with the ending zero fits
    // the 32 bytes.
    std::snprintf(replayNames[i], REPLAY_NAME_SIZE, "%s", names[static_cast<std::size_t>(i)].c_str());
  }
  return replayNameCount;
}

std::vector<int> DecodeReplayBytes(const uint8_t* data, std::size_t size) {
  std::vector<int> elements(size);
  for (std::size_t i = 0; i < size; ++i) elements[i] = static_cast<int8_t>(data[i]);
  return elements;
}

// The order matters: the empty test must come before elements[0] is read, and the length test
// before the level loop, which reads elements 1 to SKILL_COUNT. A file of exactly LEVELS_END
// elements passes, with no input frames after its levels.
ReplayCheck CheckReplayElements(const std::vector<int>& elements) {
  if (elements.empty()) return REPLAY_UNREADABLE;
  if (elements.size() > REPLAY_MAX_FILE_SIZE) return REPLAY_DAMAGED;
  if (elements[0] < 0 || elements[0] >= DIFFICULTY_COUNT) return REPLAY_BAD_DIFFICULTY;
  // Every recorded game starts with the first stage's levels.
  if (elements.size() < static_cast<std::size_t>(LEVELS_END)) return REPLAY_DAMAGED;
  for (int i = 0; i < SKILL_COUNT; ++i) {
    const int level = elements[static_cast<std::size_t>(1 + i)];
    if (level < 0 || level > skillMaxLevels[i]) return REPLAY_BAD_LEVELS;
  }
  return REPLAY_OK;
}

ReplayCheck ReadReplayFile(const std::string& path) {
  // Cleared before anything can fail, so a refused file never leaves an earlier replay behind to
  // be played.
  replayBuffer.clear();
  std::string bytes;
  switch (ReadFileContents(path, REPLAY_MAX_FILE_SIZE, bytes)) {
    case FileRead::Unreadable: return REPLAY_UNREADABLE;
    case FileRead::TooLarge: return REPLAY_DAMAGED;
    case FileRead::Ok: break;
  }
  std::vector<int> elements =
      DecodeReplayBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  // The checks run on the local vector, so a refusal leaves difficulty and replayCursor untouched.
  const ReplayCheck check = CheckReplayElements(elements);
  if (check != REPLAY_OK) return check;
  replayBuffer = std::move(elements);
  difficulty = static_cast<int16_t>(replayBuffer[0]);
  // Element 0 has been used as the difficulty; reading goes on at the first skill level.
  replayCursor = 1;
  return REPLAY_OK;
}

ReplayCheck ReadReplayByName(const char* name) {
  if (name == nullptr || !IsPlainFileName(name)) {
    // ReadReplayFile is not reached here, so the buffer is emptied to keep the same result on
    // refusal.
    replayBuffer.clear();
    return REPLAY_UNREADABLE;
  }
  return ReadReplayFile(std::string(REPLAY_FOLDER) + "/" + name);
}

int LoadReplayFile(const char* name) { return ReadReplayByName(name) == REPLAY_OK ? 1 : 0; }

int LoadDemoReplay() { return ReadReplayFile(DEMO_REPLAY_PATH) == REPLAY_OK ? 1 : 0; }

std::string ReplayFileName() {
  if (difficulty < 0 || difficulty >= DIFFICULTY_COUNT) return "";
  char name[REPLAY_NAME_SIZE];
  std::snprintf(name, sizeof name, "%s-%09dpts.rpy", difficultyNames[difficulty],
                std::clamp<int32_t>(score, 0, SCORE_CAP));
  return name;
}

std::string EncodeReplayBytes() {
  // A negative cursor is raised to 0 before the cast, which would otherwise turn it into a huge
  // count; the buffer size is the upper bound.
  const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(std::max(replayCursor, 0)),
                                                  replayBuffer.size());
  std::string bytes(count, '\0');
  // Keeps the low byte, which DecodeReplayBytes sign-extends: -1 is written as 0xFF and comes back
  // as -1, but 200 would come back as -56.
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<char>(replayBuffer[i] & 0xFF);
  return bytes;
}

void SaveReplayFile() {
  const std::string name = ReplayFileName();
  if (name.empty()) return;
  // A later game with the same difficulty and clamped score gets the same name and replaces the
  // earlier file.
  ReplaceFileContents(std::string(REPLAY_FOLDER) + "/" + name, EncodeReplayBytes());
}
