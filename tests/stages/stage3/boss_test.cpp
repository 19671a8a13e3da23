// The wheel, its missiles and shells, and its two walking halves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/game_math.h"
#include "core/game_state.h"
#include "core/hud.h"
#include "core/player.h"
#include "core/services.h"
#include "core/spawn.h"
#include "enemies/enemy_dispatch.h"
#include "stage3_world.h"
#include "stages/stage3/stage3.h"

namespace {

class BossTest : public Stage3World {
 protected:
  Enemy* FindEnemy(int32_t kind, int which = 0) {
    // The count in which goes down only on a record of the right kind, so 1 skips the first match
    // and returns the second, in pool order. With too few matches the result is null.
    for (Enemy& e : enemies)
      if (e.kind == kind && which-- == 0) return &e;
    return nullptr;
  }
  // The two halves as the split places them, set up by one frame.
  void AddHalves() {
    // The tests take the first match as the left half, so it is spawned before the right one.
    SpawnEnemy(0, 93, 0, nullptr, 0, 0, 0, 384 - 40, 192);
    SpawnEnemy(0, 93, 512, nullptr, 0, 0, 0, 384 + 40, 192);
    Frame();
  }
  // The part index is filled in when the half is set up, so call this only after AddHalves has run
  // its frame.
  static EnemyPart& HalfCore(const Enemy& half) { return enemyParts[half.backParts[9]]; }
};

TEST_F(BossTest, HubTakesOneRandomDrawAtSetUp) {
  GameSrand(7);
  GameRand();
  // The state after exactly one draw from seed 7; seeding again below lets the boss start from the
  // same point.
  const uint32_t expected = randomState;
  GameSrand(7);
  Spawn(STAGE3_ENEMY_BOSS, 384, 192, 0);
  Frame();
  EXPECT_EQ(randomState, expected);
  EXPECT_EQ(FindEnemy(STAGE3_ENEMY_BOSS)->backPartCount, 21);
}

TEST_F(BossTest, SplitPlacesTwoHalvesSignalsAndScores) {
  Enemy& wheel = Spawn(STAGE3_ENEMY_BOSS, 384, 192, 0);
  Frame();
  // Forcing the state makes the next frame perform the split, without fighting the wheel down
  // first.
  wheel.state = 5;
  const int32_t before = score;
  Frame();
  EXPECT_EQ(wheel.state, 0);
  ASSERT_EQ(CountEnemies(STAGE3_ENEMY_BOSS2), 2);
  EXPECT_DOUBLE_EQ(FindEnemy(STAGE3_ENEMY_BOSS2, 0)->mapX, wheel.mapX - 40);
  EXPECT_EQ(FindEnemy(STAGE3_ENEMY_BOSS2, 0)->angle, 0);
  EXPECT_EQ(FindEnemy(STAGE3_ENEMY_BOSS2, 1)->angle, 512);
  // This is the word that makes missiles in flight give up homing, as a later test shows.
  EXPECT_EQ(stageLink, 1);
  EXPECT_EQ(score - before, 50000);
}

// Straight for 16 frames, then toward the point the target held at frame 16.
TEST_F(BossTest, MissileHomesOnThePointStoredAtFrameSixteen) {
  // The target is straight below the missile, at angle 256, while the missile starts out at angle
  // 0.
  player.mapX = 400, player.mapY = 400;
  EnemyBullet* m = SpawnEnemyBullet(16, 1, 1, 0, 0, 400, 200, 1.6, 0, 16);
  ASSERT_NE(m, nullptr);
  Frames(17);
  EXPECT_EQ(m->drawAngle, 0);
  EXPECT_DOUBLE_EQ(m->auxB, 400);
  EXPECT_DOUBLE_EQ(m->auxC, 400);
  player.mapX = 40, player.mapY = 40;  // moving away changes nothing
  Frames(30);
  // Partway through the turn: it has left 0 but not yet reached 256.
  EXPECT_GT(m->drawAngle, 30);
  EXPECT_LT(m->drawAngle, 256);
  EXPECT_DOUBLE_EQ(m->auxC, 400);
}

TEST_F(BossTest, MissilesStopHomingOnceTheWordIsSetAndSpeedUp) {
  EnemyBullet* m = SpawnEnemyBullet(16, 1, 1, 0, 0, 400, 200, 1.6, 0, 16);
  ASSERT_NE(m, nullptr);
  Frames(20);
  EXPECT_EQ(m->counterA, 0);
  stageLink = 1;
  Frame();
  EXPECT_EQ(m->counterA, 1);
  const double speed = m->speed;
  const int16_t angle = m->drawAngle;
  Frames(10);
  // Ten frames at 0.02 each, while the angle stays frozen.
  EXPECT_NEAR(m->speed - speed, 0.2, 1e-9);
  EXPECT_EQ(m->drawAngle, angle);
}

TEST_F(BossTest, ShellBurstsIntoEightShotsAroundItsAngle) {
  EnemyBullet* s = SpawnEnemyBullet(17, 1, 1, 0, 0, 400, 200, 0.0, 40, 16);
  ASSERT_NE(s, nullptr);
  Frames(2);
  // Sets off the burst by hand, so the test need not wait for it.
  s->state = 3;
  Frame();
  EXPECT_EQ(s->state, 0);
  std::vector<int> angles;
  for (const EnemyBullet& b : enemyBullets)
    if (b.kind == 1) angles.push_back(b.angle);
  // Sorted so that the check does not depend on the order in which the shots were put in the pool;
  // the angles run 40, 168 and so on up to 936.
  std::sort(angles.begin(), angles.end());
  ASSERT_EQ(angles.size(), 8u);
  for (int k = 0; k < 8; ++k) EXPECT_EQ(angles[k], 40 + 128 * k);
}

// Shells come only from the middle muzzles, as second shots, from the
// twelfth sequence on.
TEST_F(BossTest, ShellsOnlyFromTheTwelfthSequence) {
  difficulty = 2;
  Enemy& wheel = Spawn(STAGE3_ENEMY_BOSS, 384, 192, 0);
  Frame();
  int frames = 0;
  while (wheel.phase != 0 && frames < 500) Frame(), ++frames;
  for (int k = 0; k < 1200; ++k) {
    // Sent back to 0 before it can reach 11, the twelfth sequence counted from 0, so the wheel
    // keeps firing early sequences for all 1200 frames.
    if (wheel.counterC > 9) wheel.counterC = 0;
    Frame();
  }
  // Missiles in play show that the wheel did fire, so the lack of shells means something.
  EXPECT_GT(CountBullets(STAGE3_BULLET_HOMING_MISSILE), 0);
  EXPECT_EQ(CountBullets(STAGE3_BULLET_BURST_SHELL), 0);
  wheel.counterC = 11;
  for (int k = 0; k < 600 && CountBullets(STAGE3_BULLET_BURST_SHELL) == 0; ++k) Frame();
  EXPECT_GT(CountBullets(STAGE3_BULLET_BURST_SHELL), 0);
}

TEST_F(BossTest, HalvesGaugeFacingAndTheClearWithBoth) {
  AddHalves();
  Enemy& left = *FindEnemy(STAGE3_ENEMY_BOSS2, 0);
  Enemy& right = *FindEnemy(STAGE3_ENEMY_BOSS2, 1);
  EXPECT_DOUBLE_EQ(enemyParts[left.backParts[8]].aimAngle, 0);  // guns toward the middle
  EXPECT_DOUBLE_EQ(enemyParts[right.backParts[8]].aimAngle, 512);
  int frames = 0;
  while ((HalfCore(left).hp <= 0 || HalfCore(right).hp <= 0) && frames < 600) Frame(), ++frames;
  ASSERT_LT(frames, 600);
  // The halves add their shares to the gauge, so it is emptied first: two shares of 75 make 150.
  bossGaugeValue = 0;
  Frame();
  EXPECT_EQ(bossGaugeValue, 150);
  // Damage equal to all the hit points left destroys the core; the stage must not count as cleared
  // while the other half lives.
  DamagePart(HalfCore(left).hp, HalfCore(left));
  Frames(3);
  EXPECT_EQ(bossFinished, 1);
  EXPECT_EQ(stageCleared, 0);
  bossGaugeValue = 0;
  Frame();
  EXPECT_LE(bossGaugeValue, 75);
  DamagePart(HalfCore(right).hp, HalfCore(right));
  Frames(3);
  EXPECT_EQ(stageCleared, 1);
  EXPECT_EQ(bossGroupDestroyed, 2);
}

// The frame a half times out it still fills its share; its core closes after.
TEST_F(BossTest, HalfFillsTheGaugeOnTheFrameItTimesOut) {
  AddHalves();
  Enemy& left = *FindEnemy(STAGE3_ENEMY_BOSS2, 0);
  Enemy& right = *FindEnemy(STAGE3_ENEMY_BOSS2, 1);
  int frames = 0;
  while ((HalfCore(left).hp <= 0 || HalfCore(right).hp <= 0) && frames < 600) Frame(), ++frames;
  ASSERT_LT(frames, 600);
  // Runs out during the next frame, which still shows both shares; the frame after shows only the
  // right half's 75.
  left.timeLimit = 1;
  bossGaugeValue = 0;
  Frame();
  EXPECT_EQ(left.phase, 100);
  EXPECT_EQ(bossGaugeValue, 150);
  bossGaugeValue = 0;
  Frame();
  EXPECT_EQ(bossGaugeValue, 75);
}

// Beyond view y -160 a half turns back only when its next pause ends.
TEST_F(BossTest, HalfTurnsOnlyAtTheEndOfAPause) {
  AddHalves();
  Enemy& left = *FindEnemy(STAGE3_ENEMY_BOSS2, 0);
  int frames = 0;
  while (left.phase != 0 && frames < 600) Frame(), ++frames;
  ASSERT_EQ(left.phase, 0);
  // View y is map y less 192, so this puts the half at -170, beyond the line at -160.
  left.mapY = 192 - 170;  // past the top line, walking up
  left.counterA = -1;
  left.heading = 768;
  left.counterB = 0;
  // Plenty of time left, so that a time-out cannot change the phase during the check.
  left.timeLimit = 3000;
  Frame();
  // If a pause has already begun in this frame the check is passed over; the pause set next is the
  // one that counts.
  if (left.counterB == 0) {
    EXPECT_DOUBLE_EQ(left.heading, 768);
    EXPECT_EQ(left.counterA, -1);
  }
  // Three frames of pause: the heading holds at 768 (up) through two of them and becomes 256
  // (down) on the third.
  left.counterB = 3;
  Frames(2);
  EXPECT_DOUBLE_EQ(left.heading, 768);
  Frame();
  EXPECT_DOUBLE_EQ(left.heading, 256);
  EXPECT_EQ(left.counterA, 1);
}

}  // namespace
