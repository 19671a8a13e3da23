// The framework against terrain and the player's weapons on small maps: a
// walker over a slope and at a ledge, a fall, a laser cut by a wall and by the
// shield-break burst and left fading by its part, a homing missile shot down.
#include <gtest/gtest.h>

#include <vector>

#include <cmath>

#include "core/balance.h"
#include "core/camera.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/graphics.h"
#include "core/map.h"
#include "core/player.h"
#include "core/spawn.h"
#include "core/terrain.h"
#include "core/weapons.h"
#include "enemies/beams.h"
#include "enemies/bullets.h"
#include "enemies/enemy_dispatch.h"
#include "enemies/enemy_routines.h"
#include "enemies/missiles.h"
#include "enemy_fixture.h"

namespace {

constexpr double FLOOR_Y = 320;  // top of row 10

class Walker : public EnemyWorld {
 protected:
  Enemy* walker = nullptr;
  void SetUp() override {
    EnemyWorld::SetUp();
    FillCells(0, 39, 10, 19);
    walker = &AddEnemy(200, 5 * 32, FLOOR_Y - 16);
    walker->boxTop = 16;
    walker->boxBottom = 16;
    walker->probeHalfWidth = 8;
    walker->speed = 1;
    walker->walkDir = 1;
    walker->facing = 3;
  }
  void Walk(int frames) {
    for (int i = 0; i < frames; ++i) WalkOnTerrain(*walker, 0, 0, 2.0);
  }
};

TEST_F(Walker, WalksAlongTheFloor) {
  Walk(30);
  EXPECT_GT(walker->mapX, 5 * 32 + 40);
  EXPECT_DOUBLE_EQ(walker->mapY, FLOOR_Y - 16);
  EXPECT_EQ(walker->airborne, 0);
}

TEST_F(Walker, ClimbsARampOntoAPlateau) {
  collisionGrid[9][12] = 2;   // rises 32 pixels to the right
  FillCells(13, 39, 9, 9);    // the plateau, one cell up
  Walk(250);
  EXPECT_GT(walker->mapX, 14 * 32);
  EXPECT_NEAR(walker->mapY, FLOOR_Y - 32 - 16, 1.0);
  EXPECT_EQ(walker->airborne, 0);
  EXPECT_EQ(walker->walkDir, 1);
}

TEST_F(Walker, TurnsAroundAtALedgeInsteadOfFalling) {
  FillCells(12, 39, 10, 10, 0);  // beyond column 11 the floor lies one cell lower
  Walk(250);
  EXPECT_EQ(walker->walkDir, -1);
  EXPECT_LT(walker->mapX, 12 * 32);
  EXPECT_DOUBLE_EQ(walker->mapY, FLOOR_Y - 16);
}

// Moving away from its floor, a walker is airborne for the tile test: it
// rises by its speed instead of being put back on the floor it leaves.
TEST_F(Walker, RisingWalkerLeavesTheFloor) {
  Walk(2);
  ASSERT_EQ(walker->airborne, 0);
  walker->velY = -8.0;
  Walk(1);
  EXPECT_DOUBLE_EQ(walker->mapY, FLOOR_Y - 16 - 8.0);
  EXPECT_EQ(walker->airborne, 1);
}

TEST_F(Walker, FallsOntoTheFloor) {
  walker->mapY = FLOOR_Y - 100;
  walker->airborne = 1;
  int frames = 0;
  while (walker->airborne != 0 && frames < 200) {
    FallWithTerrain(*walker);
    ++frames;
  }
  EXPECT_LT(frames, 200);
  EXPECT_NEAR(walker->mapY, FLOOR_Y - 16, 1.0);
  EXPECT_DOUBLE_EQ(walker->velY, 0.0);
}

class Laser : public EnemyWorld {
 protected:
  EnemyPart* gun = nullptr;
  EnemyBullet* beam = nullptr;
  void SetUp() override {
    EnemyWorld::SetUp();
    Enemy& owner = AddEnemy(200, 100, 200);
    gun = &AddPart(owner, 0, false);
    gun->aimAngle = 0;  // to the right
    gun->phase = 100;
    beam = SpawnPartBeam(*gun, BULLET_KIND_LASER, 24, 0, 0, 0.0, BeamSpawnPoint::OWNER);
    ASSERT_NE(beam, nullptr);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) UpdateEnemyBullets(0, ENEMY_BULLET_POOL_SIZE);
  }
};

