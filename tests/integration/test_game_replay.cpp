// A recorded stage played back by the real stage loop repeats the game
// frame by frame: the whole game state, compared as every recorded game is
// (replay_check.h).
#include <gtest/gtest.h>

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
#include "support/replay_check.h"
#include "support/run_folder.h"

namespace {

// Stage 1 opens with a ride of about 300 frames on which the ship is carried.
constexpr int RECORDED_STAGE_FRAMES = 700;

ReplayStateCheck state;
int stageFrames = 0;
int shipMoves = 0;  // stage frames on which the ship's height changed
double lastShipY = 0;
int lastCursor = -1;
bool closing = false;

// A stage frame writes (recording) or reads (playback) exactly one replay
// element; menus and the skill screen leave the cursor alone or move it by seven.
void TakeStageFrame() {
  const bool stageFrameRan = stageNumber == 1 && replayCursor == lastCursor + 1;
  lastCursor = replayCursor;
  if (!stageFrameRan) return;
  stageFrames += 1;
  shipMoves += player.mapY != lastShipY ? 1 : 0;
  lastShipY = player.mapY;
  state.Take("stage frame " + std::to_string(stageFrame));
}

// Recording: menus are confirmed with the shot key, then the ship is flown
// by a fixed pattern of directions, shots and flits.
void RecordHook(int frame) {
  TakeStageFrame();
  const bool inStage = stageNumber == 1 && stageFrames > 0;
  const int pattern = (frame / 20) % 8;
  SetHeadlessKeyState(KEY_Z, inStage ? pattern != 3 : frame % 30 == 0);
  SetHeadlessKeyState(KEY_X, inStage && frame % 97 < 12);
  SetHeadlessKeyState(KEY_UP, inStage && (pattern == 1 || pattern == 2));
  SetHeadlessKeyState(KEY_DOWN, inStage && (pattern == 5 || pattern == 6));
  SetHeadlessKeyState(KEY_RIGHT, inStage && pattern < 4);
  SetHeadlessKeyState(KEY_LEFT, inStage && pattern == 7);
  if (!closing && stageFrames >= RECORDED_STAGE_FRAMES) {
    closing = true;
    SetHeadlessCloseAfterFrames(1);
  }
}

void PlaybackHook(int) { TakeStageFrame(); }

TEST(GameReplay, PlaybackRepeatsTheRecordedStage) {
  std::string dir;
  try {
    dir = MakeRunFolderCopy("game_replay");
  } catch (const std::runtime_error& e) {
    GTEST_SKIP() << e.what();
  }
  ScopedWorkingDirectory cwd(dir);

  state = ReplayStateCheck{};
  stageFrames = shipMoves = 0;
  lastCursor = -1;
  closing = false;
  UseHeadlessPlatform(0);
  SetHeadlessFrameHook(RecordHook);
  ASSERT_EQ(GameMain(), 0);
  ClearHeadlessKeyStates();
  const ReplayStateCheck recorded = state;
  const std::vector<int> replay = replayBuffer;
  ASSERT_GE(stageFrames, RECORDED_STAGE_FRAMES);
  ASSERT_GT(replay.size(), static_cast<size_t>(RECORDED_STAGE_FRAMES));
  // The script really flies the ship about (a still ship would prove little).
  EXPECT_GT(shipMoves, RECORDED_STAGE_FRAMES / 4);

  // Playback through the real stage loop, as the title menu's REPLAY starts it.
  state = ReplayStateCheck{};
  state.expected = &recorded.hashes;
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
  EXPECT_EQ(state.Verdict(), "");
}

}  // namespace
