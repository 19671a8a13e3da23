// Stage 1's own kinds in a small world: the opening ride, the containers'
// rails and dispensers, the falling ceiling, the wall slab, the walker's
// turret, the boss's drives and the mid-boss's ending.
#include <gtest/gtest.h>

#include <vector>

#include "core/balance.h"
#include "core/camera.h"
#include "core/effects.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/graphics.h"
#include "core/hit_test.h"
#include "core/map.h"
#include "core/player.h"
#include "core/services.h"
#include "core/sound.h"
#include "core/spawn.h"
#include "core/terrain.h"
#include "core/view.h"
#include "core/weapons.h"
#include "stages/boss_pattern.h"
#include "stages/stage1/stage1_kinds.h"
#include "support/world_reset.h"

namespace {

// Added to a kind when spawning. The enemy itself keeps the bare kind, which is why Count and the
// searches below compare e.kind without a band.
constexpr int32_t BAND2 = 64, BAND3 = 112, BAND4 = 160;
constexpr int32_t TURRET = 6, LAUNCHER = 7;

class Stage1World : public ::testing::Test {
 protected:
  // Several tests call this again between cases to start from a fresh world, so a case has to
  // spawn its enemies after the call and make its own changes to difficulty, checkpoint or grids
  // after it too.
  void SetUp() override {
    ResetFixtureWorld(1, 60, 20);
    // One factor of 1000 throughout, so results do not depend on which row or column a kind looks
    // up; the walker's test overrides a single entry.
    for (int r = 0; r < BALANCE_ROWS; ++r)
      for (int c = 0; c < 3; ++c) balanceTable[r][c] = 1000;
    playerDrawnBehind = 0;
    bossPresent = 0;
    // -1 means that no car holds the ship; during the ride this is the slot of the car.
    stageLink = -1;
    checkpointIndex = 0;
    // With -1 a cell gives a container no turn, so only the cells a test writes can change a
    // heading.
    for (auto& row : attributeGrid)
      for (int16_t& code : row) code = -1;
    PutShipAt(100, 200);
    player.velX = player.velY = 0;
    player.decoyTimer = 0;
    score = 0;
  }

