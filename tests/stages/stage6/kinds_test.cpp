// Stage 6's kinds in the fixture world: the airship's release of the escort,
// the walls, bouncers, snakes, the mid-boss, dashers, pipes and bullets.
#include <gtest/gtest.h>

#include "core/camera.h"
#include "core/effects.h"
#include "core/graphics.h"
#include "core/hit_test.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/map.h"
#include "core/player.h"
#include "core/services.h"
#include "core/sound.h"
#include "core/spawn.h"
#include "core/terrain.h"
#include "enemies/enemy_dispatch.h"
#include "enemies/kinds_fixture.h"
#include "stages/boss_pattern.h"
#include "stages/stage6/stage6.h"
#include "support/world_reset.h"

namespace {

class StageSix : public KindWorld {
 protected:
  void SetUp() override {
    KindWorld::SetUp();
    stageNumber = 6;
    loadedEnemySet = 1;
    stageLink = -1;
  }
  // Band 0 (the airship) uses codes from 0; the others their band's code.
  Enemy& SpawnAt(int32_t code, double x, double y, int16_t subtype, int32_t direction) {
    Enemy* e = SpawnEnemy(0, code, direction, nullptr, 0, 0, subtype, x, y);
    EXPECT_NE(e, nullptr);
    return *e;
  }
  void FrameAll() {
    StepEnemiesAndBullets();
  }
  // Finished this frame (the dispatcher frees it on the next) or already freed.
  static bool Gone(const Enemy& e) { return e.kind < 0 || e.state == 0; }
  static EnemyPart& Back(Enemy& e, int slot) { return enemyParts[e.backParts[slot]]; }
  // An airship set up, and a charge orb held by its core.
  EnemyBullet* ShipWithHeldOrb(Enemy*& ship) {
    ship = &SpawnAt(0, 384, 0, 0, 0);
    FrameAll();
    EnemyBullet* orb = SpawnEnemyBullet(STAGE6_BULLET_CHARGE_ORB, 0, 1, 0, 0, 0, 0, 2.0, 0, -1);
    EXPECT_NE(orb, nullptr);
    if (orb != nullptr) SetEnemyBulletOwner(orb, Back(*ship, 9), 0, 80, 0);
    return orb;
  }
  static int Count(int32_t kind, int16_t subtype) {
    int n = 0;
    for (const Enemy& e : enemies) n += e.kind == kind && e.subtype == subtype ? 1 : 0;
    return n;
  }
};

// ---- The airship and the escort ----

TEST_F(StageSix, AirshipKilledBeforeTheSwingReleasesTheEscortOnlyThen) {
  struct Case {
    const char* what;
    int fightFrames;  // frames of the fight before the core is destroyed
    bool escort;
  } cases[] = {{"early in the fight", 300, true}, {"after the arm swing", 1800, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    goodEnding = 1;  // what an earlier game left
    Enemy& ship = SpawnAt(0, 384, 0, 0, 0);
    FrameAll();
    EXPECT_EQ(goodEnding, 0);
    EXPECT_EQ(ship.inBossGroup, 1);
    while (ship.phase < 0) FrameAll();
    for (int i = 0; i < c.fightFrames; ++i) FrameAll();
    EnemyPart& core = Back(ship, 9);
    ASSERT_GT(core.hp, 0);
    EXPECT_EQ(Back(ship, 0).frame, c.escort ? 6 : 8);
    DamagePart(core.hp, core);
    int frames = 0;
    while (ship.kind >= 0 && ship.state != 0 && frames < 2000) {
      FrameAll();
      ++frames;
    }
    EXPECT_EQ(Count(24, STAGE6_ESCORT_SUBTYPE), c.escort ? 1 : 0);
    EXPECT_EQ(goodEnding, c.escort ? 1 : 0);
  }
}

TEST_F(StageSix, AirshipWithoutItsPartsStillLetsTheStageClear) {
  // Every part record taken: the set-up fails.
  for (EnemyPart& p : enemyParts) p.kind = 8;
  bossGroupSize = 1;
  Enemy& ship = SpawnAt(0, 384, 0, 0, 0);
  FrameAll();
  EXPECT_EQ(ship.state, 0);  // removed at once
  EXPECT_EQ(bossGroupGone, 1);
  EXPECT_EQ(stageCleared, 1);
  EXPECT_EQ(upgradePointsEarned, 0);  // left, not destroyed
  EXPECT_EQ(goodEnding, 0);
}

TEST_F(StageSix, EscortSurvivesTheWipeAndFliesOffToTheRight) {
  Enemy& escort = SpawnAt(STAGE6_ESCORT_SPAWN_CODE, 300, 150, STAGE6_ESCORT_SUBTYPE, 100);
  FrameAll();
  EXPECT_EQ(goodEnding, 1);
  stageCleared = 1;
  const double x = escort.viewX;
  for (int i = 0; i < 300 && escort.phase == 0; ++i) {
    FrameAll();
    ASSERT_EQ(escort.state, 2);  // never wiped
  }
  EXPECT_EQ(escort.angle, 0);
  EXPECT_EQ(escort.phase, 1);
  for (int i = 0; i < 60; ++i) FrameAll();
  EXPECT_EQ(escort.state, 2);
  EXPECT_GT(escort.viewX, x + 200);
}

// Each frame a bay door is placed where its last swing left it and swings on
// afterwards: while the doors close, position and angle lag one swing step.
TEST_F(StageSix, BayDoorsArePlacedBeforeTheySwing) {
  Enemy& ship = SpawnAt(0, 384, 0, 0, 0);
  FrameAll();
  int swinging = 0;
  for (int frame = 0; frame < 40; ++frame) {
    SCOPED_TRACE(frame);
    struct Before {
      double auxA, auxB;
      int16_t workAngle;
    } before[2];
    for (int d = 0; d < 2; ++d) {
      const EnemyPart& door = Back(ship, 10 + d);
      before[d] = {door.auxA, door.auxB, door.workAngle};
    }
    FrameAll();
    for (int d = 0; d < 2; ++d) {
      const EnemyPart& door = Back(ship, 10 + d);
      const double x = door.offsetX + before[d].auxA, y = door.offsetY + before[d].auxB;
      EXPECT_DOUBLE_EQ(door.viewX, RotateOffsetX(ship.viewX, x, y, ship.angle));
      EXPECT_DOUBLE_EQ(door.viewY, RotateOffsetY(ship.viewY, x, y, ship.angle));
      EXPECT_DOUBLE_EQ(door.angle, WrapAngle(ship.angle + before[d].workAngle));
      if (door.workAngle != before[d].workAngle) ++swinging;
    }
  }
  EXPECT_GT(swinging, 20);  // the doors closed during these frames
}

TEST_F(StageSix, DoorIntervalShrinksWithEachBrokenTip) {
  struct Case {
    bool leftBroken, rightBroken;
    int interval;
  } cases[] = {{false, false, 400}, {true, false, 320}, {true, true, 240}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.interval);
    SetUp();
    Enemy& ship = SpawnAt(0, 384, 0, 0, 0);
    FrameAll();
    while (ship.phase < 0) FrameAll();
    if (c.leftBroken) Back(ship, 15).frame = 8;
    if (c.rightBroken) Back(ship, 19).frame = 9;
    ship.counterA = 0;
    ship.counterB = 0;
    int frames = 0;
    while (ship.counterB == 0 && frames < 1000) {
      FrameAll();
      ++frames;
    }
    EXPECT_EQ(frames, c.interval);
  }
}

TEST_F(StageSix, OrbWritesTheBaySignalOnlyIntoItsLiveAirship) {
  Enemy* ship = nullptr;
  EnemyBullet* orb = ShipWithHeldOrb(ship);
  ASSERT_NE(orb, nullptr);
  // The airship is freed and its slot goes to another record.
  FreeEnemyWithParts(*ship);
  Enemy& other = AddEnemy(ship->slot, 100, 100);
  other.counterB = 77;
  for (int i = 0; i < 4; ++i) FrameAll();
  EXPECT_EQ(other.counterB, 77);
  EXPECT_NE(orb->state, 2);  // with its core gone it shrinks away
}

// A held orb whose core is destroyed still follows the core and grows on that
// frame, and shrinks away from there.
TEST_F(StageSix, HeldOrbOfADestroyedCoreStillTakesItsHoldStep) {
  Enemy* ship = nullptr;
  EnemyBullet* orb = ShipWithHeldOrb(ship);
  ASSERT_NE(orb, nullptr);
  EnemyPart& core = Back(*ship, 9);
  UpdateEnemyBullets(0, ENEMY_BULLET_POOL_SIZE);
  ASSERT_EQ(orb->state, 2);
  const double scale = orb->scale;
  core.aimAngle = 0;
  core.viewX += 50;
  core.state = 3;
  UpdateEnemyBullets(0, ENEMY_BULLET_POOL_SIZE);
  EXPECT_EQ(orb->scale, scale + 4.0);
  EXPECT_EQ(orb->viewX, core.viewX + 80);
  EXPECT_EQ(orb->viewY, core.viewY - 32);
  EXPECT_NE(orb->state, 2);
}

// ---- Bullets ----

TEST_F(StageSix, NapalmShellLeavesABlastOnlyWhereItCanBeSeen) {
  struct Case {
    double x;
    int blasts;
  } cases[] = {{300, 1}, {-200, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    SetUp();
    EnemyBullet* shell = SpawnEnemyBullet(STAGE6_BULLET_NAPALM_SHELL, 1, 1, 0, 0, c.x, 200, 2.0, 0, -1);
    ASSERT_NE(shell, nullptr);
    FrameAll();
    shell->state = 3;  // it hit the ship
    FrameAll();
    EXPECT_EQ(CountBullets(STAGE6_BULLET_NAPALM_BLAST), c.blasts);
  }
}

// ---- Walls ----

TEST_F(StageSix, BlocksRegrowUnhittableAndSoundOncePerBreak) {
  FillSoundSlots(-1);
  Enemy& anchor = SpawnAt(8 + STAGE6_ENEMY_WALL_ANCHOR, 300, 200, 1, 0);
  for (int i = 0; i < 3; ++i) FrameAll();
  EnemyPart* block = nullptr;
  for (EnemyPart& p : enemyParts)
    if (p.kind == STAGE6_PART_WALL_BLOCK && block == nullptr) block = &p;
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->hitMode, 2);
  int sounds = 0;
  block->state = 3;
  for (int i = 0; i < 4; ++i) {
    ClearSoundRequests();
    FrameAll();
    sounds += soundRequests[SOUND_WALL];
    block->state = block->state == 3 ? int16_t(3) : block->state;  // broken again while crumbling
  }
  EXPECT_EQ(sounds, 1);
  int frames = 0;
  while (block->state != 2 && frames < 400) {
    FrameAll();
    ++frames;
  }
  EXPECT_EQ(block->state, 2);
  EXPECT_EQ(block->hitMode, 0);  // growing back
  for (int i = 0; i < 19; ++i) FrameAll();
  EXPECT_EQ(block->hitMode, 0);
  FrameAll();
  FrameAll();
  EXPECT_EQ(block->hitMode, 2);  // 20 frames after it came back
  EXPECT_EQ(anchor.state, 2);
  ClearSoundSlots();
}

// ---- Bouncers ----

TEST_F(StageSix, BouncerBurstsOnceAtItsFourthContact) {
  // A closed box of rock around the bouncer.
  FillCells(5, 5, 3, 9);
  FillCells(13, 13, 3, 9);
  FillCells(5, 13, 3, 3);
  FillCells(5, 13, 9, 9);
  Enemy& b = SpawnAt(64 + STAGE6_ENEMY_BOUNCER, 300, 200, 0, 100);
  int bursts = 0, frames = 0;
  const int16_t slot = b.slot;
  while (frames < 3000 && (frames < 2 || enemies[slot].kind == STAGE6_ENEMY_BOUNCER)) {
    FrameAll();
    ++frames;
    if (enemies[slot].state == 3) ++bursts;
  }
  EXPECT_TRUE(Gone(enemies[slot]));
  EXPECT_EQ(bursts, 1);
  for (int i = 0; i < 5; ++i) FrameAll();
  EXPECT_EQ(enemies[slot].kind, -1);  // not sent through its death again
}

// ---- Snakes ----

TEST_F(StageSix, SnakeWhoseTailIsShotOffStillEnds) {
  Enemy& snake = SpawnAt(STAGE6_SNAKE_SPAWN_CODE, 300, 300, 1111, 0);
  FrameAll();
  ASSERT_EQ(snake.state, 2);
  for (int i = 0; i < 10; ++i) FrameAll();
  // Cut the body at its last segment, then bury the head.
  EnemyPart& last = Back(snake, 12);
  last.state = 3;
  FrameAll();
  FillCells(0, 39, 0, 19);
  int frames = 0;
  while (snake.kind == STAGE6_ENEMY_SNAKE && frames < 200) {
    FrameAll();
    ++frames;
  }
  EXPECT_LT(frames, 200);
}

TEST_F(StageSix, HolesReleaseByPatternAndDifficulty) {
  struct Case {
    int16_t difficulty;
    int16_t pattern;
    int32_t angle;
    int snakes;
  } cases[] = {{1, 1, 0, 1}, {2, 1, 0, 2}, {2, 1, 76, 1}, {1, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.difficulty << " " << c.pattern << " " << c.angle);
    SetUp();
    difficulty = c.difficulty;
    Enemy& hole = SpawnAt(8 + STAGE6_ENEMY_SNAKE_HOLE, 300, 192 + 192 + 60, c.pattern, c.angle);
    FrameAll();
    EXPECT_EQ(hole.counterB, c.angle == 76 ? 1 : 0);
    // The view scrolls down past the hole; each snake is counted on its first frame.
    int released = 0;
    for (int i = 0; i < 420; ++i) {
      cameraY -= 2;
      FrameAll();
      for (const Enemy& e : enemies) released += e.kind == STAGE6_ENEMY_SNAKE && e.frameCount == 1 ? 1 : 0;
    }
    EXPECT_EQ(released, c.snakes);
  }
}

// ---- The mid-boss ----

TEST_F(StageSix, MidBossDiesOnceInARedFlashWhateverItsTailGunDoes) {
  Enemy& boss = SpawnAt(112 + STAGE6_ENEMY_MIDBOSS, 384, 400, 0, 0);
  FrameAll();
  EXPECT_EQ(stageLink, boss.slot);
  while (boss.hp <= 0) FrameAll();
  FillSoundSlots(-1);
  score = 0;
  int sounds = 0;
  DamageEnemy(boss.hp, boss);
  const int16_t slot = boss.slot;
  for (int i = 0; i < 12; ++i) {
    ClearSoundRequests();
    FrameAll();
    sounds += soundRequests[BOSS_DEATH_SOUND_SLOT] + soundRequests[BOSS_DEATH_SOUND_SLOT + ENEMY_SET_SOUND_COUNT];
  }
  EXPECT_TRUE(Gone(enemies[slot]));
  EXPECT_EQ(score, 16600 + 50000);
  EXPECT_EQ(sounds, 1);
  EXPECT_EQ(stageLink, -1);
  EXPECT_EQ(scrollSpeed, 1.0);
  const DeathFlashSeen flash = LookAtDeathFlash();
  EXPECT_TRUE(flash.found);
  EXPECT_FALSE(flash.onTop);
  EXPECT_TRUE(flash.red);
  ClearSoundSlots();
}

TEST_F(StageSix, MidBossChoosesItsTurnsByQuadrantAndTarget) {
  struct Case {
    int16_t running;  // 10 right, 11 down, 12 left, 13 up
    double x, y;      // the grid point reached (view coordinates)
    int32_t count;    // grid points reached so far (its last digit before this one)
    double targetX;   // the ship's view x (its y level with the head)
    int16_t next;
  } cases[] = {
      {10, -100, -100, 0, -300, 1},   // right, upper left: down
      {10, -100, 100, 0, -300, 7},    // right, lower left: up
      {10, -100, -100, 5, -300, 10},  // the count's last digit above 4: straight on
      {10, -100, -100, 0, 300, 10},   // the ship far ahead: straight on
      {10, 100, -100, 0, 300, 1},     // right, upper right: down
      {10, 100, 100, 0, 300, 7},      // anywhere else: up
      {12, 100, -100, 0, 300, 5},     // left, upper right: down
      {12, 100, 100, 0, 300, 3},
      {12, -100, -100, 0, -300, 5},
      {11, -200, 0, 0, 0, 4},         // down, far left: right
      {11, 200, 0, 0, 0, 2},          // down, far right: left
      {11, 0, 0, 0, -100, 2},         // down, middle: toward the ship
      {11, 0, 0, 5, -100, 4},         // ... or away from it
      {13, 0, 0, 0, 100, 0},          // up, middle: toward the ship
      {13, 0, 0, 5, 100, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.running << " (" << c.x << ", " << c.y << ") " << c.count);
    SetUp();
    Enemy& boss = SpawnAt(112 + STAGE6_ENEMY_MIDBOSS, 384, 400, 0, 0);
    FrameAll();
    boss.phase = c.running;
    boss.heading = (c.running - 10) * 256;
    boss.viewX = boss.platformPrevX = c.x;
    boss.viewY = boss.platformPrevY = c.y;
    boss.mapX = c.x + 384;
    boss.mapY = c.y + 192;
    boss.counterC = c.count;
    player.viewX = c.targetX;
    player.viewY = c.y;
    player.mapX = c.targetX + 384;
    player.mapY = c.y + 192;
    FrameAll();
    EXPECT_EQ(boss.phase, c.next);
  }
}

TEST_F(StageSix, MidBossWithoutItsSegmentsLeavesNoLink) {
  for (EnemyPart& p : enemyParts) p.kind = 8;
  scrollSpeed = 0;
  Enemy& boss = SpawnAt(112 + STAGE6_ENEMY_MIDBOSS, 384, 400, 0, 0);
  FrameAll();
  EXPECT_TRUE(Gone(boss));
  EXPECT_EQ(stageLink, -1);
  EXPECT_EQ(scrollSpeed, 1.0);
}

TEST_F(StageSix, MidBossIsAbsentOnEasy) {
  difficulty = 0;
  scrollSpeed = 0;
  Enemy& boss = SpawnAt(112 + STAGE6_ENEMY_MIDBOSS, 384, 400, 0, 0);
  FrameAll();
  EXPECT_TRUE(Gone(boss));
  EXPECT_EQ(scrollSpeed, 1.0);
}

// ---- Dashers ----

TEST_F(StageSix, DasherRouteThroughTheWall) {
  struct Case {
    const char* what;
    int16_t endCode;  // layer-3 attribute at the route's turn: 48 + k (direction k x 64) or 64 stop
    bool vanishes;
  } cases[] = {{"turned down into the open", 52, false}, {"into a stop cell", 64, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    FillCells(10, 14, 5, 6);
    attributeGrid[5][12] = c.endCode;
    Enemy& d = SpawnAt(STAGE6_DASHER_SPAWN_CODE, 10 * 32 + 16, 5 * 32 + 16, 0, 0);
    score = 0;
    int frames = 0;
    while (!Gone(d) && d.phase == 0 && frames < 100) {
      FrameAll();
      ++frames;
      if (d.kind == STAGE6_ENEMY_DASHER && d.frameCount > 1 && d.phase == 0 && d.mapY < 7 * 32) {
        EXPECT_EQ(d.hitMode, 0);
      }
    }
    EXPECT_EQ(Gone(d), c.vanishes);
    if (!c.vanishes) {
      EXPECT_EQ(d.phase, 10);
      EXPECT_EQ(d.heading, 256);
      EXPECT_EQ(d.hitMode, 2);
    }
    EXPECT_EQ(score, 0);
  }
}

TEST_F(StageSix, DasherLessThanACellLeftOfTheMapReadsColumnZero) {
  // Column 0 holds a route turning down; a dasher in the 32 pixels left of
  // the map truncates into column 0 and, crossing its centre line, turns onto
  // the route at the cell's centre; one a whole cell out reads no cell.
  for (double x : {-20.0, -40.0}) {
    SCOPED_TRACE(x);
    SetUp();
    collisionGrid[5][0] = 1;
    attributeGrid[5][0] = 52;
    Enemy& d = SpawnAt(STAGE6_DASHER_SPAWN_CODE, x, 5 * 32 + 18, 0, 768);
    FrameAll();
    FrameAll();
    EXPECT_EQ(TruncateToInt(d.heading), x > -32 ? 256 : 768);
    EXPECT_EQ(d.mapX, x > -32 ? 16.0 : x);
  }
}

TEST_F(StageSix, SecondFirstFrameBounceSendsTheDasherBack) {
  // A dasher that meets a wall on the first frame of two dashes in a row
  // reverses the second reflected direction.
  FillCells(12, 12, 0, 19);
  Enemy& d = SpawnAt(STAGE6_DASHER_SPAWN_CODE, 12 * 32 - 17, 200, 0, 0);
  FrameAll();
  d.phase = 10;
  d.heading = 0;
  d.speed = 2.0;
  d.auxA = 48;
  d.auxB = 0;
  d.counterB = 0;
  d.counterC = 1;  // one such bounce already
  d.scale = 100;
  PutShipAt(12 * 32 + 100, 200);  // beyond the wall: it keeps heading into it
  FrameAll();
  EXPECT_EQ(d.phase, 11);
  EXPECT_EQ(d.counterC, 0);
  EXPECT_EQ(d.counterA, 0);  // the reflection (512) turned back the other way
}

TEST_F(StageSix, StuckDasherBurstsOnce) {
  Enemy& d = SpawnAt(STAGE6_DASHER_SPAWN_CODE, 300, 200, 0, 0);
  FrameAll();
  d.phase = 12;  // resting in the open, the view still
  d.speed = 0;
  const int16_t slot = d.slot;
  int bursts = 0;
  for (int i = 0; i < 20; ++i) {
    FrameAll();
    if (enemies[slot].state == 3) ++bursts;
  }
  EXPECT_EQ(bursts, 1);
  EXPECT_TRUE(Gone(enemies[slot]));
}

// ---- Pipes ----

TEST_F(StageSix, BrokenPipeThrowsThreePiecesACellAndScoresNothing) {
  Enemy& pipe = SpawnAt(112 + STAGE6_ENEMY_BREAKABLE_PIPE, 300, 200, 5, 0);
  FrameAll();
  EXPECT_DOUBLE_EQ(pipe.mapX, 300 + 64);
  EXPECT_EQ(pipe.boxHalfWidth, 82);
  score = 0;
  DamageEnemy(pipe.hp, pipe);
  ResetAllEffects();
  FrameAll();
  int debris = 0;
  for (const Effect& fx : effects) debris += fx.state != 0 && fx.kind == 30 ? 1 : 0;
  EXPECT_EQ(debris, 15);
  EXPECT_EQ(score, 0);
}

TEST_F(StageSix, WallGunIsAbsentOnEasyAndRevivesElsewhere) {
  for (int16_t diff : {0, 1}) {
    SCOPED_TRACE(diff);
    SetUp();
    difficulty = diff;
    stageFrame = 1000;
    Enemy& gun = SpawnAt(112 + STAGE6_ENEMY_WALL_GUN, 300, 200, 0, 768);
    FrameAll();
    if (diff == 0) {
      EXPECT_TRUE(Gone(gun));
      continue;
    }
    for (int i = 0; i < 20; ++i) FrameAll();
    EXPECT_EQ(gun.hitMode, 2);
    DamageEnemy(gun.hp, gun);
    int frames = 0;
    while (gun.state != 2 && frames < 400) {
      FrameAll();
      ++frames;
    }
    EXPECT_EQ(gun.hp, 48);
    EXPECT_EQ(gun.hitMode, 0);
    EXPECT_NEAR(frames, 161, 2);
  }
}

}  // namespace