TEST_F(Laser, GrowsUntilAWallCutsIt) {
  FillCells(10, 10, 0, 19);  // a wall at x 320..352
  Frames(20);
  ASSERT_EQ(beam->state, 2);
  EXPECT_LE(beam->beamEndX, 320 + 16);
  EXPECT_GE(beam->beamEndX, 320 - 16);
  EXPECT_LT(beam->beamLength, 240);
  // No segment runs past the wall.
  for (const EnemyBullet& b : enemyBullets) {
    if (b.kind == BULLET_KIND_LASER_SEGMENT && b.state == 2) {
      EXPECT_LT(b.mapX, 320);
    }
  }
}

TEST_F(Laser, ShieldBreakBurstEatsItBack) {
  Frames(10);
  ASSERT_GT(beam->beamEndX, 300);
  playerShots.state[SHIELD_BREAK_SLOT] = 2;
  playerShots.hitsNow[SHIELD_BREAK_SLOT] = 1;
  playerShots.mapX[SHIELD_BREAK_SLOT] = 250;
  playerShots.mapY[SHIELD_BREAK_SLOT] = 200;
  playerShots.hitRadius[SHIELD_BREAK_SLOT][0] = 24;
  Frames(1);
  EXPECT_LE(beam->beamEndX, 250 - 24);
  EXPECT_GT(beam->beamEndX, 250 - 24 - 16);
  // Over the muzzle the beam shrinks to nothing.
  playerShots.mapX[SHIELD_BREAK_SLOT] = 100;
  Frames(1);
  EXPECT_EQ(beam->beamLength, 0);
}

TEST_F(Laser, EndsWithItsPartAndDimsWithItsPhase) {
  Frames(2);
  gun->phase = 2;  // 8 x 2 = 16: the laser has burnt down
  Frames(1);
  EXPECT_EQ(beam->state, 3);
  EXPECT_EQ(beam->harmful, 1);
  for (int i = 0; i < 20 && beam->state != 0; ++i) Frames(1);
  EXPECT_EQ(beam->state, 0);
}