  // The reference is to the enemy's place in the pool, so a test can still read state or kind
  // after the enemy has ended.
  static Enemy& Spawn(int32_t kind, double x, double y, int16_t subtype, int32_t direction, int32_t band = BAND2) {
    Enemy* e = SpawnEnemy(0, band + kind, direction, nullptr, 0, 0, subtype, x, y);
    EXPECT_NE(e, nullptr);
    return *e;
  }
  static void Frame() {
    StepEnemiesAndBullets();
  }
  // Rock under the world from map y 448 down.
  static void FillCellsSolid() {
    for (int r = 14; r < 20; ++r)
      for (int c = 0; c < 60; ++c) collisionGrid[r][c] = 1;
  }
  // Both conditions are needed: an enemy ended by setting its state to 0 can still carry its kind
  // until the dispatcher frees it.
  static int Count(int32_t kind) {
    int n = 0;
    for (const Enemy& e : enemies) n += e.kind == kind && e.state != 0 ? 1 : 0;
    return n;
  }
};

// ---- The opening ride ----

TEST_F(Stage1World, RideCarriesTheShipInThrowsItOffAndRampsTheScrollToExactlyOne) {
  Enemy& car = Spawn(STAGE1_ENEMY_DRILL_CAR, 500, 300, STAGE1_RIDE_CAR, 0, BAND3);
  Enemy& near = Spawn(STAGE1_ENEMY_DRILL_CAR, 500, 300, STAGE1_BOULDER, 0, 208);  // within reach
  Enemy& far = Spawn(STAGE1_ENEMY_DRILL_CAR, 760, 300, STAGE1_BOULDER, 0, 208);   // beyond the car's reach
  Frame();
  EXPECT_EQ(car.state, 2);
  EXPECT_EQ(stageLink, car.slot);
  EXPECT_EQ(scrollSpeed, 0.0);
  EXPECT_EQ(autoPilot, 1);
  EXPECT_EQ(playerDrawnBehind, 1);
  EXPECT_EQ(car.viewX, -1152.0);  // 768 pixels left of the view, moving from the next frame

  // First frame on which each phase was seen. Unreached phases stay at -1, so the rising-order
  // check after the loop also fails for a phase that never came.
  int phaseStart[5] = {0, -1, -1, -1, -1};
  int released = -1;
  bool nearSmashedWhileMoving = false;
  for (int f = 1; f < 600; ++f) {
    Frame();
    if (car.phase <= 2) {
      // Up to phase 2 the ship is carried, held 24 pixels right of the car; from phase 3 on it
      // moves apart from it.
      EXPECT_DOUBLE_EQ(player.viewX, car.viewX + 24) << f;
    }
    if (car.phase >= 0 && car.phase <= 4 && phaseStart[car.phase] < 0) phaseStart[car.phase] = f;
    if (near.kind < 0 && !nearSmashedWhileMoving) nearSmashedWhileMoving = stageLink >= 0 || car.speed == 0;
    if (car.phase < 4) {
      EXPECT_EQ(scrollSpeed, 0.0) << f;
    }
    // The comparison is exact on purpose. 0.05 has no exact binary form, so twenty additions need
    // not give 1.0; the ramp has to finish on 1.0 itself.
    if (scrollSpeed == 1.0 && released < 0) released = f;
    if (f == 400) player.viewY = -40;  // the ship has risen: the player takes it
  }
  for (int p = 1; p <= 4; ++p) EXPECT_GT(phaseStart[p], phaseStart[p - 1]) << "phase " << p;
  EXPECT_NEAR(phaseStart[1], 138, 4);
  EXPECT_NEAR(phaseStart[2] - phaseStart[1], 36, 2);
  EXPECT_EQ(released - phaseStart[4], 20);  // 20 steps of 0.05 from the frame after the seat lets go
  EXPECT_EQ(scrollSpeed, 1.0);
  EXPECT_EQ(stageLink, -1);
  // The throw is up and to the right, as y grows downwards. Nothing has changed this speed by the
  // time the ship is handed back to the player.
  EXPECT_DOUBLE_EQ(player.velX, 0.9);
  EXPECT_DOUBLE_EQ(player.velY, -1.8);
  EXPECT_EQ(autoPilot, 0);
  EXPECT_EQ(playerDrawnBehind, 0);
  EXPECT_TRUE(nearSmashedWhileMoving);
  EXPECT_EQ(far.state, 2) << "a boulder beyond the reach of the stopped car stays";
}

TEST_F(Stage1World, RideDrillSpinsAtThirtyTwoWhileTheCarMovesThenWindsDownOnceItStops) {
  Enemy& car = Spawn(STAGE1_ENEMY_DRILL_CAR, 500, 300, STAGE1_RIDE_CAR, 0, BAND3);
  Frame();
  ASSERT_EQ(car.state, 2);
  const EnemyPart& drill = enemyParts[car.backParts[1]];
  EXPECT_EQ(drill.counterB, 32);
  int f = 0;
  // The frame on which the car stops still reads 32, because the check runs after that frame's
  // step. The limit of 600 turns a car that never stops into a failure below instead of an endless
  // loop.
  for (; f < 600 && car.speed > 0; ++f) {
    Frame();
    ASSERT_EQ(drill.counterB, 32) << f;
  }
  ASSERT_EQ(car.speed, 0.0);
  // The drill loses 1 a frame: 31 after the first, 1 after the 31st, 0 after the 32nd. The last
  // eight frames check that it stays at 0 and does not go negative.
  for (int wound = 1; wound <= 40; ++wound) {
    Frame();
    EXPECT_EQ(drill.counterB, wound < 32 ? 32 - wound : 0) << wound;
  }
}

TEST_F(Stage1World, RideCarWithoutItsPartsEndsAndChangesNothingElse) {
  // A kind in every part slot makes the pool full, so the car's set-up finds no room. The ride
  // must then not have taken the link, the scroll or the ship, or play would be stuck without a
  // car to release them.
  for (EnemyPart& p : enemyParts) p.kind = 8;
  Enemy& car = Spawn(STAGE1_ENEMY_DRILL_CAR, 500, 300, STAGE1_RIDE_CAR, 0, BAND3);
  const double viewX = car.viewX;
  Frame();
  EXPECT_EQ(car.state, 0);
  EXPECT_EQ(car.viewX, viewX);
  EXPECT_EQ(stageLink, -1);
  EXPECT_EQ(scrollSpeed, 1.0);
  EXPECT_EQ(autoPilot, 0);
}

// The checkpoint index decides: at 0 the car moves it on to 1 and ends on its first frame, while
// at 2 it stays parked and leaves the ship and scroll alone.
TEST_F(Stage1World, ParkedCarVanishesOnTheWayAndStandsAfterALaterRestart) {
  Enemy& passed = Spawn(STAGE1_ENEMY_DRILL_CAR, 500, 300, STAGE1_PARKED_CAR, 0, BAND3);
  Frame();
  EXPECT_EQ(passed.state, 0);
  EXPECT_EQ(checkpointIndex, 1);

  SetUp();
  checkpointIndex = 2;
  Enemy& parked = Spawn(STAGE1_ENEMY_DRILL_CAR, 500, 300, STAGE1_PARKED_CAR, 0, BAND3);
  const double viewX = parked.viewX;
  const double shipX = player.viewX;
  for (int f = 0; f < 30; ++f) Frame();
  EXPECT_EQ(parked.state, 2);
  EXPECT_DOUBLE_EQ(parked.viewX, viewX - 137);
  EXPECT_EQ(player.viewX, shipX);
  EXPECT_EQ(autoPilot, 0);
  EXPECT_EQ(scrollSpeed, 1.0);
}

// ---- Containers ----

TEST_F(Stage1World, ContainersTurnOnlyOnAxisHeadingsAtTheCellCentre) {
  struct Case {
    const char* what;
    int32_t heading;
    int16_t code;
    double expectHeading;
  };
  // Headings go clockwise on screen in a circle of 1024: 0 right, 256 down, 512 left, 768 up. A
  // heading of 1024 is kept apart from 0 and means stopped.
  const Case cases[] = {
      {"right, then down", 0, 52, 256},
      {"right, then stop", 0, 64, 1024},
      {"right, then up", 0, 60, 768},
      {"diagonal never turns", 128, 52, 128},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    attributeGrid[6][10] = c.code;
    attributeGrid[7][11] = c.code;  // on the diagonal's way
    // y 208 is the centre line of row 6 (6 * 32 + 16), so the box meets the coded cell's centre at
    // x 336 after 56 pixels to the right.
    Enemy& box = Spawn(STAGE1_ENEMY_CONTAINER, 280, 208, 0, c.heading);
    double snappedX = -1;
    for (int f = 0; f < 200; ++f) {
      Frame();
      // Position on the very frame the heading changes. It must equal the cell centre exactly,
      // since a box turning a little off it would run beside its rail from then on.
      if (box.heading != c.heading && snappedX < 0) snappedX = box.mapX;
    }
    EXPECT_EQ(box.heading, c.expectHeading);
    if (c.expectHeading != c.heading) {
      EXPECT_EQ(snappedX, 10 * 32 + 16);
    }
    if (c.code == 64) {
      EXPECT_EQ(box.mapX, 336.0);  // stopped for good, its sprite at the angle of a box heading right
      EXPECT_EQ(box.angle, 512);
    }
  }
}

// A point less than a cell above the map truncates into row 0: a container
// rising there past row 0's centre takes that cell's turn; one a whole cell
// above reads no cell.
TEST_F(Stage1World, ContainerLessThanACellAboveTheMapReadsRowZero) {
  for (double y : {-10.0, -40.0}) {
    SCOPED_TRACE(y);
    SetUp();
    attributeGrid[0][0] = 48;  // turn right
    // x 16 is the centre of column 0, so only the y written below decides whether the turn is
    // taken.
    Enemy& box = Spawn(STAGE1_ENEMY_CONTAINER, 16, 100, 0, 768);
    Frame();  // set-up
    // Moved only after the set-up frame. -10 / 32 truncates to row 0 and the box turns right; -40
    // / 32 truncates to row -1, outside the grid, and it keeps rising.
    box.mapY = y;
    Frame();
    EXPECT_EQ(box.heading, y > -32 ? 0.0 : 768.0);
  }
}

TEST_F(Stage1World, ContainerBodyAbsorbsShotsAndItsHatchDiesAtTheFirstHitFor200AndTheBoxStillMoves) {
  Enemy& box = Spawn(STAGE1_ENEMY_CONTAINER, 280, 208, 0, 512);
  Frame();
  Frame();
  ASSERT_EQ(box.state, 2);
  EXPECT_EQ(box.hp, -1);
  EnemyPart& hatch = enemyParts[box.backParts[0]];
  EXPECT_EQ(hatch.hp, 1);
  EXPECT_EQ(hatch.score, 200);
  // The hit only ends the hatch and pays its score. The box learns of it on its next update, so it
  // passes through state 3 before it is gone.
  DamagePart(1, hatch);
  EXPECT_EQ(score, 200);
  const double x = box.mapX;
  Frame();
  EXPECT_EQ(box.state, 3);
  EXPECT_DOUBLE_EQ(box.mapX, x - 1.6);  // the doomed box makes that frame's move
  EXPECT_DOUBLE_EQ(box.viewX, box.mapX - 384);
  Frame();
  EXPECT_EQ(box.state, 0);  // its explosion, then the dispatcher frees it
}

TEST_F(Stage1World, DispenserPeriodsByDifficultyAndSubtype) {
  struct Case {
    int16_t difficulty, subtype;
    int32_t period;
  };
  // Subtype 0 goes from 192 down by 32 a difficulty step and stops at 128, so difficulty 4 matches
  // 2. The other subtypes tried here use 256 whatever the difficulty.
  const Case cases[] = {{0, 0, 192}, {1, 0, 160}, {2, 0, 128}, {4, 0, 128}, {0, 1, 256}, {2, 3, 256}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "difficulty " << c.difficulty << ", subtype " << c.subtype);
    SetUp();
    difficulty = c.difficulty;
    Enemy& d = Spawn(STAGE1_ENEMY_CONTAINER_SPAWNER, 500, 200, c.subtype, 512);
    int first = -1, second = -1;
    // Long enough for two boxes and too short for a third. With a period of 192 they come on
    // frames 193 and 385, and the loop ends at 386; the extra first frame is the dispenser's
    // set-up.
    for (int f = 1; f <= 2 * c.period + 2; ++f) {
      const int before = Count(STAGE1_ENEMY_CONTAINER);
      Frame();
      // Fills first, then second. It sees a new box as a rise in the count, so no box may
      // disappear on the frame another comes out.
      if (Count(STAGE1_ENEMY_CONTAINER) > before) (first < 0 ? first : second) = f;
    }
    EXPECT_EQ(d.counterB, c.period);
    EXPECT_EQ(first, c.period + 1);
    EXPECT_EQ(second - first, c.period);
  }
}

