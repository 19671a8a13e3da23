// Stage 5's bullets: the spiral's growth and turn, the stop-aim brake and the
// homing turn that fades out.
#include <gtest/gtest.h>

#include "core/game_state.h"
#include "stage5_world.h"

namespace {

class Stage5Bullets : public Stage5World {};

TEST_F(Stage5Bullets, SpiralHitCircleGrowsWithItsImage) {
  // A zero link is set before the bullet's set-up so that its turn starts from a known value; the
  // next test shows a non-zero link changes the angle.
  stageLinkValue = 0;
  EnemyBullet& b = Bullet(STAGE5_BULLET_SPIRAL, 0, 0, 0, 2.0);
  // Radius after the update of each frame count (0 is the set-up frame).
  const int expected[] = {5, 2, 2, 5, 5, 5, 8, 8, 8, 11, 11, 11, 11};
  for (int f = 0; f < 13; ++f) {
    BulletFrame();
    ASSERT_EQ(b.state, 2);
    EXPECT_EQ(b.hitRadius[0], expected[f]) << "frame " << f;
  }
}

TEST_F(Stage5Bullets, SpiralTurnFadesAndItsSpriteSpinsWithTheTurn) {
  // The sprite's first spin step takes its sign from the link, and zero spins the same way as a
  // negative link.
  struct Case {
    double link;
    int firstSpin;
  } cases[] = {{0.0, -32}, {8.0, 32}, {-8.0, -32}};
  for (const Case& c : cases) {
    SetUp();
    stageLinkValue = c.link;
    EnemyBullet& b = Bullet(STAGE5_BULLET_SPIRAL, 0, 0, 0, 2.0);
    BulletFrame();
    BulletFrame();
    // Angles wrap at 1024, so a step of -32 reads as 992.
    EXPECT_EQ(b.drawAngle, (1024 + c.firstSpin) % 1024) << c.link;
    EXPECT_EQ(b.angle != 0, c.link != 0) << c.link;
    for (int i = 0; i < 400 && b.state == 2; ++i) BulletFrame();
    EXPECT_EQ(b.auxB, 0.0) << "the turn fades to nothing from either side";
  }
}

TEST_F(Stage5Bullets, HomingTurnFadesToZeroAndStops) {
  EnemyBullet& b = Bullet(STAGE5_BULLET_HOMING, -300, 0, 0, 0.5);
  b.removeMargin = 100000;
  BulletFrame();
  EXPECT_DOUBLE_EQ(b.auxD, 12.8);
  EXPECT_DOUBLE_EQ(b.speed, 1.5);
  int stoppedAt = -1;
  for (int i = 0; i < 400 && b.state == 2; ++i) {
    BulletFrame();
    b.age = 99;
    b.mapX = 300;  // kept in place so that it never leaves
    b.viewX = b.mapX - 384;
    // Only the first frame with a zero turn is kept; later zeros must not overwrite it.
    if (b.auxD == 0 && stoppedAt < 0) stoppedAt = b.frameCount;
  }
  EXPECT_EQ(stoppedAt, 354);
}

TEST_F(Stage5Bullets, StopAimBrakesThenSpeedsBackUp) {
  EnemyBullet& b = Bullet(STAGE5_BULLET_STOP_AIM, 0, 0, 0, 4.0);
  BulletFrame();
  EXPECT_DOUBLE_EQ(b.auxA, 0.1);
  // The set-up update counts as the first braking frame: 4.0 / 0.1 = 40. The cap of 100 makes a
  // bullet that never stops fail instead of looping for ever.
  int frames = 1;
  while (b.counterC == 0 && frames < 100) {
    BulletFrame();
    ++frames;
  }
  EXPECT_EQ(frames, 40);
  const int16_t aim = b.angle;
  for (int i = 0; i < 60; ++i) BulletFrame();
  EXPECT_DOUBLE_EQ(b.speed, 4.0);
  EXPECT_EQ(b.angle, aim) << "no turn after it stopped";
}

}  // namespace
