// Stage 1 of the default data set flown headless through the real frame loop
// with a scripted input: the ship moves and fires, flits with a slash and a
// round attack, is shot down by enemy bullets planted on it, restarts at its
// checkpoint with one life fewer on the HUD, and after the last life the
// stage ends in GAME OVER.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/game_flow.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/graphics.h"
#include "core/input.h"
#include "core/map.h"
#include "core/player.h"
#include "core/records.h"
#include "core/services.h"
#include "core/spawn.h"
#include "core/weapons.h"
#include "platform/platform.h"
#include "support/headless_stage.h"
#include "support/run_folder.h"

namespace {

constexpr int FRAME_LIMIT = 4000;  // a run that never reaches GAME OVER fails instead of hanging
constexpr int MOVE_FRAMES = 60;
constexpr int AIM_FRAMES = 30;     // the cursor moves 5 px a frame: a 150 px flit

enum class Phase { Move, StartFlit, Aim, AfterFlit, Shoot, WaitForDeath, WaitForRestart, Done };

struct RunLog {
  double startViewX = 0;
  bool started = false;
  bool moved = false;
  bool fired = false;
  bool aimed = false;
  bool slashed = false;
  bool rounded = false;
  bool decoyed = false;
  int deaths = 0;
  int restarts = 0;
  bool restartAtCheckpointStart = true;
  int livesShownAfterRestart[2] = {-1, -1};
};

RunLog runLog;
Phase phase = Phase::Move;
int phaseFrames = 0;

void SetPhase(Phase next) {
  phase = next;
  phaseFrames = 0;
}

void Keys(bool left, bool right, bool shot, bool flit) {
  SetHeadlessKeyState(KEY_LEFT, left);
  SetHeadlessKeyState(KEY_RIGHT, right);
  SetHeadlessKeyState(keyShot, shot);
  SetHeadlessKeyState(keyFlit, flit);
}

// An enemy bullet right on the ship's hit circle.
void PlantBullet() {
  SpawnEnemyBullet(0, 1, 1, 1, 0, player.mapX + player.hitOffsetX, player.mapY + player.hitOffsetY, 0.0, 0.0,
                   -1.0);
}

// Runs after every frame: looks at what the frame did and sets the keys for the next one.
void ScriptHook(int frame) {
  if (frame >= FRAME_LIMIT) {
    SetHeadlessCloseAfterFrames(1);
    return;
  }
  ++phaseFrames;
  // The stage opens with a ride on which the ship is carried: the script starts once it is the player's.
  if (stageFrame >= 8 && autoPilot == 0 && !runLog.started) {
    runLog.started = true;
    runLog.startViewX = player.viewX;
    phaseFrames = 0;
  }
  if (!runLog.started) return;
  for (int g = 0; g < MAIN_SHOT_GROUPS; ++g) runLog.fired = runLog.fired || playerShots.state[5 * g + 4] != 0;
  if (player.aiming != 0) runLog.aimed = true;

  switch (phase) {
    case Phase::Move:
      Keys(false, true, true, false);
      if (runLog.started && player.viewX > runLog.startViewX + 20) runLog.moved = true;
      if (phaseFrames >= MOVE_FRAMES) SetPhase(Phase::StartFlit);
      break;
    case Phase::StartFlit:
      Keys(false, false, false, phaseFrames > 1);  // let go of everything for a frame, then press flit
      if (player.aiming != 0) SetPhase(Phase::Aim);
      break;
    case Phase::Aim:
      Keys(true, false, false, phaseFrames < AIM_FRAMES);
      if (player.aiming == 0) {
        runLog.slashed = playerShots.state[FIRST_SLASH_SLOT] != 0;
        runLog.rounded = playerShots.state[FIRST_ROUND_SLOT] != 0;
        runLog.decoyed = player.decoyTimer > 0;
        SetPhase(Phase::AfterFlit);
      }
      break;
    case Phase::AfterFlit:
      Keys(false, false, false, false);
      if (phaseFrames >= 10) SetPhase(Phase::Shoot);
      break;
    case Phase::Shoot:
      Keys(false, false, false, false);
      if (deathTimer == 0 && stageFrame > 30) {
        PlantBullet();
        SetPhase(Phase::WaitForDeath);
      }
      break;
    case Phase::WaitForDeath:
      if (deathTimer > 0) {
        ++runLog.deaths;
        SetPhase(Phase::WaitForRestart);
      } else if (phaseFrames > 120) {
        SetPhase(Phase::Shoot);  // the bullet missed (terrain or scroll): plant another
      }
      break;
    case Phase::WaitForRestart:
      if (deathTimer == 0) {
        if (runLog.restarts < 2) runLog.livesShownAfterRestart[runLog.restarts] = livesShown;
        ++runLog.restarts;
        // At the checkpoint start, or (the first checkpoint) carried in by the ride again.
        const bool atStart = player.viewX == -160 && player.viewY == 0;
        if (!atStart && !(autoPilot == 1 && playerDrawnBehind == 1)) runLog.restartAtCheckpointStart = false;
        SetPhase(Phase::Shoot);
      }
      break;
    case Phase::Done:
      break;
  }
}

TEST(PlayerRun, StageOneMovesFiresFlitsDiesAndRestartsUntilGameOver) {
  std::string why;
  const std::string dir = TryMakeRunFolderCopy("player_run_stage1", why);
  if (dir.empty()) GTEST_SKIP() << why;
  ScopedWorkingDirectory cwd(dir);
  if (!std::filesystem::exists("data_noenc/map/stage01")) GTEST_SKIP() << "no stage 1 map in the run folder";

  ASSERT_TRUE(StartHeadlessLibrary());
  ReadOptions();
  keyShot = KEY_Z;
  keyFlit = KEY_X;
  BeginNewNormalGame(1, 1);
  skillLevels[3] = 1;  // a round attack
  skillLevels[4] = 1;  // a decoy
  ResetReplayBuffer();
  GameSrand(1);
  std::string error;
  ASSERT_TRUE(LoadAndStartStage(&error)) << error;
  ASSERT_EQ(slashLevel, 1);

  runLog = RunLog{};
  SetPhase(Phase::Move);
  ClearHeadlessKeyStates();
  SetHeadlessFrameHook(ScriptHook);
  RunFrameLoop();
  SetHeadlessFrameHook(nullptr);
  ClearHeadlessKeyStates();
  const int endAction = stageEndAction;
  const int lives = player.lives;
  StopHeadlessGame();
  stageNumber = 0;
  stageEndAction = END_ACTION_NONE;

  EXPECT_TRUE(runLog.moved);
  EXPECT_TRUE(runLog.fired);
  EXPECT_TRUE(runLog.aimed);
  EXPECT_TRUE(runLog.slashed);
  EXPECT_TRUE(runLog.rounded);
  EXPECT_TRUE(runLog.decoyed);
  // Three lives: two restarts at the checkpoint, the third death ends the game.
  EXPECT_EQ(runLog.deaths, 3);
  EXPECT_EQ(runLog.restarts, 2);
  EXPECT_TRUE(runLog.restartAtCheckpointStart);
  EXPECT_EQ(runLog.livesShownAfterRestart[0], 2);
  EXPECT_EQ(runLog.livesShownAfterRestart[1], 1);
  EXPECT_EQ(lives, 0);
  EXPECT_EQ(endAction, END_ACTION_GAME_OVER);
}

}  // namespace
