// Guns on an enemy in the fixture world: the walker cannon's difficulty gate
// and the bullets it makes, the laser cannon's aim line and laser.
#include <gtest/gtest.h>

#include "core/balance.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/player.h"
#include "core/spawn.h"
#include "enemies/bullets.h"
#include "enemies/enemy_dispatch.h"
#include "enemy_fixture.h"
#include "support/world_reset.h"

namespace {

constexpr int16_t AIMING_GUN_KIND = 0;
constexpr int16_t WALKER_CANNON_KIND = 3;
constexpr int16_t BIPED_LASER_KIND = 5;
constexpr int16_t CYCLOID_TURRET_KIND = 17;  // in "standard2"

class Guns : public EnemyWorld {
 protected:
  Enemy* walker = nullptr;
  void SetUp() override {
    EnemyWorld::SetUp();
    player.mapX = 100;
    player.mapY = 200;
    walker = &AddEnemy(200, 400, 200);
    walker->facing = 0;  // facing left, toward the ship
  }
  EnemyPart& Mount(int16_t kind) {
    int32_t index = AttachFrontPart(0, kind, *walker, 0, 0, 512, nullptr, 0);
    EXPECT_GE(index, 0);
    return enemyParts[index];
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      UpdateEnemy(*walker, 200);
    }
  }
};

TEST_F(Guns, WalkerCannonFiresFromNormalUpButNeverOnEasy) {
  struct Case {
    int16_t difficulty;
    bool fires;
  } cases[] = {{0, false}, {1, true}, {4, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.difficulty);
    SetUp();
    difficulty = c.difficulty;
    Mount(WALKER_CANNON_KIND);
    Frames(700);
    EXPECT_EQ(CountBulletsOfKind(BULLET_KIND_MEDIUM_SHOT) > 0, c.fires);
  }
}

// The aiming gun looks straight at its target on its first active frame
// (mounted facing left, the target straight above it), not 8 of its way.
TEST_F(Guns, AimingGunTakesItsAimAtItsFirstActiveFrame) {
  player.mapX = walker->mapX;
  player.mapY = walker->mapY - 200;
  EnemyPart& gun = Mount(AIMING_GUN_KIND);
  Frames(1);  // set-up
  ASSERT_EQ(gun.state, 2);
  EXPECT_EQ(gun.aimAngle, 512);
  Frames(1);
  // From its muzzle, 13 pixels out along its aim of 512.
  const double toTarget = ComputeAngle(walker->mapX - 13, walker->mapY, player.mapX, player.mapY);
  EXPECT_NEAR(gun.aimAngle, toTarget, 1.0);
}

TEST_F(Guns, MuzzleFarOffViewRecoilsWithoutABullet) {
  walker->mapX = 768 + 100;  // the muzzle lies well beyond the right edge
  walker->viewX = walker->mapX - 384;
  EnemyPart& gun = Mount(WALKER_CANNON_KIND);
  double maxRecoil = 0;
  for (int i = 0; i < 700; ++i) {
    Frames(1);
    if (gun.recoil > maxRecoil) maxRecoil = gun.recoil;
  }
  EXPECT_EQ(CountBulletsOfKind(BULLET_KIND_MEDIUM_SHOT), 0);
  EXPECT_GT(maxRecoil, 0);
}

TEST_F(Guns, BipedLaserChargesWithAnAimLineThenBurns) {
  EnemyPart& gun = Mount(BIPED_LASER_KIND);
  walker->auxA = 512;  // the walker aims its gun to the left
  bool aimLine = false, laser = false;
  for (int i = 0; i < 1200 && !laser; ++i) {
    Frames(1);
    UpdateEnemyBullets(0, ENEMY_BULLET_POOL_SIZE);
    for (const EnemyBullet& b : enemyBullets) {
      if (b.kind != BULLET_KIND_LASER || b.state != 2) continue;
      if (b.beamHalfWidth == 8) aimLine = true;
      if (b.beamHalfWidth == 24) laser = true;
    }
  }
  EXPECT_TRUE(aimLine);
  EXPECT_TRUE(laser);
  EXPECT_GT(gun.counterB, 0) << "the walker is held still while the laser runs";
}

// The cycloid flyer's turret starts its sequence whenever its timing comes,
// a sequence under way included: met with its hatch open two passes before
// its shot, it counts again from the start and holds the shot back. (Its
// cool-down keeps the timing away from its own sequences; one the timing
// meets is set up here by hand.)
TEST_F(Guns, CycloidTurretStartsItsSequenceAgainWhenItsTimingComesMidway) {
  difficulty = 2;
  const int32_t timingFrame = ScaleCountByDifficulty(0, 12, 0);  // of the period 24, scaled
  struct Case {
    int32_t fireCount;
    bool timing;
  } cases[] = {{timingFrame, true}, {timingFrame + 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fireCount);
    SetUp();
    loadedEnemySet = 1;
    difficulty = 2;
    EnemyPart& turret = Mount(CYCLOID_TURRET_KIND);
    Frames(1);  // set-up
    ASSERT_EQ(turret.state, 2);
    turret.phase = 1;
    turret.frame = 3;     // open
    turret.counterA = 2;  // its shot is due at this pass
    turret.fireCount = c.fireCount;
    Frames(1);
    EXPECT_EQ(turret.phase, 1);
    EXPECT_EQ(turret.counterA, c.timing ? 1 : 3);
    EXPECT_EQ(CountBulletsOfKind(BULLET_KIND_ACCELERATING), c.timing ? 0 : 1);
  }
}

}  // namespace