// ---- Falling ceiling and wall slab ----

TEST_F(Stage1World, CeilingWaitsForTheViewsLeftEdgeThenLandsOnceAtY288) {
  for (int16_t diff : {int16_t(1), int16_t(2)}) {
    SCOPED_TRACE(diff);
    SetUp();
    difficulty = diff;
    Enemy& ceiling = Spawn(STAGE1_ENEMY_FALLING_CEILING, 400, 100, 0, 0, BAND4);
    Frame();
    Frame();
    // The segments share the ceiling's kind, so the count is 1 + 12.
    EXPECT_EQ(Count(STAGE1_ENEMY_FALLING_CEILING), 13);  // the ceiling and its twelve segments
    EXPECT_EQ(Count(TURRET), diff >= 2 ? 5 : 3);
    EXPECT_EQ(Count(LAUNCHER), 2);
    const double restY = ceiling.mapY;
    for (int f = 0; f < 100; ++f) Frame();
    EXPECT_EQ(ceiling.mapY, restY) << "it rests while its left end is in the view";
    cameraX = -416;  // its left end at the view's left edge
    int landings = 0;
    for (int f = 0; f < 400; ++f) {
      // The phase is read before the step so that only the change from 0 to 1 counts; a ceiling
      // that fell again would give a second landing.
      const int16_t before = ceiling.phase;
      Frame();
      landings += before == 0 && ceiling.phase == 1 ? 1 : 0;
    }
    EXPECT_EQ(landings, 1);
    EXPECT_EQ(ceiling.mapY, 288.0);
  }
}

