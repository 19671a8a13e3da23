// Stage 4's bullets: the brake-then-home shot, the falling bomb and the
// charge orb held by the boss's core.
#include <cmath>

#include "core/camera.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/player.h"
#include "core/spawn.h"
#include "stage4_world.h"
#include "stages/stage4/stage4.h"

namespace {

class Stage4Bullets : public Stage4World {};

TEST_F(Stage4Bullets, BrakeHomingShotStopsOnItsFiftiethFrameThenHomesOnTheDecoy) {
  PutTarget(700, 40);
  player.decoyTimer = 500;
  player.decoyMapX = 100;  // the decoy, below and left of the shot
  player.decoyMapY = 300;
  player.decoyViewX = 100 - 384;
  player.decoyViewY = 300 - 192;
  EnemyBullet* b = SpawnEnemyBullet(STAGE4_BULLET_BRAKE_HOMING_SHOT, 1, 0, 0, 0, 300, 100, 2.4, 0, 16);
  ASSERT_NE(b, nullptr);
  const double launch = b->speed;
  int stoppedAt = -1;
  for (int frame = 1; frame <= 50 && stoppedAt < 0; ++frame) {
    Frame();
    if (b->speed == 0.0) stoppedAt = frame;
  }
  EXPECT_EQ(stoppedAt, 50);
  EXPECT_EQ(b->angle, 0);  // braking keeps the launch direction
  Frames(50);
  EXPECT_NEAR(b->speed, launch, 1e-9);
  // Homing on the decoy turns it toward the lower left.
  EXPECT_GT(b->angle, 256);
  EXPECT_LT(b->angle, 768);
}

TEST_F(Stage4Bullets, FallingBombIsKeptWhileItRisesOutOfTheViewAndRemovedOnceItFallsOut) {
  difficulty = 4;
  EnemyBullet* b = SpawnEnemyBullet(STAGE4_BULLET_FALLING_BOMB, 1, 1, 0, 0, 380, 150, 5.6, 768, 24);
  ASSERT_NE(b, nullptr);
  Frame();
  EXPECT_NEAR(b->velY, -5.6 * 7 / 5, 1e-9);  // ULTRA launches at 1.4 times the speed
  int frames = 0;
  bool leftAbove = false;
  while (b->kind == STAGE4_BULLET_FALLING_BOMB && b->state != 0 && frames < 2000) {
    Frame();
    ++frames;
    if (b->mapY < -200) leftAbove = true;
    if (b->velY < 0) {
      EXPECT_NE(b->state, 0) << "removed while rising, frame " << frames;
    }
  }
  EXPECT_TRUE(leftAbove);
  EXPECT_GT(b->mapY, 384.0);  // it ends below the view, not above it
}

// A core part of an enemy holding a charge orb.
struct OrbScene {
  Enemy* boss;
  EnemyPart* core;
  EnemyBullet* orb;
};

OrbScene HoldOrb(Stage4World& world, Enemy& owner, EnemyPart& core) {
  owner.counterB = 5;
  core.aimAngle = 512;
  EnemyBullet* orb = SpawnEnemyBullet(STAGE4_BULLET_CHARGE_ORB, 1, 0, 0, 0, 0, 0, 6.0, 512, -1);
  orb->owner = &core;
  orb->counterB = 0;
  orb->muzzleOffsetX = 128;
  return {&owner, &core, orb};
}

class Stage4Orb : public Stage4World {};

TEST_F(Stage4Orb, ChargesHeldAheadOfItsOwnerThenFliesAtFullRadius) {
  Enemy& owner = AddEnemy(300, 500, 200);
  EnemyPart& core = AddPart(owner, 1, false);
  core.viewX = 500 - 384;
  core.viewY = 200 - 192;
  OrbScene s = HoldOrb(*this, owner, core);
  Frames(99);
  EXPECT_EQ(s.orb->counterB, 0);
  EXPECT_NEAR(s.orb->mapX, 500 - 128, 1e-6);  // held 128 pixels along the aim
  EXPECT_EQ(owner.counterB, 5);
  Frame();
  EXPECT_EQ(s.orb->counterB, 1);  // released after 100 frames
  EXPECT_EQ(owner.counterB, 0);
  EXPECT_EQ(s.orb->hitRadius[0], 80);
  double x = s.orb->mapX;
  Frame();
  EXPECT_LT(s.orb->mapX, x);
}

TEST_F(Stage4Orb, ShrinksAwayWhenItsOwnerPartDiesAndClearsTheOrbWord) {
  Enemy& owner = AddEnemy(300, 500, 200);
  EnemyPart& core = AddPart(owner, 1, false);
  core.viewX = 500 - 384;
  core.viewY = 200 - 192;
  OrbScene s = HoldOrb(*this, owner, core);
  Frames(20);
  core.state = 3;
  Frame();
  EXPECT_EQ(owner.counterB, 0);
  EXPECT_GE(s.orb->state, 3);
  double x = s.orb->mapX;
  Frames(40);
  EXPECT_EQ(s.orb->state == 0 || s.orb->kind < 0, true);
  EXPECT_NEAR(s.orb->mapX == 0 ? x : s.orb->mapX, x, 1e-6);  // it never flew
}

TEST_F(Stage4Orb, WritesNothingThroughAFreedOwnerPart) {
  Enemy& owner = AddEnemy(300, 500, 200);
  EnemyPart& core = AddPart(owner, 1, false);
  OrbScene s = HoldOrb(*this, owner, core);
  Frames(5);
  // The core's record is freed; its stale owner link points at a record
  // that now belongs to something else.
  ResetEnemyPart(core);
  core.owner = &owner;
  owner.counterB = 77;
  Frames(30);
  EXPECT_EQ(owner.counterB, 77);
  EXPECT_EQ(s.orb->state == 0 || s.orb->kind < 0, true);  // it ended by shrinking
}

}  // namespace
