// The stage pilot's forecast of the stage-5 boss (tools/pilot_stage5.h)
// against the boss as the game runs it: the body through its entry, sweeps,
// brakes and a time-out stop, and every arm piece swinging on it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/game_state.h"
#include "core/records.h"
#include "stage5_world.h"
#include "stages/stage5/stage5_boss.h"
#include "tools/pilot_stage5.h"

namespace {

class Stage5BossForecast : public Stage5World {
 protected:
  static constexpr int AHEAD = 40;  // frames the pilot looks ahead

  // Forecasts AHEAD frames from now, runs them and -> the largest miss of
  // the body and of any arm piece (its gun link's kick aside), in pixels.
  void CheckForecast(const Enemy& boss, double& bodyMiss, double& armMiss) {
    const std::vector<BossPose> poses = ForecastStage5BossBody(boss, AHEAD);
    ArmForecast arms;
    ForecastStage5BossArms(boss, poses, arms);
    std::vector<int> forecast;
    for (int i = 0; i < ENEMY_PART_POOL_SIZE; ++i)
      if (arms.Has(i)) forecast.push_back(i);
    ASSERT_FALSE(forecast.empty());
    bodyMiss = armMiss = 0;
    for (int t = 1; t <= AHEAD; ++t) {
      Frame();
      const BossPose& pose = poses[static_cast<size_t>(t)];
      bodyMiss = std::max({bodyMiss, std::hypot(boss.viewX - pose.x, boss.viewY - pose.y),
                           std::abs(boss.angle - pose.angle)});
      for (int i : forecast) {
        const EnemyPart& p = enemyParts[i];
        if (p.state != 2) continue;
        const double kick = p.recoil + 0.5;  // the gun link stands back after each shot
        armMiss = std::max(armMiss, std::hypot(p.viewX - arms.X(i, t), p.viewY - arms.Y(i, t)) - kick);
      }
    }
  }
};

TEST_F(Stage5BossForecast, BodyAndArmsGoWhereTheForecastSaysFortyFramesAhead) {
  for (int16_t d : {0, 2, 4}) {
    SCOPED_TRACE(::testing::Message() << "difficulty " << d);
    SetUp();
    difficulty = d;
    Enemy& boss = Spawn(STAGE5_ENEMY_BOSS, 0, 384, 192, 0, 3);
    const int armPieces = 2 * (2 * GetBossArmLayout(d).links + 1);
    // The entry, the brake, the first sweeps and their stops, the fast sweep.
    int frame = 0;
    for (int at : {30, 200, 330, 520, 700, 900, 1150, 1400, 1700, 2000}) {
      while (frame < at) Frame(), ++frame;
      ASSERT_EQ(boss.state, 2);
      SCOPED_TRACE(::testing::Message() << "from frame " << frame << ", phase " << boss.phase);
      ArmForecast arms;
      ForecastStage5BossArms(boss, ForecastStage5BossBody(boss, 1), arms);
      int pieces = 0;
      for (int i = 0; i < ENEMY_PART_POOL_SIZE; ++i) pieces += arms.Has(i) ? 1 : 0;
      EXPECT_EQ(pieces, armPieces);  // roots, links, tips and knuckles of both arms
      double bodyMiss = 0, armMiss = 0;
      CheckForecast(boss, bodyMiss, armMiss);
      frame += AHEAD;
      EXPECT_LT(bodyMiss, 0.01);
      EXPECT_LT(armMiss, 1.0);
    }
    // A time-out within the frames ahead: the stop is foreseen too.
    boss.timeLimit = 10;
    double bodyMiss = 0, armMiss = 0;
    CheckForecast(boss, bodyMiss, armMiss);
    EXPECT_GE(boss.phase, 100);  // stopped, or already leaving
    EXPECT_LT(bodyMiss, 0.01);
    EXPECT_LT(armMiss, 1.0);
  }
}

// An arm whose claw tips are all destroyed falls apart: nothing of it is
// forecast, while the other arm still is.
TEST_F(Stage5BossForecast, AFallenArmIsNotForecast) {
  difficulty = 2;
  Enemy& boss = Spawn(STAGE5_ENEMY_BOSS, 0, 384, 192, 0, 3);
  Frames(400);
  const BossArmLayout layout = GetBossArmLayout(2);
  for (int t = 0; t < layout.tips; ++t) enemyParts[boss.backParts[layout.FirstTipSlot(0) + t]].state = 3;
  Frames(3);
  ArmForecast arms;
  ForecastStage5BossArms(boss, ForecastStage5BossBody(boss, 4), arms);
  for (int slot = 0; slot <= layout.links; ++slot) EXPECT_FALSE(arms.Has(boss.backParts[slot])) << slot;
  for (int slot = layout.links + 1; slot <= 2 * layout.links + 1; ++slot)
    EXPECT_TRUE(arms.Has(boss.backParts[slot])) << slot;
}

}  // namespace
