// The rush bosses' own rules: boss 2's time-out by form and difficulty, the
// fighters' launch speeds, boss 3's shield intervals and after-images, and
// boss 4's time limit, which runs only once it can be hit.
#include <gtest/gtest.h>

#include <vector>

#include "core/camera.h"
#include "core/game_state.h"
#include "core/services.h"
#include "core/spawn.h"
#include "rush_fixture.h"
#include "stages/stage7/stage7.h"

// A timed-out boss 2: form N on NORMAL and form H explode and pay the 50,000;
// form N on HARD and above and form U change at once, unpaid.
TEST_F(RushWorld, Boss2TimeOutByFormAndDifficulty) {
  struct Case {
    int32_t code;
    int16_t difficulty;
    int32_t points;
    int32_t successor;
  };
  const Case cases[] = {{CODE_BOSS2_N, 1, 50000, STAGE7_ENEMY_BOSS3}, {CODE_BOSS2_N, 2, 0, STAGE7_ENEMY_BOSS2_H},
                        {CODE_BOSS2_H, 2, 50000, STAGE7_ENEMY_BOSS3}, {CODE_BOSS2_H, 4, 50000, STAGE7_ENEMY_BOSS2_U},
                        {CODE_BOSS2_U, 4, 0, STAGE7_ENEMY_BOSS3}};
  for (const Case& c : cases) {
    SetUp();
    difficulty = c.difficulty;
    Enemy& boss = Spawn(c.code, 700, 192);
    Frame();
    ASSERT_EQ(boss.state, 2);
    boss.phase = 0;
    boss.hitMode = 2;
    boss.timeLimit = 0;
    const int32_t before = score;
    for (int i = 0; i < 60 && CountEnemies(c.successor) == 0; ++i) Frame();
    EXPECT_EQ(CountEnemies(c.successor), 1) << c.code << " on " << c.difficulty;
    EXPECT_EQ(score - before, c.points) << c.code << " on " << c.difficulty;
  }
}

TEST_F(RushWorld, FightersLeaveTheHatchAtTheirLaunchSpeeds) {
  const double expected[] = {7.25, 5.8, 4.35, 2.9};
  for (int i = 0; i < 4; ++i) {
    Enemy* e = SpawnEnemy(0, i % 2 == 0 ? CODE_FIGHTER_A : CODE_FIGHTER_B, 5 - i, nullptr, 0, 0, 0, 600, 192);
    ASSERT_NE(e, nullptr);
    Frame();
    EXPECT_DOUBLE_EQ(e->speed, expected[i]) << i;
    EXPECT_EQ(e->heading, 512);
  }
}

// The shield rises 360 frames after the set-up, then after 300, 240, 180,
// 120, and every 60 frames from then on.
TEST_F(RushWorld, Boss3ShieldIntervalsShorten) {
  Enemy& boss = Spawn(CODE_BOSS3, 900, 192);
  Frame();
  EnemyPart& shield = enemyParts[boss.frontParts[4]];
  std::vector<int> gaps;
  int last = 0;
  for (int frame = 1; frame <= 1400 && gaps.size() < 7; ++frame) {
    Frame();
    if (shield.phase == 1) {
      gaps.push_back(frame - last);
      last = frame;
      shield.phase = 0;  // put it down at once to see the next interval
    }
  }
  EXPECT_EQ(gaps, (std::vector<int>{360, 300, 240, 180, 120, 60, 60}));
}

// An after-image shows sub-types 5, 5, 6, 6, ... 9, 9, ends at its 11th
// update, and hurts during its first six.
TEST_F(RushWorld, AfterimageSubtypesAndHarm) {
  Enemy& image = Spawn(CODE_AFTERIMAGE, 600, 192, 4);
  std::vector<int> subtypes, harm;
  for (int i = 0; i < 12 && image.kind >= 0; ++i) {
    UpdateEnemy(image, image.slot);
    if (image.state != 2) break;
    subtypes.push_back(image.subtype);
    harm.push_back(image.hitMode);
  }
  EXPECT_EQ(subtypes, (std::vector<int>{5, 5, 6, 6, 7, 7, 8, 8, 9, 9}));
  EXPECT_EQ(harm, (std::vector<int>{1, 1, 1, 1, 1, 1, 0, 0, 0, 0}));
}

// Boss 4's time runs only once its wake-up flash has made it hittable.
TEST_F(RushWorld, LastBossTimeRunsOnlyWhileHittable) {
  Enemy& boss = Spawn(CODE_BOSS4, 600, 192);
  Frame();  // the set-up: not yet hittable
  EXPECT_EQ(boss.hitMode, 0);
  int frames = 0;
  while (boss.hitMode == 0 && frames < 2000) {
    Frame();
    ++frames;
    if (boss.hitMode == 0) {
      EXPECT_EQ(boss.timeLimit, 3600);
    }
  }
  ASSERT_LT(frames, 2000);
  EXPECT_EQ(boss.hp, boss.maxHp);
  Frames(10);
  EXPECT_EQ(boss.timeLimit, 3600 - 10);
}

// bossRushStage outlives a lost life (the restart at the checkpoint) and a
// continue at a later checkpoint; a new start of the stage clears it.
TEST_F(RushWorld, RushStageAcrossALostLifeAndAContinue) {
  struct Case {
    uint8_t retry, continued;
    int16_t checkpoint;
    int16_t kept;
  };
  const Case cases[] = {{0, 0, 2, 0}, {1, 1, 2, 3}, {1, 0, 2, 0}};
  for (const Case& c : cases) {
    bossRushStage = 3;
    sameStageRetry = c.retry;
    continueChosen = c.continued;
    checkpointIndex = c.checkpoint;
    SetupPlayerForStage();
    EXPECT_EQ(bossRushStage, c.kept) << int(c.retry) << int(c.continued);
  }
  sameStageRetry = 0;
  continueChosen = 0;
  bossRushStage = 4;
  checkpointIndex = 0;
  StartAtCheckpoint();  // the restart after a lost life, even at the first checkpoint
  EXPECT_EQ(bossRushStage, 4);
}