TEST_F(Stage1World, WallSlabRefillsOnlyAfterThreeTurretsAreDestroyed) {
  Enemy& slab = Spawn(STAGE1_ENEMY_RIDER_WALL, 300, 200, 1, 0, BAND3);
  Frame();
  Frame();
  const double home = slab.mapY;
  std::vector<Enemy*> turrets;
  for (Enemy& e : enemies)
    if (e.kind == TURRET && e.parent == &slab) turrets.push_back(&e);
  ASSERT_EQ(turrets.size(), 3u);
  // Damage equal to the remaining HP is a kill, and kills are what counterA adds up. The third
  // turret is ended by its state alone and so adds nothing, leaving the count at 2.
  DamageEnemy(turrets[0]->hp, *turrets[0]);
  DamageEnemy(turrets[1]->hp, *turrets[1]);
  turrets[2]->state = 0;  // gone without being shot
  for (int f = 0; f < 400; ++f) Frame();
  EXPECT_EQ(slab.counterA, 2);
  EXPECT_EQ(slab.mapY, home) << "two kills never bring new turrets";

  SetUp();
  Enemy& full = Spawn(STAGE1_ENEMY_RIDER_WALL, 300, 200, 1, 0, BAND3);
  Frame();
  Frame();
  const double fullHome = full.mapY;
  for (Enemy& e : enemies)
    if (e.kind == TURRET && e.parent == &full && e.state == 2) DamageEnemy(e.hp, e);
  // Lowest on screen is the largest mapY, so this keeps the maximum. The slab has to sink 96
  // pixels, take on three turrets, return home and start its kill count at 0 again.
  double lowest = fullHome;
  for (int f = 0; f < 180 + 48 + 60; ++f) {
    Frame();
    if (full.mapY > lowest) lowest = full.mapY;
  }
  EXPECT_EQ(lowest, fullHome + 96);
  EXPECT_EQ(full.counterA, 0);
  EXPECT_EQ(full.mapY, fullHome) << "home again with the new turrets";
  int fresh = 0;
  for (const Enemy& e : enemies) fresh += e.kind == TURRET && e.parent == &full && e.state == 2 ? 1 : 0;
  EXPECT_EQ(fresh, 3);
}

