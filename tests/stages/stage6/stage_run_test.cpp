// Stage 6 flown headless from its skill screen to its result on the default
// map, helped on the test side (the ship kept from dying, the scroll
// hurried), so the runs show the stage's mechanics: the pilot meets every
// stage kind, its shots destroy the mid-boss and the airship in time to free
// the escort, and the recording plays back frame for frame. A pilot that
// never hurts the airship sees it leave: no escort.
#include <gtest/gtest.h>

#include <cmath>

#include "core/camera.h"
#include "core/game_state.h"
#include "core/input.h"
#include "core/player.h"
#include "platform/platform.h"
#include "stages/stage6/airship_pilot.h"
#include "stages/stage6/stage6.h"
#include "support/stage_assist.h"
#include "support/stage_run.h"

namespace {

// The scroll hurried less than the common assist does, so that the bouncers,
// snakes and wall guns have time to fire before the view leaves them.
constexpr double RUN_SCROLL_SPEED = 5.0;

void Assist() {
  player.invulnerableFrames = 2;
  if (scrollSpeed > 0 && scrollSpeed < RUN_SCROLL_SPEED) scrollSpeed = RUN_SCROLL_SPEED;
}

void Pilot() {
  if (!FlyAgainstAirship()) FlyTowardNearestEnemy();
}

// Shoots all the way but keeps away from the airship: it is never hurt.
void IdlePilot() {
  if (stageNumber == 6 && bossPresent == 1) {
    SetHeadlessKeyState(KEY_DOWN, player.viewY < 150);
    SetHeadlessKeyState(KEY_LEFT, player.viewX > -300);
    return;
  }
  FlyTowardNearestEnemy();
}

StageRunResult FlyStageSix(int16_t difficulty, void (*pilot)(), bool playBack) {
  StageRunScript script;
  script.stage = 6;
  script.difficulty = difficulty;
  script.pilot = pilot;
  // The run without a fight only waits for the airship: the common hurry will do.
  script.assist = playBack ? Assist : AssistStageFrame;
  script.playBack = playBack;
  script.maxStageFrames = 12000;
  return RunScriptedStage(script);
}

void ExpectEveryKindMet(const StageRunResult& r, bool hard) {
  const StageRunTally& t = r.tally;
  for (int kind = 24; kind <= 34; ++kind) EXPECT_GT(t.enemiesMet.count(kind), 0u) << "enemy " << kind << "\n" << t.Describe();
  for (int kind : {24, 25, 26, 27, 28, 29, 31, 32, 33, 34})
    EXPECT_GT(t.partsMet.count(kind), 0u) << "part " << kind << "\n" << t.Describe();
  // The plain bullets of the small bouncer's guns and the napalm blast are
  // left to the kinds' tests: this pilot shoots the bouncers down before
  // their first volley, and the snakes' shells mostly end off view.
  std::vector<int> bullets = {18, 20, 21, 22};
  if (hard) bullets.push_back(19);
  for (int kind : bullets) EXPECT_GT(t.bulletsMet.count(kind), 0u) << "bullet " << kind << "\n" << t.Describe();
  // Destroyed on the way: a bouncer, a dasher, a pipe, a wall gun, wall
  // blocks; then the mid-boss and the airship.
  for (int kind : {27, 31, 32, 34})
    EXPECT_GT(t.enemiesDestroyed.count(kind), 0u) << "enemy " << kind << " destroyed\n" << t.Describe();
  for (int kind : {STAGE6_ENEMY_MIDBOSS, STAGE6_ENEMY_BOSS})
    EXPECT_GT(t.bossesDestroyed.count(kind), 0u) << "boss " << kind << " destroyed in time\n" << t.Describe();
  EXPECT_GT(t.partsDestroyed.count(26), 0u) << t.Describe();
}

void ExpectClearWithEscort(int16_t difficulty) {
  const StageRunResult r = FlyStageSix(difficulty, Pilot, true);
  if (!r.error.empty()) GTEST_SKIP() << r.error;
  EXPECT_FALSE(r.timedOut);
  EXPECT_TRUE(r.cleared);
  EXPECT_TRUE(r.resultReached);
  EXPECT_EQ(r.bossBeatenInTime, 3);
  EXPECT_EQ(r.goodEnding, 1);
  ExpectEveryKindMet(r, difficulty >= 2);
  EXPECT_EQ(r.mismatch, "");
}

}  // namespace

TEST(StageSixHelpedRun, NormalDestroysTheAirshipInTimeToFreeTheEscortAndPlaysBack) { ExpectClearWithEscort(1); }

TEST(StageSixHelpedRun, HardDestroysTheAirshipInTimeToFreeTheEscortAndPlaysBack) { ExpectClearWithEscort(2); }

TEST(StageSixHelpedRun, AnAirshipLeftAloneLeavesWithoutTheEscort) {
  const StageRunResult r = FlyStageSix(1, IdlePilot, false);
  if (!r.error.empty()) GTEST_SKIP() << r.error;
  EXPECT_FALSE(r.timedOut);
  EXPECT_TRUE(r.resultReached);
  EXPECT_EQ(r.bossBeatenInTime, 0);  // TIME OVER
  EXPECT_EQ(r.goodEnding, 0);
  EXPECT_EQ(r.tally.enemiesDestroyed.count(STAGE6_ENEMY_BOSS), 0u) << r.tally.Describe();
  EXPECT_EQ(r.mismatch, "");
}
