#include "core/game_main.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "archive/archive.h"
#include "core/game_flow.h"
#include "core/game_state.h"
#include "core/records.h"
#include "core/services.h"
#include "platform/platform.h"
#include "platform/replace_file.h"

namespace {

// A file the title shows at once: without it the game has no data to run on.
constexpr char REQUIRED_DATA_FILE[] = "data/titleback.bmp";

// The game reads its images, sounds and texts from "data/" (or its packed
// form "data.dxa") under the folder it is started in. The data folder is
// there when a search of it finds anything ("." at least), through the same
// stream table as the file reads: a data archive that opens, else the plain
// folder (names matched ignoring case either way). An archive that cannot be
// opened does not count, as the file reads pass it by too.
bool HasDataFolder() {
  FoundFileInfo found;
  const FileSearchHandle search = streamFunctions.beginFileSearch("data/*", &found);
  if (search < 0) return false;
  streamFunctions.endFileSearch(search);
  return true;
}

bool HasRequiredDataFile() {
  const StreamHandle file = streamFunctions.open(REQUIRED_DATA_FILE, 0, 0, 0);
  if (file == 0) return false;
  streamFunctions.close(file);
  return true;
}

std::string CurrentFolder() {
  std::error_code ec;
  return std::filesystem::current_path(ec).string();
}

// The data the game runs on is there, else one line on stderr says what is
// missing where -> false.
bool CheckDataFolder() {
  if (!HasDataFolder()) {
    std::fprintf(stderr,
                 "brisoke_flit: the data folder \"data\" was not found in %s; start the game in its run folder\n",
                 CurrentFolder().c_str());
    return false;
  }
  if (HasRequiredDataFile()) return true;
  // A data archive covers the whole folder: a stale or foreign one that opens
  // but lacks the game's files would start a title without a picture.
  const std::string archive = FindCoveringArchive(REQUIRED_DATA_FILE);
  if (!archive.empty()) {
    std::fprintf(stderr,
                 "brisoke_flit: the data archive \"%s\" does not hold \"%s\"; it is not the game's data archive\n",
                 archive.c_str(), REQUIRED_DATA_FILE);
  } else {
    std::fprintf(stderr,
                 "brisoke_flit: the data folder \"data\" in %s does not hold \"%s\"; start the game in its run folder\n",
                 CurrentFolder().c_str(), REQUIRED_DATA_FILE);
  }
  return false;
}

bool IsDigits(const std::string& text, std::size_t from, std::size_t count) {
  if (count == 0 || from + count > text.size()) return false;
  for (std::size_t i = from; i < from + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  return true;
}

bool HasEnds(const std::string& name, const std::string& prefix, const std::string& suffix) {
  return name.size() >= prefix.size() + suffix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
         name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The names the game's writers give their files in each folder it writes (a
// write cut short leaves the name followed by TEMPORARY_FILE_SUFFIX). Each
// mirrors its writer's format: a change there belongs here too.

// "Option/": the option and record files, each by its own name (WriteOptions,
// the record writes and WriteScreenshotCounter).
bool IsOptionFileName(const std::string& name) {
  for (const char* own : {"volumese.dat", "volumemusic.dat", "screen.dat", "jap.dat", "savess.dat"}) {
    if (name == own) return true;
  }
  // A stem and one digit below its count: the nine key files, the four pad
  // files and one of each record for every difficulty.
  const struct {
    const char* stem;
    int count;
  } numbered[] = {{"confKey", 9}, {"confPad", 4}, {"score", DIFFICULTY_COUNT}, {"rank", DIFFICULTY_COUNT},
                  {"start", DIFFICULTY_COUNT}};
  for (const auto& files : numbered) {
    const std::string stem = files.stem;
    if (name.size() == stem.size() + 5 && HasEnds(name, stem, ".dat") && IsDigits(name, stem.size(), 1) &&
        name[stem.size()] - '0' < files.count) {
      return true;
    }
  }
  return false;
}

// "Option/sav/save%02d.dat" (SaveSlotPath) of the slots WriteSaveSlot
// writes: 0, the live state, and 1 to 60.
constexpr int WRITTEN_SAVE_SLOTS = 61;

bool IsSaveSlotName(const std::string& name) {
  return name.size() == 10 && HasEnds(name, "save", ".dat") && IsDigits(name, 4, 2) &&
         std::stoi(name.substr(4, 2)) < WRITTEN_SAVE_SLOTS;
}

// "replay/%s-%09dpts.rpy" with a difficulty's name (ReplayFileName).
bool IsReplayName(const std::string& name) {
  for (int d = 0; d < DIFFICULTY_COUNT; ++d) {
    const std::string prefix = std::string(difficultyNames[d]) + "-";
    if (name.size() == prefix.size() + 16 && HasEnds(name, prefix, "pts.rpy") && IsDigits(name, prefix.size(), 9)) {
      return true;
    }
  }
  return false;
}

// "ScreenShots/SS%04d.bmp" of a counter from 0 to INT32_MAX
// (SaveScreenshotIfRequested): four digits, or five to ten without a
// leading zero and within the counter's range.
bool IsScreenshotName(const std::string& name) {
  if (name.size() < 10 || name.size() > 16 || !HasEnds(name, "SS", ".bmp")) return false;
  const std::size_t digits = name.size() - 6;
  if (!IsDigits(name, 2, digits)) return false;
  return digits == 4 || (name[2] != '0' && std::stoll(name.substr(2, digits)) <= INT32_MAX);
}

// Once at start, before anything is written: the temporary files of writes
// that a kill or a power cut ended go, and nothing else.
void RemoveLeftoverTemporaryFiles() {
  RemoveTemporaryFiles("Option", IsOptionFileName);
  RemoveTemporaryFiles("Option/sav", IsSaveSlotName);
  RemoveTemporaryFiles("replay", IsReplayName);
  RemoveTemporaryFiles("ScreenShots", IsScreenshotName);
}

void ReadOptionsAndWindowMode() {
  ReadOptions();
  ChangeWindowMode(windowed != 0);
  SetLogFileEnabled(false);
}

}  // namespace

int GameMain() {
  // Every pool starts with all its records free, before anything can look at them.
  ResetEnemyPools();
  if (!CheckDataFolder()) return 1;
  RemoveLeftoverTemporaryFiles();
  appRunning = 1;
  stageLoadFailed = 0;
  screenModeRestart = 0;
  displayMenuCursor = 0;
  titleReturnToConfig = 0;
  ReadOptionsAndWindowMode();
  if (InitLibrary() == -1) {
    std::fprintf(stderr, "brisoke_flit: cannot open the game window: %s\n", GetPlatformError());
    return 1;
  }
  SetWindowTitle("BRISOKE_FLIT");
  while (true) {
    // The title loop's logo shows while the rest of the set-up runs.
    BeginSetUpBlock();
    if (appRunning == 1) RunTitleLoop();
    RunShutdownWrites();
    if (screenModeRestart != 1 || stageLoadFailed) break;
    // A new screen mode: everything global is loaded again, the library stays up.
    screenModeRestart = 2;
    appRunning = 1;
    ReadOptionsAndWindowMode();
  }
  ShutdownLibrary();
  // A stage that could not be loaded ends the program as a failure, so that
  // whoever started it can tell it from a quit.
  return stageLoadFailed ? 1 : 0;
}