// ---- The walker's turret ----

TEST_F(Stage1World, WalkerBurstsOnlyFacingExactlyAndEndsAtAnyBalanceFactor) {
  FillCellsSolid();
  // Divided as real numbers the same factor gives 0.8, so the turret still sweeps, comes to face
  // its target and ends its bursts.
  balanceTable[1][1] = 5000;  // an integer 4000 / 5000 would be a sweep rate of 0
  Enemy& walker = Spawn(STAGE1_ENEMY_WALKER, 500, 420, 0, 0, BAND3);
  Frame();
  ASSERT_EQ(walker.state, 2);
  EnemyPart& base = enemyParts[walker.frontParts[14]];
  EnemyPart& upper = enemyParts[walker.frontParts[12]];
  EnemyPart& lower = enemyParts[walker.frontParts[13]];
  // 1008 is 1024 - 16, so the two parts start 16 steps either side of heading 0.
  EXPECT_EQ(upper.auxC, 1008);
  EXPECT_EQ(lower.auxC, 16);
  int bursts = 0, ended = 0;
  for (int f = 0; f < 1200; ++f) {
    const int16_t before = base.phase;
    Frame();
    if (before == 0 && base.phase > 0) {
      ++bursts;
      EXPECT_TRUE(base.angle == 0.0 || base.angle == 512.0) << base.angle;
    }
    if (before > 0 && base.phase == 0) ++ended;
  }
  EXPECT_GT(bursts, 0);
  // The last burst may still be running when the 1200 frames are over, hence one fewer.
  EXPECT_GE(ended, bursts - 1) << "a burst must end";
}

// ---- The boss and the mid-boss ----

class Stage1Bosses : public Stage1World {
 protected:
  // Frames spent in each of the boss's phases 0 and 1 on its first drive of each.
  static void DriveLengths(Enemy& boss, int& front, int& back) {
    front = back = 0;
    int pass = 0;
    for (int f = 0; f < 3000 && pass < 2; ++f) {
      const int16_t before = boss.phase;
      Frame();
      if (before == 0) ++front;
      if (before == 1) ++back;
      if (before == 1 && boss.phase == 0) ++pass;
      if (before == 0 && boss.phase == 1) ++pass;
    }
  }
};

TEST_F(Stage1Bosses, DrivesShortenAsCoresAreLostAndCoresOpenOnlyOnceItStands) {
  struct Case {
    bool bigGone, smallGone;
    int front, back;
  };
  // Losing the big core shortens only the front drive, 620 to 350; losing both small ones shortens
  // only the back drive, 350 to 215.
  for (const Case& c : {Case{false, false, 620, 350}, Case{true, false, 350, 350}, Case{false, true, 620, 215}}) {
    SCOPED_TRACE(testing::Message() << c.bigGone << c.smallGone);
    SetUp();
    Enemy& boss = Spawn(STAGE1_ENEMY_BOSS, 700, 200, 0, 0);
    Frame();
    ASSERT_EQ(boss.state, 2);
    EXPECT_EQ(bossPresent, 1);
    EnemyPart* cores[3];
    for (int i = 0; i < 3; ++i) cores[i] = &enemyParts[boss.backParts[i]];
    int opened = -1;
    for (int f = 0; f < 400 && boss.phase < 0; ++f) {
      Frame();
      for (EnemyPart* core : cores) EXPECT_EQ(core->hp, -1) << "closed while it enters";
    }
    ASSERT_EQ(boss.phase, 0);
    // Phase 0 has just begun. The cores open in three steps on multiples of 3, so they can be hurt
    // within 9 frames; until then their HP reads -1 and the kills below would not count.
    for (int f = 1; f <= 12 && opened < 0; ++f) {
      Frame();
      if (cores[0]->hp == 3000 && cores[1]->hp == 300) opened = f;
    }
    EXPECT_GT(opened, 0);
    EXPECT_LE(opened, 9);
    if (c.bigGone) DamagePart(3000, *cores[0]);
    if (c.smallGone) DamagePart(300, *cores[1]), DamagePart(300, *cores[2]);
    int front = 0, back = 0;
    DriveLengths(boss, front, back);
    // The frames spent waiting for the cores were already part of the front drive: with 8 of them,
    // DriveLengths would see 612 and the sum is 620.
    EXPECT_EQ(front + opened, c.front);
    EXPECT_EQ(back, c.back);
  }
}

