// The boss rush played headless on each difficulty with a scripted pilot,
// helped on the test side (the ship kept alive and every boss capped at
// RUSH_HURRIED_HP once its fight begins, stage_assist.h), so the runs show the
// rush's mechanics, not that its full bosses can be beaten: every boss of
// that difficulty's order comes into play and is destroyed by the pilot's
// shots before its time runs out, the stage ends in its result with the
// points of bosses beaten in time, and the recording plays back frame for
// frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/input.h"
#include "core/player.h"
#include "core/records.h"
#include "platform/headless.h"
#include "platform/input.h"

#include "stages/stage7/stage7.h"
#include "support/stage_run.h"

namespace {

// The boss in its fight: the record with a time limit still running, its
// own hit points or a part with hit points of its own open to shots.
bool BossTarget(double& x, double& y) {
  for (const Enemy& e : enemies) {
    if (e.state != 2 || e.timeLimit <= 0 || e.kind < STAGE7_ENEMY_BOSS1 || e.kind > STAGE7_ENEMY_BOSS2_U) continue;
    if (e.hitMode >= 2 && e.hp > 0) {
      x = e.viewX, y = e.viewY + e.yOffset;
      return true;
    }
    for (const EnemyPart& p : enemyParts)
      if (p.owner == &e && p.kind >= 0 && p.state == 2 && p.hitMode >= 2 && p.hp > 0 && p.takesDamage == 1) {
        x = p.viewX, y = p.viewY + p.yOffset;
        return true;
      }
  }
  return false;
}

// Level with the boss's open target at a short distance to its left,
// shooting; the harness's pilot while there is none.
void RushPilot() {
  double x = 0, y = 0;
  if (!BossTarget(x, y)) {
    FlyTowardNearestEnemy();
    return;
  }
  HoldKeysToward(player.viewX, player.viewY, std::clamp(x - 160, -360.0, 300.0), std::clamp(y, -180.0, 180.0), 6, 4);
  SetHeadlessKeyState(keyShot, true);
}

struct RushCase {
  int difficulty;
  std::vector<int> bosses;  // enemy kinds of the rush's order
};

void RunRush(const RushCase& c) {
  StageRunScript script;
  script.stage = 7;
  script.difficulty = c.difficulty;
  script.maxStageFrames = 20000;
  script.pilot = RushPilot;
  StageRunResult r = RunScriptedStage(script);
  ASSERT_EQ(r.error, "");
  EXPECT_FALSE(r.timedOut) << r.tally.Describe();
  EXPECT_TRUE(r.resultReached) << r.tally.Describe();
  for (int kind : c.bosses)
    EXPECT_GT(r.tally.bossesDestroyed[kind], 0) << "boss kind " << kind << " beaten in time\n" << r.tally.Describe();
  EXPECT_EQ(r.bossBeatenInTime, 3);
  EXPECT_EQ(r.mismatch, "");
}

}  // namespace

TEST(Stage7HelpedRush, EasyBeatsBoss1AndBoss3InTime) { RunRush({0, {STAGE7_ENEMY_BOSS1, STAGE7_ENEMY_BOSS3}}); }
TEST(Stage7HelpedRush, NormalBeatsBoss1Boss2FormNAndBoss3InTime) {
  RunRush({1, {STAGE7_ENEMY_BOSS1, STAGE7_ENEMY_BOSS2_N, STAGE7_ENEMY_BOSS3}});
}
TEST(Stage7HelpedRush, HardBeatsBoss2FormsNAndHInTime) {
  RunRush({2, {STAGE7_ENEMY_BOSS1, STAGE7_ENEMY_BOSS2_N, STAGE7_ENEMY_BOSS2_H, STAGE7_ENEMY_BOSS3}});
}
TEST(Stage7HelpedRush, InsaneBeatsFiveBossesEndingWithBoss4InTime) {
  RunRush({3, {STAGE7_ENEMY_BOSS1, STAGE7_ENEMY_BOSS2_N, STAGE7_ENEMY_BOSS2_H, STAGE7_ENEMY_BOSS3, STAGE7_ENEMY_BOSS4}});
}
TEST(Stage7HelpedRush, UltraBeatsAllSixBossesInTime) {
  RunRush({4, {STAGE7_ENEMY_BOSS1, STAGE7_ENEMY_BOSS2_N, STAGE7_ENEMY_BOSS2_H, STAGE7_ENEMY_BOSS2_U, STAGE7_ENEMY_BOSS3, STAGE7_ENEMY_BOSS4}});
}
