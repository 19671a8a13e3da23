// A recorded stage played back by the real stage loop repeats the game
// frame by frame: the ship, the score, the random generator and the pools.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/game_flow.h"
#include "core/game_main.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/input.h"
#include "core/player.h"
#include "core/records.h"
#include "platform/platform.h"
#include "support/run_folder.h"

namespace {

// Stage 1 opens with a ride of about 300 frames on which the ship is carried.
constexpr int RECORDED_STAGE_FRAMES = 700;

struct FrameState {
  int stageFrame;
  double mapX, mapY;
  int32_t score;
  uint32_t random;
  int16_t flitGauge;
  int liveEnemies;

  bool operator==(const FrameState&) const = default;
};

std::vector<FrameState> trace;
int lastCursor = -1;
bool closing = false;

// A stage frame writes (recording) or reads (playback) exactly one replay
// element; menus and the skill screen leave the cursor alone or move it by seven.
void TraceStageFrame() {
  const bool stageFrameRan = stageNumber == 1 && replayCursor == lastCursor + 1;
  lastCursor = replayCursor;
  if (!stageFrameRan) return;
  int live = 0;
  for (const Enemy& e : enemies) live += e.kind >= 0 ? 1 : 0;
  trace.push_back({stageFrame, player.mapX, player.mapY, score, randomState, player.flitGauge, live});
}

// Recording: menus are confirmed with the shot key, then the ship is flown
// by a fixed pattern of directions, shots and flits.
void RecordHook(int frame) {
  TraceStageFrame();
  const bool inStage = stageNumber == 1 && !trace.empty();
  const int pattern = (frame / 20) % 8;
  SetHeadlessKeyState(KEY_Z, inStage ? pattern != 3 : frame % 30 == 0);
  SetHeadlessKeyState(KEY_X, inStage && frame % 97 < 12);
  SetHeadlessKeyState(KEY_UP, inStage && (pattern == 1 || pattern == 2));
  SetHeadlessKeyState(KEY_DOWN, inStage && (pattern == 5 || pattern == 6));
  SetHeadlessKeyState(KEY_RIGHT, inStage && pattern < 4);
  SetHeadlessKeyState(KEY_LEFT, inStage && pattern == 7);
  if (!closing && static_cast<int>(trace.size()) >= RECORDED_STAGE_FRAMES) {
    closing = true;
    SetHeadlessCloseAfterFrames(1);
  }
}

void PlaybackHook(int) { TraceStageFrame(); }

TEST(GameReplay, PlaybackRepeatsTheRecordedStage) {
  std::string dir;
  try {
    dir = MakeRunFolderCopy("game_replay");
  } catch (const std::runtime_error& e) {
    GTEST_SKIP() << e.what();
  }
  ScopedWorkingDirectory cwd(dir);

  trace.clear();
  lastCursor = -1;
  closing = false;
  UseHeadlessPlatform(0);
  SetHeadlessFrameHook(RecordHook);
  ASSERT_EQ(GameMain(), 0);
  ClearHeadlessKeyStates();
  const std::vector<FrameState> recorded = trace;
  const std::vector<int> replay = replayBuffer;
  ASSERT_GE(recorded.size(), static_cast<size_t>(RECORDED_STAGE_FRAMES));
  ASSERT_GT(replay.size(), static_cast<size_t>(RECORDED_STAGE_FRAMES));
  // The script really flies the ship about (a still ship would prove little).
  int moves = 0;
  for (size_t i = 1; i < recorded.size(); ++i) {
    moves += recorded[i].mapY != recorded[i - 1].mapY ? 1 : 0;
  }
  EXPECT_GT(moves, RECORDED_STAGE_FRAMES / 4);

  // Playback through the real stage loop, as the title menu's REPLAY starts it.
  trace.clear();
  lastCursor = -1;
  SetHeadlessFrameHook(PlaybackHook);
  ASSERT_EQ(InitLibrary(), 0);
  RunSetUpBlock();
  InitPlayerForNewGame();
  replayBuffer = replay;
  replayCursor = 1;
  replayEnded = 0;
  difficulty = static_cast<int16_t>(replay[0]);
  gameMode = GAME_MODE_REPLAY;
  practiceMode = 0;
  stageNumber = 1;
  GameSrand(1);
  lastClearedStage = 0;
  stageFrame = 0;
  bossBeatenInTime = 3;
  upgradePointsEarned = 3;
  RunStageLoop();
  RunShutdownWrites();
  ShutdownLibrary();
  SetHeadlessFrameHook(nullptr);
  gameMode = GAME_MODE_NORMAL;

  EXPECT_EQ(replayEnded, 1);  // the playback ran to the end of its data and stopped there
  const size_t frames = std::min(recorded.size(), trace.size());
  EXPECT_GE(frames, static_cast<size_t>(RECORDED_STAGE_FRAMES - 2));
  for (size_t i = 0; i < frames; ++i) {
    ASSERT_EQ(trace[i], recorded[i]) << "stage frame " << recorded[i].stageFrame;
  }
}

}  // namespace
