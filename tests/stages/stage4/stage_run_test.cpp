// The default stage-4 map played through headless on NORMAL and on HARD by a
// scripted pilot, helped on the test side (kept from dying, the scroll
// hurried), so the runs show the stage's mechanics: it meets every stage-4
// kind, its shots destroy the mid-boss (which lets its loop go) and the boss
// in time, it reaches the stage result, and the recording plays back frame
// for frame.
#include <gtest/gtest.h>


#include <algorithm>

#include "core/camera.h"
#include "core/game_state.h"
#include "core/input.h"
#include "core/player.h"
#include "core/records.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "stages/stage4/stage4.h"
#include "support/stage_assist.h"
#include "support/stage_run.h"

namespace {

// The scroll is hurried except inside the mid-boss's loop, where the
// mid-boss's patrol needs the loop's own slow climb.
constexpr double MIDBOSS_LOOP_SPEED = 0.5;
constexpr double STAGE4_HURRY = 4.0;

void AssistStage4Frame() {
  player.invulnerableFrames = 2;
  if (activeLoop == 0 && loopReleased[0] == 0) {
    scrollSpeed = MIDBOSS_LOOP_SPEED;
    return;
  }
  if (scrollSpeed > 0 && scrollSpeed < STAGE4_HURRY) scrollSpeed = STAGE4_HURRY;
}

// An open weak point of the mid-boss, or none.
const EnemyPart* OpenWeakPoint() {
  for (const EnemyPart& p : enemyParts)
    if (p.kind == STAGE4_PART_MIDBOSS_WEAK_POINT && p.state == 2 && p.hp > 0 && p.owner != nullptr &&
        p.owner->kind == STAGE4_ENEMY_MIDBOSS)
      return &p;
  return nullptr;
}

// The mid-boss's weak points are shot from close by on their outer side
// (the body spends shots that strike it); everything else the common way.
void PilotStage4() {
  const EnemyPart* weak = OpenWeakPoint();
  if (weak == nullptr) {
    FlyTowardNearestEnemy();
    return;
  }
  // The left one from outside the body; the right one, whose outer side the
  // forward shot cannot reach past the body, from on top of it.
  const double goalX = std::clamp(weak->viewX + (weak->viewX < 0 ? -56 : 10), -360.0, 360.0);
  const double goalY = weak->viewY + weak->yOffset;
  HoldKeysToward(player.viewX, player.viewY, goalX, goalY, 6, 4);
  SetHeadlessKeyState(keyShot, true);
}

void RunStage4(int16_t onDifficulty) {
  StageRunScript script;
  script.stage = 4;
  script.difficulty = onDifficulty;
  script.assist = AssistStage4Frame;
  script.pilot = PilotStage4;
  script.maxStageFrames = 20000;
  const StageRunResult r = RunScriptedStage(script);
  if (!r.error.empty()) GTEST_SKIP() << r.error;
  EXPECT_FALSE(r.timedOut);
  EXPECT_TRUE(r.cleared);
  EXPECT_TRUE(r.resultReached);
  for (int kind : {24, 25, 26, 27, 28, 29, 30})
    EXPECT_GT(r.tally.enemiesMet.count(kind), 0u) << "enemy kind " << kind << ": " << r.tally.Describe();
  for (int kind : {24, 25, 26, 27, 28, 29, 30, 31})
    EXPECT_GT(r.tally.partsMet.count(kind), 0u) << "part kind " << kind << ": " << r.tally.Describe();
  // The pods' rings and the boss's orb depend on how fast the pilot shoots;
  // the kind tests cover them.
  for (int kind : {17, 18, 20})
    EXPECT_GT(r.tally.bulletsMet.count(kind), 0u) << "bullet kind " << kind << ": " << r.tally.Describe();
  EXPECT_GT(r.tally.bossesDestroyed.count(24), 0u) << "the boss: " << r.tally.Describe();
  EXPECT_GT(r.tally.bossesDestroyed.count(29), 0u) << "the mid-boss: " << r.tally.Describe();
  EXPECT_EQ(r.bossBeatenInTime, 3);
  EXPECT_EQ(r.mismatch, "");
}

TEST(Stage4HelpedRun, NormalMeetsEveryKindAndDestroysMidBossAndBossInTime) { RunStage4(1); }
TEST(Stage4HelpedRun, HardMeetsEveryKindAndDestroysMidBossAndBossInTime) { RunStage4(2); }

}  // namespace
