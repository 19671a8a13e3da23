// The whole game headless on the default stage-1 map: a scripted pilot sweeps
// up and down with the shot held while the stage scrolls by, and every common
// kind of the first enemy set is met, shot at and destroyed at least once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "core/camera.h"
#include "core/game_state.h"
#include "core/player.h"
#include "core/records.h"
#include "platform/headless.h"
#include "platform/input.h"
#include "support/headless_stage.h"
#include "support/run_folder.h"

namespace fs = std::filesystem;

namespace {

constexpr int FRAME_LIMIT = 20000;  // the whole stage at one pixel a frame, and the way in
constexpr int SWEEP_FRAMES = 96;    // up for half of it, down for the other half
constexpr int COMMON_KINDS = 24;

int stageFrames = 0;
int firstStageFrame = 0;
bool cleared = false;
int lastStageFrame = -1;
int stoppedFrames = 0;
bool closing = false;
bool met[COMMON_KINDS];
int destroyed[COMMON_KINDS];

void CountEnemies() {
  for (const Enemy& e : enemies) {
    if (e.kind < 0 || e.kind >= COMMON_KINDS) continue;
    if (e.state == 2) met[e.kind] = true;
    // A kill by the player's weapons leaves hp 0 in state 3 for exactly one frame;
    // crashes and the stage-clear wipe leave the hit points alone.
    if (e.state == 3 && e.hp == 0) ++destroyed[e.kind];
  }
}

// Stage 1's own kinds that hold the scroll: the mid-boss (kind 30) and the boss (24).
constexpr int32_t STAGE_MIDBOSS = 30;
constexpr int32_t STAGE_BOSS = 24;

bool StageHolderPresent() {
  for (const Enemy& e : enemies)
    if (e.kind == STAGE_MIDBOSS && e.state != 0) return true;
  return false;
}

// An open core (a part with hit points of its own) of the mid-boss or the boss on the view.
const EnemyPart* OpenBossCore() {
  for (const EnemyPart& p : enemyParts)
    if (p.kind >= 0 && p.state == 2 && p.hp > 0 && p.takesDamage == 1 && p.owner != nullptr &&
        (p.owner->kind == STAGE_MIDBOSS || p.owner->kind == STAGE_BOSS) && p.viewX > -360 && p.viewX < 384)
      return &p;
  return nullptr;
}

void PilotHook(int frame) {
  bool inStage = stageNumber == 1 && stageSheetsLoaded == 1 && stageFrame != lastStageFrame;
  lastStageFrame = stageFrame;
  if (inStage) {
    if (++stageFrames == 1) firstStageFrame = frame;
    // The run is about the enemies: the ship is kept from dying (enemy fire
    // and the cave walls alike), so that it flies the whole map once.
    player.invulnerableFrames = 2;
    // Line up with the nearest enemy ahead; sweep up and down while none is.
    const Enemy* ahead = nullptr;
    for (const Enemy& e : enemies)
      if (e.kind >= 0 && e.kind < COMMON_KINDS && e.state == 2 && e.hitMode != 0 && e.viewX > player.viewX + 32 &&
          e.viewX < 384 && (ahead == nullptr || e.viewX < ahead->viewX))
        ahead = &e;
    // With none ahead, the open core of the stage's mid-boss or boss, which hold the scroll.
    const EnemyPart* core = ahead == nullptr ? OpenBossCore() : nullptr;
    bool up = stageFrames % SWEEP_FRAMES < SWEEP_FRAMES / 2;
    bool down = !up;
    if (ahead != nullptr || core != nullptr) {
      double dy = ahead != nullptr ? ahead->viewY + ahead->yOffset - player.viewY : core->viewY - player.viewY;
      up = dy < -4;
      down = dy > 4;
    }
    SetHeadlessKeyState(KEY_UP, up);
    SetHeadlessKeyState(KEY_DOWN, down);
    // Close in on it, so that no bump of the cave floor takes the shots.
    double goalX = ahead != nullptr  ? std::max(-300.0, std::min(200.0, ahead->viewX - 140))
                   : core != nullptr ? std::max(-370.0, std::min(200.0, core->viewX - 120))
                                     : -240.0;
    SetHeadlessKeyState(KEY_LEFT, player.viewX > goalX + 8);
    SetHeadlessKeyState(KEY_RIGHT, player.viewX < goalX - 8);
    SetHeadlessKeyState(KEY_Z, true);
    CountEnemies();
    // The opening ride and the mid-boss hold the scroll on their own: only a stop without them is the arena's.
    stoppedFrames = scrollSpeed == 0 && autoPilot == 0 && !StageHolderPresent() ? stoppedFrames + 1 : 0;
    cleared |= stageCleared == 1;
  } else {
    ClearHeadlessKeyStates();
    SetHeadlessKeyState(KEY_Z, frame % 30 == 0);  // through the logo, title and skill screen
  }
  // Done at the arena (the scroll stopped) or once the stage is cleared and left.
  bool done = stoppedFrames > 600 || (cleared && !inStage && stageNumber != 1);
  if (!closing && (done || frame >= FRAME_LIMIT)) {
    closing = true;
    SetHeadlessCloseAfterFrames(1);
  }
}

TEST(StageOneRun, EveryFirstSetKindIsMetShotAndDestroyed) {
  std::string why;
  const std::string dir = TryMakeRunFolderCopy("kinds_stage1_run", why);
  if (dir.empty()) GTEST_SKIP() << why;
  ScopedWorkingDirectory cwd(dir);
  fs::create_directories("Option");
  stageFrames = 0;
  lastStageFrame = -1;
  stoppedFrames = 0;
  cleared = false;
  closing = false;
  for (int k = 0; k < COMMON_KINDS; ++k) met[k] = false, destroyed[k] = 0;

  const int result = RunGameHeadless(PilotHook, /*pixels=*/false);

  EXPECT_EQ(result, 0);
  EXPECT_TRUE(stoppedFrames > 600 || cleared) << "the run never reached the arena";
  // Every "standard1" kind placed in the map (22, the music switch, cannot be hit).
  for (int kind : {0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 23}) {
    EXPECT_TRUE(met[kind]) << "kind " << kind << " never came into play";
    EXPECT_GT(destroyed[kind], 0) << "kind " << kind << " was never destroyed";
  }
  std::string tally;
  for (int k = 0; k < COMMON_KINDS; ++k)
    if (destroyed[k] > 0) tally += " " + std::to_string(k) + ":" + std::to_string(destroyed[k]);
  std::printf("destroyed by kind:%s (%d stage frames from frame %d)\n", tally.c_str(), stageFrames,
              firstStageFrame);
}

}  // namespace
