// Stand-in for the save slots and replay files until their screens are built:
// nothing is saved, LOAD and REPLAY leave at once as cancelled, and only the
// demo replay is read.
#include <cstdio>

#include "core/input.h"
#include "core/game_state.h"
#include "core/services.h"
#include "frontend/slots_replays.h"

namespace {

int ReadReplayBytes(const char* path) {
  replayBuffer.clear();
  replayCursor = 0;
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return 0;
  for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
    replayBuffer.push_back(static_cast<int8_t>(c));
  }
  std::fclose(file);
  // A replay of no known difficulty is not played.
  if (replayBuffer.empty() || replayBuffer[0] < 0 || replayBuffer[0] >= DIFFICULTY_COUNT) {
    replayBuffer.clear();
    return 0;
  }
  difficulty = static_cast<int16_t>(replayBuffer[0]);
  replayCursor = 1;
  return 1;
}

}  // namespace

void WriteSaveSlot(int slot) {}

void SaveReplayFile() {}

int RunSaveScreen() { return 1; }

int RunLoadScreen(uint8_t& cancelled) {
  cancelled = 1;
  return 1;
}

uint8_t RunReplaySelectScreen(uint8_t& cancelled) {
  cancelled = 1;
  return 1;
}

int LoadReplayFile(const char* name) {
  char path[160];
  std::snprintf(path, sizeof path, "replay/%s", name);
  return ReadReplayBytes(path);
}

int LoadDemoReplay() { return ReadReplayBytes("data_noenc/mihon.rpy"); }