// A burning beam whose part ends takes its brightness from the part as it
// reads it, 8 x |phase|: a part that stops firing leaves it fading from there,
// a part that is gone reads as a reset record (phase 0), so the beam goes out
// at once. Either way it then stays where it was, harmless, until it ends,
// and never follows a new part in the freed slot.
TEST_F(Laser, BrightnessAtItsEndIsThePartsAsTheBeamReadsIt) {
  enum How { STOPS, FREED, FREED_WITH_ITS_ENEMY, MARKED_FOR_REMOVAL };
  struct Case {
    const char* what;
    How how;
    int16_t phase;
    int16_t brightness;
  };
  const Case cases[] = {
      {"part destroyed while burning", STOPS, 100, 255},
      {"part destroyed while dimming", STOPS, 10, 80},
      {"part freed", FREED, 100, 0},
      {"part freed with its enemy", FREED_WITH_ITS_ENEMY, 100, 0},
      {"part marked for removal", MARKED_FOR_REMOVAL, 100, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    Frames(3);
    ASSERT_EQ(beam->state, 2);
    const double x = beam->mapX, y = beam->mapY;
    gun->phase = c.phase;
    if (c.how == STOPS) gun->state = 3;
    else if (c.how == FREED) FreeEnemyPart(*gun);
    else if (c.how == FREED_WITH_ITS_ENEMY) FreeEnemyWithParts(*gun->owner);
    else gun->kind = -1;
    Frames(1);
    ASSERT_EQ(beam->state, 3);
    EXPECT_EQ(beam->blendParam, c.brightness);
    if (c.how != STOPS) {
      // A new part takes the freed slot, burning elsewhere.
      EnemyPart& other = AddPart(AddEnemy(300, 400, 100), 0, false);
      ASSERT_EQ(&other, gun);
      other.phase = 100;
    }
    int fading = 1;
    for (int i = 0; i < 30 && beam->state == 3; ++i) {
      EXPECT_EQ(beam->mapX, x);
      EXPECT_EQ(beam->mapY, y);
      EXPECT_LE(beam->blendParam, c.brightness);
      Frames(1);
      if (beam->state == 3) ++fading;
    }
    EXPECT_EQ(beam->state, 0);
    EXPECT_GE(fading, 2);
    EXPECT_LE(fading, c.brightness / 16 + 2);
  }
}

// The body's picture by enemy set and width: the set's laser, or the aim line
// (set 1 only). Every one is flagged harmful; the aim line never hurts all
// the same, since it stops before the beam's tests.
class LaserPicture : public EnemyWorld {};

TEST_F(LaserPicture, LaserAndAimLineOfBothSets) {
  struct Case {
    int16_t set;
    int32_t width;
    int16_t image;
    bool aimLine;
  };
  const Case cases[] = {{0, 24, 0, false}, {0, 0, 9, true}, {1, 24, 0, false}, {1, 0, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "set " << c.set << " width " << c.width);
    SetUp();
    loadedEnemySet = c.set;
    EnemyPart& gun = AddPart(AddEnemy(200, 100, 200), 0, false);
    gun.phase = 100;
    EnemyBullet* b = SpawnPartBeam(gun, BULLET_KIND_LASER, c.width, 0, 0, 0.0, BeamSpawnPoint::OWNER);
    ASSERT_NE(b, nullptr);
    UpdateEnemyBullets(0, ENEMY_BULLET_POOL_SIZE);
    ASSERT_EQ(b->state, 2);
    EXPECT_EQ(b->beamImage, c.image);
    EXPECT_EQ(b->harmful, 1);
    EXPECT_EQ(IsAimLine(*b), c.aimLine);
  }
}

// A beam is made where and as fast as its part asks: at the part itself (its
// y plus its offset) or at the fixed point (40, 0), its speed never scaled.
class BeamSpawn : public EnemyWorld {};

TEST_F(BeamSpawn, MadeAtItsSpawnPointWithItsSpeedUnscaled) {
  struct Case {
    double speed;
    BeamSpawnPoint at;
    double mapX, mapY;
  };
  const Case cases[] = {{0.0, BeamSpawnPoint::OWNER, 100, 206},
                        {15.0, BeamSpawnPoint::OWNER, 100, 206},
                        {0.0, BeamSpawnPoint::FIXED, 40, 0},
                        {15.0, BeamSpawnPoint::FIXED, 40, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "speed " << c.speed << " fixed " << (c.at == BeamSpawnPoint::FIXED));
    SetUp();
    difficulty = 4;  // a scaled speed would differ here
    EnemyPart& gun = AddPart(AddEnemy(200, 100, 200), 0, false);
    gun.yOffset = 6;
    gun.aimAngle = 256;  // straight down
    EnemyBullet* b = SpawnPartBeam(gun, BULLET_KIND_LASER, 24, 0, 0, c.speed, c.at);
    ASSERT_NE(b, nullptr);
    EXPECT_DOUBLE_EQ(b->mapX, c.mapX);
    EXPECT_DOUBLE_EQ(b->mapY, c.mapY);
    EXPECT_DOUBLE_EQ(b->speed, c.speed);
    EXPECT_DOUBLE_EQ(b->baseSpeed, c.speed);
    EXPECT_NEAR(b->velY, c.speed, 1e-9);
  }
}

class Missile : public EnemyWorld {
 protected:
  EnemyMissile& Launch(double x, double y) {
    SpawnEnemyMissile(MISSILE_KIND_HOMING, x, y, 512);
    for (EnemyMissile& m : enemyMissiles)
      if (m.kind >= 0 && m.state == 1) return m;
    ADD_FAILURE() << "no missile";
    return enemyMissiles[0];
  }
};

TEST_F(Missile, HomingMissileIsShotDown) {
  EnemyMissile& m = Launch(300, 200);
  UpdateEnemyMissiles();
  ASSERT_EQ(m.state, 2);
  EXPECT_EQ(m.hp, 10);
  AddMainShot(4, m.mapX, m.mapY, 12);
  UpdateEnemyMissiles();
  EXPECT_EQ(m.state, 3);
  EXPECT_EQ(m.hp, 0);
  EXPECT_EQ(playerShots.state[4], 3) << "the shot is spent on the missile";
  UpdateEnemyMissiles();  // explodes
  EXPECT_EQ(m.state, 0);
  UpdateEnemyMissiles();
  EXPECT_LT(m.kind, 0);
  EXPECT_EQ(score, 0) << "missiles score nothing";
}

// What each missile kind is at launch: hit points, hit circles, speed and
// homing, by the enemy set loaded and, for the armoured missile, by the side
// of the water line it starts on. Balance row of the difficulty: turn columns
// 500 and 800, speed factor 1020 (4.0 scaled is 6.0).
TEST_F(Missile, EachKindAtLaunch) {
  struct Case {
    const char* what;
    int16_t set;
    int32_t kind;
    double y;
    int32_t hp;
    std::vector<int16_t> circles;  // radius, offset x, offset y, ...
    double speed, targetSpeed, turnRate;
  };
  const Case cases[] = {
      {"homing", 0, MISSILE_KIND_HOMING, 200, 10, {8, 0, 0, 8, 8, 0}, 6.0, 3.0, 16.0},
      {"armoured, above the water", 1, MISSILE_KIND_HOMING, 100, 96, {14, 0, 0}, 1.6, 0.0, 20.0},
      {"armoured, under the water", 1, MISSILE_KIND_HOMING, 300, 96, {14, 0, 0}, 2.4, 0.0, 20.0},
      {"water mine", 1, MISSILE_KIND_WATER_MINE, 300, 160, {18, 0, 0}, 5.2, 0.0, 0.0},
  };
  difficulty = 2;
  balanceTable[BalanceRow()][1] = 500;
  balanceTable[BalanceRow()][2] = 800;
  balanceTable[BalanceRow()][3] = 1020;
  waterLevel = 0;  // view y 0: map y 192
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetEnemyMissilePool();
    loadedEnemySet = c.set;
    SpawnEnemyMissile(c.kind, 300, c.y, 320);
    EnemyMissile& m = enemyMissiles[0];
    ASSERT_EQ(m.state, 1);
    UpdateEnemyMissiles();
    ASSERT_EQ(m.state, 2);
    EXPECT_EQ(m.hp, c.hp);
    std::vector<int16_t> circles;
    for (int i = 0; i < ENEMY_MISSILE_HIT_CIRCLES && m.hitRadius[i] >= 1; ++i) {
      circles.insert(circles.end(), {m.hitRadius[i], m.hitOffsetX[i], m.hitOffsetY[i]});
    }
    EXPECT_EQ(circles, c.circles);
    EXPECT_DOUBLE_EQ(m.speed, c.speed);
    if (c.kind == MISSILE_KIND_HOMING && c.set == 0) {
      EXPECT_DOUBLE_EQ(m.targetSpeed, c.targetSpeed);
    }
    EXPECT_DOUBLE_EQ(m.turnRate, c.turnRate);
    if (c.kind == MISSILE_KIND_WATER_MINE) {  // the mine is thrown along its direction at its speed
      EXPECT_DOUBLE_EQ(m.velX, 5.2 * cosTable[320]);
      EXPECT_DOUBLE_EQ(m.velY, 5.2 * sinTable[320]);
    }
  }
  loadedEnemySet = 0;
}

