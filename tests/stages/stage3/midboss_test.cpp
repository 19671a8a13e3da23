// The mid-boss of the second maze and the reviving turrets.
#include <gtest/gtest.h>

#include "core/camera.h"
#include "core/effects.h"
#include "core/game_state.h"
#include "core/hit_test.h"
#include "core/hud.h"
#include "core/services.h"
#include "enemies/enemy_dispatch.h"
#include "stage3_world.h"
#include "stages/stage3/stage3.h"

namespace {

class MidBossTest : public Stage3World {
 protected:
  Enemy& AddMidBoss() {
    Enemy& boss = Spawn(STAGE3_ENEMY_MIDBOSS, 384, 192, 0, 0, 160);
    Frame();
    return boss;
  }
  static EnemyPart& Core(const Enemy& boss) { return enemyParts[boss.frontParts[0]]; }
  static EnemyPart& Cannon(const Enemy& boss) { return enemyParts[boss.backParts[0]]; }
};

// The charge and the beam: 190 and 90 frames on EASY and NORMAL, 140 and 40
// on HARD; the guns hold fire for the whole charge.
TEST_F(MidBossTest, ChargeAndBeamTimesByDifficulty) {
  struct Case {
    int16_t level;
    int charge, beamAfter;
  };
  for (Case c : {Case{0, 190, 90}, Case{1, 190, 90}, Case{2, 140, 40}}) {
    TearDown();
    SetUp();
    difficulty = c.level;
    scrollSpeed = 0.0;
    Enemy& boss = AddMidBoss();
    EnemyPart& cannon = Cannon(boss);
    int frames = 0;
    while (cannon.phase == 0 && frames < 3000) Frame(), ++frames;
    ASSERT_GT(cannon.phase, 0) << c.level;
    EXPECT_EQ(cannon.phase, c.charge - 1);  // counted down once in its first frame
    EXPECT_EQ(CountBullets(9), 1);          // the thin aim line
    const int shots = CountBullets(4);
    int beam = 1;
    while (cannon.counterD == 0) Frame(), ++beam;
    EXPECT_EQ(beam, c.beamAfter + 1) << c.level;
    int charge = beam;
    while (cannon.phase > 0) Frame(), ++charge;
    EXPECT_EQ(charge, c.charge) << c.level;
    EXPECT_EQ(CountBullets(4), shots) << c.level;
  }
}

TEST_F(MidBossTest, GaugeShowsTheOpenCoreOnly) {
  Enemy& boss = Spawn(STAGE3_ENEMY_MIDBOSS, 600, 192, 0, 0, 160);  // right of the centre: the scroll runs
  Frames(30);
  EXPECT_EQ(Core(boss).hp, -1);  // the scroll runs: closed
  bossGaugeShown = bossGaugeValue = 0;
  Frame();
  EXPECT_EQ(bossGaugeShown, 0);
  scrollSpeed = 0.0;
  Frames(11);
  EXPECT_EQ(Core(boss).frame, 4);
  EXPECT_EQ(Core(boss).hp, 2800);
  Core(boss).hp = 1400;
  bossGaugeShown = bossGaugeValue = 0;
  Frame();
  EXPECT_EQ(bossGaugeShown, 1);
  EXPECT_EQ(bossGaugeValue, 75);
}

TEST_F(MidBossTest, DestroyedCoreEndsTheMidBossInThreeUpdates) {
  scrollSpeed = 0.0;
  Enemy& boss = AddMidBoss();
  Frames(12);
  DamagePart(Core(boss).hp, Core(boss));
  Frame();
  EXPECT_EQ(boss.state, 3);
  Frame();
  EXPECT_EQ(boss.state, 5);
  EXPECT_EQ(stageLink, -1);
  const int32_t before = score;
  Frame();
  EXPECT_EQ(boss.state, 0);
  EXPECT_EQ(stageLink, 1);
  EXPECT_EQ(score - before, 50000);
  EXPECT_EQ(shakeDuration, 60);
}

// Once the second maze has answered the signal (set the word back), a
// timed-out mid-boss leaves it alone, also when it explodes with its maze:
// the boss's missiles read the same word.
TEST_F(MidBossTest, TimedOutMidBossLeavesTheWordAloneOnceTheMazeAnswered) {
  Enemy& boss = AddMidBoss();
  boss.timeLimit = 1;
  Frame();
  EXPECT_EQ(boss.phase, 100);
  EXPECT_EQ(stageLink, 1);
  stageLink = -1;  // the maze stopped and gave the scroll back
  Frames(10);
  EXPECT_EQ(stageLink, -1);
  boss.state = 5;  // its maze left the view
  Frame();
  EXPECT_EQ(boss.state, 0);
  EXPECT_EQ(stageLink, -1);
}

TEST_F(MidBossTest, ReviviningTurretComesBackAfter160Frames) {
  Enemy& t = Spawn(STAGE3_ENEMY_MIDBOSS, 384, 192, 1);
  Frame();
  EXPECT_EQ(t.hitMode, 0);
  Frames(20);
  EXPECT_EQ(t.hitMode, 2);  // the gun is out
  for (int round = 0; round < 2; ++round) {
    const int32_t before = score;
    DamageEnemy(t.hp, t);
    EXPECT_EQ(score - before, 1200);
    int frames = 0;
    while (t.state != 2 && frames < 400) Frame(), ++frames;
    EXPECT_EQ(frames, 161);
    EXPECT_EQ(t.hp, 48);
    EXPECT_EQ(t.hitMode, 0);
    Frames(20);
    EXPECT_EQ(t.hitMode, 2);
  }
}

}  // namespace
