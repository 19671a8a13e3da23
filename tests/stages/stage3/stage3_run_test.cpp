// The default stage-3 map played through on NORMAL and on HARD by a scripted
// pilot, helped on the test side (kept alive, the scroll hurried, the flit
// gauge kept full), so the runs show the stage's mechanics: both mazes, the
// rings, the mid-boss, the wheel and its two halves destroyed in time, to the
// stage result; the recording played back gives the same game frame for
// frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "core/game_state.h"
#include "core/input.h"
#include "core/player.h"
#include "core/records.h"
#include "platform/headless.h"
#include "platform/input.h"
#include "support/stage_assist.h"
#include "support/stage_run.h"
#include "stages/stage3/stage3.h"

namespace {

struct Watch {
  bool midBossCoreDestroyed = false;
  int wheelCoresDestroyed = 0;
  bool wheelSplitInTime = false;
  int halvesDestroyed = 0;
};
Watch watch;

void Observe() {
  int cores = 0;
  for (const EnemyPart& p : enemyParts) {
    if (p.kind < 0 || p.owner == nullptr || p.owner->kind < 0) continue;
    const Enemy& o = *p.owner;
    if (p.kind == STAGE3_PART_MIDBOSS && o.kind == STAGE3_ENEMY_MIDBOSS && o.subtype == 0 && p.frame >= 1 &&
        p.frame <= 4 && p.state >= 3 && p.hp == 0)
      watch.midBossCoreDestroyed = true;
    if (p.kind == STAGE3_PART_BOSS_SPOKE && o.kind == STAGE3_ENEMY_BOSS && p.frame >= 5 && p.hp == 0) ++cores;
  }
  watch.wheelCoresDestroyed = std::max(watch.wheelCoresDestroyed, cores);
  for (const Enemy& e : enemies)
    if (e.kind == STAGE3_ENEMY_BOSS && e.state == 2 && e.phase >= 100 && e.timeLimit > 0)
      watch.wheelSplitInTime = true;
  watch.halvesDestroyed = std::max<int>(watch.halvesDestroyed, bossGroupDestroyed);
}

// Steers the ship (or, while aiming a flit, the cursor) toward a view point.
void SteerToward(double fromX, double fromY, double x, double y) {
  SetHeadlessKeyState(KEY_LEFT, fromX > x + 3);
  SetHeadlessKeyState(KEY_RIGHT, fromX < x - 3);
  SetHeadlessKeyState(KEY_UP, fromY > y + 3);
  SetHeadlessKeyState(KEY_DOWN, fromY < y - 3);
}

// The halves of the second form turn their cores toward the middle of the
// view: the right one is shot from the left, the left one is cut by flits
// across it from its open side. Everything else: the harness's pilot.
void Pilot() {
  const EnemyPart* left = nullptr;
  const EnemyPart* right = nullptr;
  for (const EnemyPart& p : enemyParts)
    if (p.kind == STAGE3_PART_BOSS2 && p.frame == 9 && p.state == 2 && p.hp > 0 && p.owner != nullptr &&
        p.owner->kind == STAGE3_ENEMY_BOSS2)
      (p.viewX < 0 ? left : right) = &p;
  if (right == nullptr && left == nullptr) {
    FlyTowardNearestEnemy();
    return;
  }
  SetHeadlessKeyState(keyShot, true);
  if (right != nullptr) {
    SteerToward(player.viewX, player.viewY, right->viewX - 170, right->viewY);
    return;
  }
  static bool flitHeld = false;
  if (player.aiming != 0) {
    // Across the core to its wall side, then let go.
    const double endX = left->viewX - 110, endY = left->viewY;
    bool there = std::abs(player.cursorX - endX) < 6 && std::abs(player.cursorY - endY) < 6;
    SteerToward(player.cursorX, player.cursorY, endX, endY);
    flitHeld = !there;
    SetHeadlessKeyState(keyFlit, flitHeld);
    return;
  }
  const double startX = left->viewX + 80, startY = left->viewY;
  SteerToward(player.viewX, player.viewY, startX, startY);
  bool ready = std::abs(player.viewX - startX) < 8 && std::abs(player.viewY - startY) < 8;
  flitHeld = ready && !flitHeld;
  SetHeadlessKeyState(keyFlit, flitHeld);
}

// The harness's help, and a flit gauge kept full for the pilot's flits.
void Assist() {
  AssistStageFrame();
  player.flitGauge = FLIT_GAUGE_FULL;
}

void RunStage3(int onDifficulty) {
  watch = Watch{};
  StageRunScript script;
  script.stage = 3;
  script.difficulty = onDifficulty;
  script.observe = Observe;
  script.pilot = Pilot;
  script.assist = Assist;
  StageRunResult r = RunScriptedStage(script);
  if (!r.error.empty()) GTEST_SKIP() << r.error;
  const std::string tally = r.tally.Describe();
  EXPECT_TRUE(r.resultReached) << tally;
  EXPECT_FALSE(r.timedOut) << tally;
  for (int kind = 24; kind <= 31; ++kind) EXPECT_GT(r.tally.enemiesMet[kind], 0) << "enemy " << kind << ": " << tally;
  for (int kind = 24; kind <= 28; ++kind) EXPECT_GT(r.tally.partsMet[kind], 0) << "part " << kind << ": " << tally;
  for (int kind : {16, 18, 19}) EXPECT_GT(r.tally.bulletsMet[kind], 0) << "bullet " << kind << ": " << tally;
  EXPECT_TRUE(watch.midBossCoreDestroyed) << tally;
  EXPECT_GT(r.tally.bossesDestroyed[27], 0) << "the mid-boss; " << tally;
  EXPECT_EQ(watch.wheelCoresDestroyed, 4) << tally;
  EXPECT_TRUE(watch.wheelSplitInTime) << tally;
  EXPECT_EQ(watch.halvesDestroyed, 2) << tally;
  EXPECT_EQ(r.bossBeatenInTime, 3);
  EXPECT_GT(r.comparedFrames, 0);
  EXPECT_EQ(r.mismatch, "");
}

}  // namespace

TEST(StageThreeHelpedRun, NormalMeetsEveryKindAndBeatsMidBossAndBothBossFormsInTime) { RunStage3(1); }
TEST(StageThreeHelpedRun, HardMeetsEveryKindAndBeatsMidBossAndBothBossFormsInTime) { RunStage3(2); }