// Both homing kinds turn and move at the speed they had, and only then step
// it toward their target speed.
TEST_F(Missile, EachHomingKindMovesBeforeSteppingItsSpeed) {
  struct Case {
    const char* what;
    int16_t set;
    double speedAfter;  // after the first flying frame
  };
  const Case cases[] = {
      {"homing: 6.0 toward 3.0 by 0.15", 0, 5.85},
      {"armoured: 1.6 toward 2.4 by 0.2", 1, 1.8},
  };
  difficulty = 2;
  balanceTable[BalanceRow()][3] = 1020;  // speed factor: 4.0 becomes 6.0, 1.6 becomes 2.4
  waterLevel = 0;                         // the launch point lies above the water
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetEnemyMissilePool();
    loadedEnemySet = c.set;
    SpawnEnemyMissile(MISSILE_KIND_HOMING, 300, 100, 512);
    EnemyMissile& m = enemyMissiles[0];
    UpdateEnemyMissiles();  // set-up
    ASSERT_EQ(m.state, 2);
    const double launchSpeed = m.speed, x = m.mapX, y = m.mapY;
    UpdateEnemyMissiles();
    EXPECT_NEAR(std::hypot(m.mapX - x, m.mapY - y), launchSpeed, 1e-9);
    EXPECT_DOUBLE_EQ(m.speed, c.speedAfter);
  }
  loadedEnemySet = 0;
}

