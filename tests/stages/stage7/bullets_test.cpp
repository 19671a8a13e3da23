// Stage 7's bullet kinds: the big blast's size and radii by difficulty, the
// shield burst harmful through its cell 5, the laser clipped at a wall, the
// fighter's laser and its fading, the orb whose gun dies, the re-aiming
// bullet's braking and its three re-aims.
#include <gtest/gtest.h>

#include "core/balance.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/hit_test.h"
#include "core/player.h"
#include "core/services.h"
#include "core/spawn.h"
#include "core/terrain.h"
#include "rush_fixture.h"
#include "support/world_reset.h"
#include "stages/stage7/stage7.h"

TEST(Stage7BulletSizes, BigBlastRadiiByCell) {
  struct Case {
    int32_t cell;
    double scale;
    int16_t radius;
  };
  const Case cases[] = {{0, 120, 156}, {1, 120, 172}, {2, 100, 144}, {3, 120, 0}, {5, 120, 0}};
  for (const Case& c : cases) EXPECT_EQ(BigBlastRadius(c.cell, c.scale), c.radius) << c.cell;
  for (int16_t d = 0; d <= 4; ++d) {
    difficulty = d;
    EXPECT_EQ(BigBlastTarget(), 80 + 10 * d);
  }
  difficulty = 1;
  EXPECT_EQ(ShieldBurstRadius(0, 200), 100);
  EXPECT_EQ(ShieldBurstRadius(2, 200), 140);
  EXPECT_EQ(ShieldBurstRadius(7, 200), 160);
}

TEST(Stage7BulletSizes, ReaimBrakingStepsFollowTheBalanceTable) {
  const int expected[] = {55, 44, 33, 22, 18};
  ResetBalanceTable();
  autoPilot = 0;
  for (int16_t d = 0; d <= 4; ++d) {
    difficulty = d;
    EXPECT_EQ(ReaimBrakingSteps(), expected[d]) << d;
  }
  difficulty = 1;
}

// A blast on ULTRA grows to 120 percent and from its fourth cell does no harm.
TEST_F(RushWorld, BigBlastGrowsAndTurnsHarmless) {
  difficulty = 4;
  EnemyBullet* b = SpawnEnemyBullet(STAGE7_BULLET_BIG_BLAST, 0, 1, 0, 0, 400, 200, 0, 0, -1);
  ASSERT_NE(b, nullptr);
  double most = 0;
  bool harmlessFromCellThree = true;
  for (int i = 0; i < 200 && b->kind >= 0; ++i) {
    Frame();
    if (b->kind < 0 || b->state == 0) break;
    most = b->scale > most ? b->scale : most;
    if (b->frame >= 3 && (b->harmful != 0 || b->hitRadius[0] != 0)) harmlessFromCellThree = false;
    if (b->frame == 0 && b->state == 2) {
      EXPECT_EQ(b->hitRadius[0], BigBlastRadius(0, b->scale));
    }
  }
  EXPECT_EQ(most, 120);
  EXPECT_TRUE(harmlessFromCellThree);
}

// The shield burst stays harmful through its cell 5 and turns harmless after.
TEST_F(RushWorld, ShieldBurstIsHarmfulThroughCellFive) {
  Enemy& boss = Spawn(CODE_BOSS3, 800, 300);
  Frame();
  EnemyPart& shield = enemyParts[boss.frontParts[4]];
  EnemyBullet* b = SpawnEnemyBullet(STAGE7_BULLET_SHIELD_BURST, 0, 1, 0, 0, 0, 0, 0, 0, -1);
  ASSERT_NE(b, nullptr);
  SetEnemyBulletOwner(b, shield, 0, 0, 0);
  bool sawFiveHarmful = false, sawSixHarmless = false;
  for (int i = 0; i < 400 && b->kind >= 0 && b->state != 0; ++i) {
    UpdateEnemyBullets(0, ENEMY_BULLET_POOL_SIZE);
    if (b->state != 2) continue;
    if (b->counterA >= 12 && b->frame == 5 && b->harmful == 1) sawFiveHarmful = true;
    if (b->frame >= 6 && b->harmful == 0) sawSixHarmless = true;
  }
  EXPECT_TRUE(sawFiveHarmful);
  EXPECT_TRUE(sawSixHarmless);
}