TEST_F(Stage1Bosses, TimeOutClosesTheCoresAndTheBossLeavesWithoutScore) {
  // A group of one, so this boss leaving is enough to complete the group and clear the stage.
  bossGroupSize = 1;
  Enemy& boss = Spawn(STAGE1_ENEMY_BOSS, 700, 200, 0, 0);
  for (int f = 0; f < 300; ++f) Frame();
  ASSERT_EQ(boss.phase, 0);
  // Leaves one frame on the clock, so the next step raises the time-out without playing the whole
  // limit through.
  boss.timeLimit = 1;
  Frame();
  EXPECT_GE(boss.phase, BOSS_PHASE_TIME_OUT);  // it already stands: it turns to leave at once
  Frame();
  EXPECT_EQ(enemyParts[boss.backParts[0]].hp, -1);
  for (int f = 0; f < 600 && stageCleared == 0; ++f) Frame();
  EXPECT_EQ(stageCleared, 1);
  EXPECT_EQ(upgradePointsEarned, 0);
  EXPECT_EQ(score, 0);
}

TEST_F(Stage1Bosses, ABossWithoutPartSlotsStillLetsTheStageClear) {
  bossGroupSize = 1;
  // With no free part slot the set-up is given up on the first frame. The boss still has to count
  // as gone from its group, or the stage could never clear; no upgrade points are paid for it.
  for (EnemyPart& p : enemyParts) p.kind = 8;
  Spawn(STAGE1_ENEMY_BOSS, 700, 200, 0, 0);
  Frame();
  EXPECT_EQ(bossGroupGone, 1);
  EXPECT_EQ(stageCleared, 1);
  EXPECT_EQ(upgradePointsEarned, 0);
}

TEST_F(Stage1Bosses, MidBossWaitsForAStillScrollAndLeavesItAtExactlyOne) {
  for (const bool destroyed : {true, false}) {
    SCOPED_TRACE(destroyed ? "destroyed" : "timed out");
    SetUp();
    Enemy& mid = Spawn(STAGE1_ENEMY_MIDBOSS, 700, 200, 0, 0);
    Frame();
    EXPECT_EQ(scrollSpeed, 0.0);
    // Any scroll other than 0 holds the mid-boss in phase -2, where it must not drift in the view
    // either.
    scrollSpeed = 0.25;  // something else moves the scroll: it waits
    const double x = mid.viewX;
    for (int f = 0; f < 30; ++f) Frame();
    EXPECT_EQ(mid.phase, -2);
    EXPECT_EQ(mid.viewX, x);
    scrollSpeed = 0.0;
    for (int f = 0; f < 200 && mid.phase < 1; ++f) Frame();
    EnemyPart& core = enemyParts[mid.frontParts[0]];
    // The core needs up to 9 frames to open; 12 make sure that its HP is the real 2200 before it
    // is hit.
    for (int f = 0; f < 12; ++f) Frame();
    ASSERT_EQ(core.hp, 2200);
    if (destroyed) DamagePart(2200, core);
    else mid.timeLimit = 1;
    // Waits for the slot to be freed, not just for the fight to end, since the scroll must be back
    // at exactly 1.0 by the time the mid-boss is gone. Both endings restore it, but only a kill
    // scores.
    for (int f = 0; f < 900 && mid.kind >= 0; ++f) Frame();
    EXPECT_LT(mid.kind, 0);
    EXPECT_EQ(scrollSpeed, 1.0);
    EXPECT_EQ(score, destroyed ? MIDBOSS_DEATH_POINTS : 0);
  }
}

}  // namespace