// While settling and floating, a water mine is placed at its bob offset first;
// the bob moves on after, so the mine shows it one frame later.
TEST_F(Missile, WaterMineIsPlacedAtItsBobBeforeTheBobSteps) {
  struct Case {
    const char* what;
    int16_t subState;
    double bob, velY;
    double bobAfter;
  };
  const Case cases[] = {
      {"settling: the fall 1.2 slows to 0.4 and adds to the bob", 2, 4.0, 1.2, 4.4},
      {"floating: the bob steps toward 8 by 0.8", 3, 4.0, 0.0, 4.8},
  };
  waterLevel = 0;  // view y 0: map y 192
  loadedEnemySet = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetEnemyMissilePool();
    SpawnEnemyMissile(MISSILE_KIND_WATER_MINE, 300, 190, 256);
    EnemyMissile& m = enemyMissiles[0];
    UpdateEnemyMissiles();  // set-up
    ASSERT_EQ(m.state, 2);
    m.subState = c.subState;
    m.turnRate = c.bob;
    m.velX = 0.0;
    m.velY = c.velY;
    UpdateEnemyMissiles();
    EXPECT_DOUBLE_EQ(m.viewY, waterLevel - 8.0 + c.bob);
    EXPECT_DOUBLE_EQ(m.turnRate, c.bobAfter);
  }
  loadedEnemySet = 0;
}

TEST_F(Missile, DroppedWhenLaunchedFarOffView) {
  EnemyMissile& m = Launch(768 + 200, 200);
  UpdateEnemyMissiles();
  EXPECT_EQ(m.state, 0);
}

TEST_F(Missile, TurnsTowardTheShipAndStopsTurningLater) {
  player.mapX = 300;
  player.mapY = 380;  // straight below
  EnemyMissile& m = Launch(300, 100);
  UpdateEnemyMissiles();
  for (int i = 0; i < 20; ++i) UpdateEnemyMissiles();
  EXPECT_GT(m.velY, 0) << "it turned down toward the ship";
  for (int i = 0; i < 240 && m.state == 2; ++i) UpdateEnemyMissiles();
  EXPECT_EQ(m.turnRate, 0.0);
}

TEST_F(Missile, StageClearExplodesFlyingMissiles) {
  EnemyMissile& m = Launch(300, 200);
  UpdateEnemyMissiles();
  stageCleared = 1;
  UpdateEnemyMissiles();
  EXPECT_EQ(m.state, 3);
}

}  // namespace