// An orb whose gun is destroyed before it is full shrinks away where it is.
TEST_F(RushWorld, OrbOfADeadGunShrinksAway) {
  Enemy& boss = Spawn(CODE_BOSS4, 800, 300);
  Frame();
  EnemyPart& gun = enemyParts[boss.frontParts[34]];
  EnemyBullet* orb = SpawnEnemyBullet(STAGE7_BULLET_HOMING_ORB, 0, 0, 0, 0, gun.mapX, gun.mapY, 2.8, 0, -1);
  ASSERT_NE(orb, nullptr);
  SetEnemyBulletOwner(orb, gun, 0, 0, 0);
  UpdateEnemyBullets(0, ENEMY_BULLET_POOL_SIZE);
  UpdateEnemyBullets(0, ENEMY_BULLET_POOL_SIZE);
  EXPECT_EQ(orb->counterA, 0);  // still held
  boss.counterB = 7;
  gun.state = 3;
  const double x = orb->mapX, y = orb->mapY;
  int frames = 0;
  while (orb->kind >= 0 && orb->state != 0 && frames < 50) {
    UpdateEnemyBullets(0, ENEMY_BULLET_POOL_SIZE);
    ++frames;
    EXPECT_EQ(orb->counterA, 0) << "it never hunts";
  }
  EXPECT_LT(frames, 50);
  EXPECT_EQ(boss.counterB, 0);
  EXPECT_EQ(orb->mapX, x);
  EXPECT_EQ(orb->mapY, y);
}

// Fighter B's laser burns with the stage's own beam picture. Shot down, the
// fighter leaves it fading where it was: seen for at least 3 frames, still cut
// at the ship, but harmless.
TEST_F(RushWorld, FighterLaserShowsTheStagePictureAndFadesHarmlesslyWhenItsFighterDies) {
  PutShipAt(380, 192);
  Spawn(CODE_FIGHTER_B, 500, 192);  // no launch speed: it waits at once
  EnemyBullet* laser = nullptr;
  for (int i = 0; i < 200 && laser == nullptr; ++i) {
    Frame();
    for (EnemyBullet& b : enemyBullets)
      if (b.kind == STAGE7_BULLET_LASER && b.state == 2) laser = &b;
  }
  ASSERT_NE(laser, nullptr);
  Frames(20);
  ASSERT_EQ(laser->state, 2);
  EXPECT_EQ(laser->beamImage, 1);
  ASSERT_GT(laser->beamLength, 140);  // it reaches past the ship
  Enemy* fighter = FindEnemy(STAGE7_ENEMY_FIGHTER_B);  // it moved to another band when it stopped
  ASSERT_NE(fighter, nullptr);
  DamageEnemy(fighter->hp, *fighter);
  for (int i = 0; i < 3 && laser->state == 2; ++i) Frame();  // the frame of the kill still burns
  ASSERT_EQ(laser->state, 3);
  const double muzzleX = laser->mapX, muzzleY = laser->mapY;
  int seenFading = 0;
  while (laser->kind == STAGE7_BULLET_LASER && laser->state == 3 && seenFading < 40) {
    if (laser->blendParam > 127) ++seenFading;  // the body is drawn above 127
    deathTimer = 0;
    autoPilot = 0;
    player.invulnerableFrames = 0;
    player.shieldGauge = 0;
    StepEnemiesAndBullets();
    EXPECT_EQ(deathTimer, 0) << "a fading laser hurts no more";
    EXPECT_EQ(laser->mapX, muzzleX);
    EXPECT_EQ(laser->mapY, muzzleY);
  }
  EXPECT_GE(seenFading, 3);
  EXPECT_EQ(CountEnemies(STAGE7_ENEMY_FIGHTER_B), 0);
}

// A re-aiming bullet brakes, rests, aims again: three times, then flies on.
// (The fixture's frames fly the ship on auto-pilot, which takes balance row 3.)
TEST_F(RushWorld, ReaimBulletReaimsExactlyThreeTimes) {
  difficulty = 3;
  EnemyBullet* b = SpawnEnemyBullet(STAGE7_BULLET_REAIM, 1, 0, 0, 0, 400, 200, 3.2, 512, -1);
  ASSERT_NE(b, nullptr);
  b->removeMargin = -1;
  int stops = 0;
  bool resting = false;
  int firstStop = -1;
  for (int i = 0; i < 600; ++i) {
    Frame();
    if (b->speed == 0 && firstStop < 0) firstStop = i;
    if (b->speed == 0 && !resting) ++stops;
    resting = b->speed == 0;
  }
  EXPECT_EQ(stops, 3);
  EXPECT_EQ(firstStop, 12 + 22 - 1);  // 12 frames of flight, then 22 braking steps
  EXPECT_EQ(b->counterA, 3);
  EXPECT_GT(b->speed, 0);
}
