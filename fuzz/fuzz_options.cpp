// The option and record files on arbitrary contents, read by the game's own
// readers from the files they read: every value that indexes a table lands in it.
//
// The first byte picks one of FILES, the rest is its contents; the other
// files are absent, so every input reads the same way on its own.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "core/input.h"
#include "core/present.h"
#include "core/services.h"
#include "core/sound.h"
#include "platform/platform.h"

namespace {

std::vector<std::string> Files() {
  std::vector<std::string> files = {"screen", "volumese", "volumemusic", "jap", "savess"};
  for (int i = 0; i < 9; ++i) files.push_back("confKey" + std::to_string(i));
  for (int i = 0; i < 4; ++i) files.push_back("confPad" + std::to_string(i));
  for (const char* stem : {"score", "rank", "start"})
    for (int d = 0; d < DIFFICULTY_COUNT; ++d) files.push_back(stem + std::to_string(d));
  for (std::string& f : files) f = "Option/" + f + ".dat";
  return files;
}

const std::vector<std::string> FILES = Files();

void ReadAll() {
  ReadOptions();
  ReadHiScores();
  ReadRankRecords();
  ReadStartStages();
  ReadScreenshotCounter();
}

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // In memory where the machine has it: the files are written for every input.
  char shm[] = "/dev/shm/fuzz_options_XXXXXX";
  char tmp[] = "/tmp/fuzz_options_XXXXXX";
  const char* dir = mkdtemp(shm);
  if (dir == nullptr) dir = mkdtemp(tmp);
  if (dir == nullptr || chdir(dir) != 0) std::abort();
  mkdir("Option", 0700);
  UseHeadlessPlatform(0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  for (const std::string& file : FILES) std::remove(file.c_str());
  const std::string& path = FILES[data[0] % FILES.size()];
  if (FILE* file = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data + 1, 1, size - 1, file);
    std::fclose(file);
  }
  ReadAll();
  // Settings and records are taken as they stand; only what indexes a table
  // is held to it: the language flag and key codes.
  Check(japanese <= 1 && windowed <= 1);
  for (long long key : {keyLeft, keyRight, keyUp, keyDown, keyShot, keyFlit, keyScreenshot, keyReset, keyPause})
    Check(key >= 0 && key < 256);
  // Pad buttons are any number: the input's readers, live, recording and
  // playing back, with every button held, test one before it indexes a
  // counter (one no pad has keeps a counter of its own, for its key).
  SetHeadlessPadState(0xFFFF, POV_CENTRED);
  SetHeadlessKeyState(keyShot, true);
  PollInput(false, true);
  stageNumber = 1;
  gameMode = GAME_MODE_NORMAL;
  ResetReplayBuffer();
  PollInput(true, true);
  gameMode = GAME_MODE_REPLAY;
  replayBuffer = {0, 0x3F};
  replayCursor = 1;
  PollInput(true, true);
  gameMode = GAME_MODE_NORMAL;
  stageNumber = 0;
  for (int button : {buttonShot, buttonFlit, buttonScreenshot, buttonPause}) {
    Check(GetButtonHold(button) >= 0 && GetButtonHold(button) <= HOLD_COUNTER_CAP);
  }
  Check(IsRawButtonHeld(true) == 1);  // the shot key is held
  return 0;
}
