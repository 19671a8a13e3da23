// Stage 1 played from its skill screen to its result on NORMAL and on HARD
// with a scripted pilot, helped on the test side (the ship kept from dying,
// the scroll hurried: stage_assist.h), so the runs show the stage's
// mechanics, not that a player gets through: every stage-1 kind comes into
// play, the pilot's shots destroy the mid-boss and the boss in time, the
// clear grants the points of a boss beaten in time, and the recorded input
// plays back to the same state on every frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/game_state.h"
#include "core/input.h"
#include "core/player.h"
#include "core/records.h"
#include "platform/headless.h"
#include "platform/input.h"
#include "stages/stage1/stage1_kinds.h"
#include "support/stage_assist.h"
#include "support/stage_run.h"

namespace {

// The open core of a boss or mid-boss on the view, if one is.
const EnemyPart* OpenCore() {
  for (const EnemyPart& p : enemyParts) {
    if (p.kind < 0 || p.state != 2 || p.hp <= 0 || p.owner == nullptr) continue;
    const bool bossCore = p.kind == STAGE1_PART_BOSS_CORE && p.owner->kind == STAGE1_ENEMY_BOSS;
    const bool midCore = p.kind == STAGE1_PART_MIDBOSS && p.frame <= 3 && p.owner->kind == STAGE1_ENEMY_MIDBOSS;
    if ((bossCore || midCore) && p.viewX > -360 && p.viewX < 384 && std::fabs(p.viewY) < 180) return &p;
  }
  return nullptr;
}

// Behind an open core, level with it and shooting; else the generic pilot.
void Stage1Pilot() {
  const EnemyPart* core = OpenCore();
  if (core == nullptr) {
    FlyTowardNearestEnemy();
    return;
  }
  const double goalX = std::clamp(core->viewX - 120, -370.0, 300.0);
  HoldKeysToward(player.viewX, player.viewY, goalX, core->viewY, 6, 4);
  SetHeadlessKeyState(keyShot, true);
}

void ExpectClearOnDifficulty(int onDifficulty) {
  StageRunScript script;
  script.stage = 1;
  script.difficulty = onDifficulty;
  script.pilot = Stage1Pilot;
  const StageRunResult r = RunScriptedStage(script);
  if (!r.error.empty()) GTEST_SKIP() << r.error;
  const std::string tally = r.tally.Describe();
  std::printf("%s\n", tally.c_str());
  EXPECT_FALSE(r.timedOut) << tally;
  EXPECT_TRUE(r.cleared);
  EXPECT_TRUE(r.resultReached);
  for (int kind = STAGE1_ENEMY_BOSS; kind <= STAGE1_ENEMY_DRILL_CAR; ++kind)
    EXPECT_GT(r.tally.enemiesMet.count(kind), 0u) << "enemy kind " << kind << " never came into play; " << tally;
  for (int kind = STAGE1_PART_BOSS_GUN; kind <= STAGE1_PART_DRILL_CAR; ++kind)
    EXPECT_GT(r.tally.partsMet.count(kind), 0u) << "part kind " << kind << " never came into play; " << tally;
  EXPECT_GT(r.tally.bossesDestroyed.count(STAGE1_ENEMY_MIDBOSS), 0u) << tally;
  EXPECT_GT(r.tally.bossesDestroyed.count(STAGE1_ENEMY_BOSS), 0u) << tally;
  EXPECT_EQ(r.bossBeatenInTime, 3);
  EXPECT_EQ(r.upgradePointsEarned, 3);
  EXPECT_EQ(r.mismatch, "");
}

TEST(StageOneHelpedRun, NormalMeetsEveryKindAndDestroysMidBossAndBossInTime) { ExpectClearOnDifficulty(1); }
TEST(StageOneHelpedRun, HardMeetsEveryKindAndDestroysMidBossAndBossInTime) { ExpectClearOnDifficulty(2); }

}  // namespace
