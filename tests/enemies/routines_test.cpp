// Shared enemy and part routines: fire timing by difficulty, score of parts,
// placement, the solid-object table, waiting at the view edge, turret frames,
// walking direction and the walker leg's foot lift.
#include <gtest/gtest.h>

#include <vector>

#include "core/camera.h"
#include "core/game_state.h"
#include "core/player.h"
#include "core/spawn.h"
#include "core/terrain.h"
#include "enemies/enemy_routines.h"
#include "enemies/legs.h"
#include "enemies/part_dispatch.h"
#include "enemies/part_routines.h"
#include "enemies/solid_objects.h"
#include "enemy_fixture.h"

namespace {

// Count at which a period-64, phase-32 timing of balance column 0 fires:
// P = 64 x factor / 1000, Q = 32 x factor / 1000.
struct TimingCase {
  int16_t difficulty;
  int16_t autoPilot;
  int32_t period, phase;
};

TEST_F(EnemyWorld, FireTimingScalesWithTheDifficultyRow) {
  const TimingCase cases[] = {
      {0, 0, 633, 316}, {1, 0, 492, 246}, {2, 0, 352, 176}, {3, 0, 211, 105}, {4, 0, 156, 78},
      {0, 1, 211, 105},  // on auto-pilot the INSANE row counts whatever the difficulty
  };
  for (const TimingCase& c : cases) {
    SCOPED_TRACE(c.difficulty);
    difficulty = c.difficulty;
    autoPilot = c.autoPilot;
    Enemy& e = AddEnemy(200, 300, 200);
    e.facing = 3;
    e.fireCooldown = 0;
    e.fireCount = c.phase - 1;
    EXPECT_EQ(CheckEnemyFireTiming(64, e, 0, 32), 0);
    e.fireCount = c.phase + c.period;  // the next cycle
    EXPECT_EQ(CheckEnemyFireTiming(64, e, 0, 32), 1);
    EXPECT_EQ(e.fireCooldown, c.period - 1);
    EXPECT_EQ(CheckEnemyFireTiming(64, e, 0, 32), 0) << "the cool-down holds the next shot";
    EnemyPart& p = AddPart(e, 0, false);
    p.fireCount = c.phase;
    EXPECT_EQ(CheckPartFireTiming(64, 0, p, 32, 0), 1);
  }
}

TEST_F(EnemyWorld, FireTimingEdgeCases) {
  difficulty = 4;  // ULTRA, column 0: 2450 per mille
  Enemy& e = AddEnemy(200, 300, 200);
  // A phase at or above the scaled period fires at remainder P - 1 (P = 156).
  e.fireCount = 155;
  EXPECT_EQ(CheckEnemyFireTiming(64, e, 0, 64), 1);
  e.fireCooldown = 0;
  e.fireCount = 155;
  EXPECT_EQ(CheckEnemyFireTiming(64, e, 0, 100), 1);
  // Never while the enemy turns.
  e.fireCooldown = 0;
  e.facing = 1;
  EXPECT_EQ(CheckEnemyFireTiming(64, e, 0, 64), 0);
  // Parts: only a phase equal to the period moves to P - 1, and never while the owner turns.
  e.facing = 0;
  EnemyPart& p = AddPart(e, 0, false);
  p.fireCount = 155;
  EXPECT_EQ(CheckPartFireTiming(64, 0, p, 64, 0), 1);
  p.fireCooldown = 0;
  e.facing = 2;
  EXPECT_EQ(CheckPartFireTiming(64, 0, p, 64, 0), 0);
}

TEST(PartScore, FromHitPoints) {
  struct Case {
    int32_t hp, score;
  } cases[] = {{0, 200}, {1, 200}, {99, 1800}, {100, 2000}, {-1, 200}, {-2147483647, 200}, {4700, 13600}};
  for (const Case& c : cases) {
    EnemyPart p{};
    SetPartScoreFromHp(p, c.hp, 1);
    EXPECT_EQ(p.score, c.score) << c.hp;
  }
  EnemyPart kept{};
  kept.score = 77;
  SetPartScoreFromHp(kept, 100, 0);
  EXPECT_EQ(kept.score, 77);
}

TEST_F(EnemyWorld, DamagePartKillsOnceAndScores) {
  Enemy& e = AddEnemy(200, 300, 200);
  EnemyPart& p = AddPart(e, 0, false);
  p.hp = 50;
  p.score = 400;
  DamagePart(0, p);
  EXPECT_EQ(p.hp, 50);
  DamagePart(20, p);
  EXPECT_EQ(p.hp, 30);
  EXPECT_GE(p.flash, 128);
  DamagePart(40, p);
  EXPECT_EQ(p.state, 3);
  EXPECT_EQ(p.hp, 0);
  EXPECT_EQ(score, 400);
}

TEST_F(EnemyWorld, AttachingToAFullPartPoolReportsFailure) {
  Enemy& e = AddEnemy(200, 300, 200);
  EXPECT_EQ(AttachFrontPart(48, INERT_PART_KIND, e, 0, 0, 0, nullptr, 0), -1);
  EXPECT_EQ(e.state, 2) << "list slot 48 does nothing";
  for (EnemyPart& p : enemyParts) p.kind = INERT_PART_KIND;
  EXPECT_EQ(AttachFrontPart(47, INERT_PART_KIND, e, 0, 0, 0, nullptr, 0), -1);
  EXPECT_EQ(e.state, 0);
  e.state = 2;
  EXPECT_EQ(AttachBackPart(3, INERT_PART_KIND, e, 0, 0, 0, nullptr, 0), -1);
  EXPECT_EQ(e.state, 0);
  EXPECT_EQ(e.backParts[3], -1);
}

TEST_F(EnemyWorld, PlacementScalesMirrorsAndTurns) {
  Enemy& e = AddEnemy(200, 300, 200);
  EnemyPart& p = AddPart(e, 0, false);
  p.offsetX = 20;
  p.offsetY = 10;
  e.scale = 50.0;
  AttachPartToOwner(p);
  EXPECT_DOUBLE_EQ(p.mapX, 310);
  EXPECT_DOUBLE_EQ(p.mapY, 205);
  e.scale = 100.0;
  e.facing = 3;
  AttachPartToOwner(p);
  EXPECT_DOUBLE_EQ(p.mapX, 280);
  e.facing = 0;
  e.angle = 256;  // turned a quarter: x offsets point down
  AttachPartToOwner(p);
  EXPECT_NEAR(p.mapX, 290, 1e-9);
  EXPECT_NEAR(p.mapY, 220, 1e-9);
  EXPECT_EQ(p.placed, 1);
}

TEST_F(EnemyWorld, MirrorPartAnglesKeepsTheVerticals) {
  Enemy& e = AddEnemy(200, 300, 200);
  EnemyPart& p = AddPart(e, 0, false);
  for (int16_t facing : {int16_t(0), int16_t(3)}) {
    e.facing = facing;
    p.aimAngle = p.angle = 256;
    MirrorPartAngles(p);
    EXPECT_EQ(p.aimAngle, 256);
  }
  e.facing = 3;
  p.aimAngle = 400;
  MirrorPartAngles(p);
  EXPECT_EQ(p.aimAngle, 112);
}

TEST_F(EnemyWorld, SolidObjectTableHoldsOneHundredThirtyOne) {
  for (int16_t i = 0; i < SOLID_OBJECT_CAPACITY; ++i) {
    Enemy& e = AddEnemy(int16_t(200 + i % 60), 300, 200);
    e.slot = int16_t(200 + i % 60);
    MakeEnemySolid(e);
    EXPECT_EQ(e.state, 2);
    EXPECT_EQ(e.hp, -1);
  }
  EXPECT_EQ(solidObjectCount, SOLID_OBJECT_CAPACITY);
  Enemy& extra = AddEnemy(300, 300, 200);
  MakeEnemySolid(extra);
  EXPECT_EQ(extra.state, 0) << "a full table finishes the enemy";
  // Freeing the enemy of entry 7 makes that entry reusable; the count stays.
  Enemy holder = {};
  holder.solid = 1;
  holder.solidSlot = 7;
  ReleaseSolidObject(holder);
  Enemy& late = AddEnemy(301, 300, 200);
  MakeEnemySolid(late);
  EXPECT_EQ(late.solidSlot, 7);
  EXPECT_EQ(solidObjectCount, SOLID_OBJECT_CAPACITY);
}

struct EdgeCase {
  const char* what;
  double distance, viewX, speed;
  int expected;
  double viewXAfter;
};

TEST_F(EnemyWorld, WaitAtViewEdgeLetsEnemiesInWithTheScroll) {
  const EdgeCase cases[] = {
      {"16 pixels before the right edge", 0, 400, 1.0, 1, 384 + 24},
      {"still too far", 0, 401, 1.0, 0, 401},
      {"d = 15 waits for the far edge", 15, -399, 1.0, 0, -399},
      {"d = 15 at -400, put just outside the left edge", 15, -400, 1.0, 1, -384 - 24},
      {"scroll stopped", 0, 0, 0.0, 0, 0},
  };
  for (const EdgeCase& c : cases) {
    SCOPED_TRACE(c.what);
    scrollSpeed = c.speed;
    Enemy& e = AddEnemy(200, c.viewX + 384, 100);
    EXPECT_EQ(WaitAtViewEdge(c.distance, 24, e, -1), c.expected);
    EXPECT_DOUBLE_EQ(e.viewX, c.viewXAfter);
    EXPECT_DOUBLE_EQ(e.mapX, e.viewX + 384);
  }
}

TEST_F(EnemyWorld, AlignMountedEnemyOnAFloor) {
  Enemy& e = AddEnemy(200, 300, 200);
  e.angle = 256;
  AlignMountedEnemy(1, e);
  EXPECT_DOUBLE_EQ(e.mapX, 300);
  EXPECT_DOUBLE_EQ(e.mapY, 184);
}

TEST_F(EnemyWorld, TurretFrameFollowsTheAimInsideItsArc) {
  Enemy& e = AddEnemy(200, 300, 200);
  e.angle = 768;  // mounted pointing up
  struct Case {
    double targetX, targetY, aim;
    int16_t frame;
  } cases[] = {{300, 0, 768, 7}, {0, 200, 768 - 255, 0}, {600, 200, 768 + 255 - 1024, 14}};
  for (const Case& c : cases) {
    player.mapX = c.targetX;
    player.mapY = c.targetY;
    e.auxA = c.aim;
    AimTurretSprite(e);
    EXPECT_EQ(e.subtype, c.frame);
  }
}

TEST_F(EnemyWorld, WalkDirectionRespectsTheBlockedSide) {
  Enemy& e = AddEnemy(200, 300, 200);
  e.blockedDir = 1;
  SetWalkDirection(400, e);
  EXPECT_EQ(e.walkDir, 0);
  EXPECT_EQ(e.blockedDir, 1);
  SetWalkDirection(200, e);
  EXPECT_EQ(e.walkDir, -1);
  EXPECT_EQ(e.blockedDir, 0);
}

// A walker keeps turning toward its target while the player is dead; only
// a new target waits for the next life.
TEST_F(EnemyWorld, WalkerTurnGoesOnWhileThePlayerIsDead) {
  Enemy& e = AddEnemy(200, 300, 200);
  player.mapX = 100;  // left of the walker
  e.facing = 3;
  e.facingTarget = 0;  // a turn to the left under way
  deathTimer = 5;
  std::vector<int16_t> facings;
  for (int32_t frame = 0; frame < 12; ++frame) {
    e.frameCount = frame;
    UpdateWalkerFacing(e, 0, 1);
    facings.push_back(e.facing);
  }
  EXPECT_EQ(facings, (std::vector<int16_t>{2, 2, 2, 1, 1, 1, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(e.subtype, 0);
  // Facing left with the player now to its right: no new target while dead.
  player.mapX = 500;
  for (int32_t frame = 12; frame < 18; ++frame) {
    e.frameCount = frame;
    UpdateWalkerFacing(e, 0, 1);
  }
  EXPECT_EQ(e.facing, 0);
  EXPECT_EQ(e.facingTarget, 0);
  deathTimer = 0;
  e.frameCount = 18;
  UpdateWalkerFacing(e, 0, 1);
  EXPECT_EQ(e.facingTarget, 3);
  EXPECT_EQ(e.facing, 1);
}

TEST_F(EnemyWorld, FollowParentPlacesAHigherSlotParentFirst) {
  Enemy& grand = AddEnemy(250, 100, 100);
  Enemy& parent = AddEnemy(240, 0, 0);
  parent.parent = &grand;
  parent.velX = 10;  // its offset from the grandparent
  Enemy& child = AddEnemy(230, 0, 0);
  child.parent = &parent;
  child.velX = 5;
  grand.angle = 256;  // turned a quarter: offsets along x point down
  child.angleOffset = 10;
  EXPECT_EQ(FollowParentEnemy(child), 266);
  EXPECT_NEAR(parent.mapX, 100, 1e-9);
  EXPECT_NEAR(parent.mapY, 110, 1e-9);
  EXPECT_NEAR(child.mapX, 100, 1e-9);
  EXPECT_NEAR(child.mapY, 115, 1e-9);
}

// Every ancestor in a higher slot is placed first, however long the chain; a
// loop of parent links still ends.
TEST_F(EnemyWorld, FollowParentPlacesHigherSlotAncestorsFirstAtAnyDepth) {
  constexpr int DEPTH = 40;
  Enemy* link[DEPTH + 1];
  for (int i = 0; i <= DEPTH; ++i) {
    link[i] = &AddEnemy(int16_t(200 + i), 0, 0);
    link[i]->velX = 1;  // one pixel right of its parent
    if (i > 0) link[i - 1]->parent = link[i];
  }
  link[DEPTH]->mapX = 100;
  link[DEPTH]->mapY = 50;
  FollowParentEnemy(*link[0]);
  EXPECT_NEAR(link[0]->mapX, 100 + DEPTH, 1e-9);
  EXPECT_NEAR(link[0]->mapY, 50, 1e-9);

  link[DEPTH]->parent = link[0];  // a loop back to the lowest slot
  FollowParentEnemy(*link[0]);
  EXPECT_NEAR(link[1]->mapX, link[2]->mapX + 1, 1e-9);
}

// The foot of a one-piece leg lifts on the back half of its stride while the
// walker moves, keeps its lift while the walker stands still, and comes down
// by the lift step per frame once the stride turns forward.
TEST_F(EnemyWorld, WalkerLegKeepsItsLiftWhileTheOwnerStandsStill) {
  Enemy& e = AddEnemy(200, 300, 200);
  EnemyPart& leg = AddPart(e, 0, false);
  leg.state = 2;
  auto step = [&](double move, int16_t workAngle) {
    e.prevMapX = e.mapX;
    e.mapX += move;
    e.velX = 0;  // keep the stride where the test puts it
    leg.workAngle = workAngle;
    AnimateWalkerLeg(e, leg, 5, 8, 1);
  };
  for (int i = 0; i < 5; ++i) step(2.0, 700);
  EXPECT_EQ(leg.footLift, 3);
  for (int i = 0; i < 10; ++i) step(0.0, 700);
  EXPECT_EQ(leg.footLift, 3) << "standing still keeps the lift";
  step(2.0, 300);
  EXPECT_EQ(leg.footLift, 2);
  step(2.0, 300);
  EXPECT_EQ(leg.footLift, 1);
  // A lift step of 0 never lifts.
  EnemyPart& flat = AddPart(e, 1, false);
  for (int i = 0; i < 5; ++i) {
    e.prevMapX = e.mapX;
    e.mapX += 2;
    flat.workAngle = 700;
    AnimateWalkerLeg(e, flat, 5, 8, 0);
  }
  EXPECT_EQ(flat.footLift, 0);
}

}  // namespace

// Every biped leg segment passes its hits to its walker: hit mode 2 and no
// damage of its own, whether it has circles or not (the heavy walker's hip
// has none).
TEST_F(EnemyWorld, EveryBipedLegSegmentPassesItsHitsToTheWalker) {
  struct Case {
    const char* what;
    void (*update)(EnemyPart&);
    int16_t segment;
    bool circles;
  };
  const Case cases[] = {
      {"light hip", UpdateBipedLegPart, 0, true},       {"light knee", UpdateBipedLegPart, 1, true},
      {"light foot", UpdateBipedLegPart, 2, true},      {"heavy hip", UpdateHeavyBipedLegPart, 0, false},
      {"heavy knee", UpdateHeavyBipedLegPart, 1, true}, {"heavy foot", UpdateHeavyBipedLegPart, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    EnemyPart& leg = AddPart(AddEnemy(200, 300, 200), 0, false, 1);
    leg.frame = c.segment;
    c.update(leg);
    ASSERT_EQ(leg.state, 2);
    EXPECT_EQ(leg.hitMode, 2);
    EXPECT_EQ(leg.takesDamage, 0);
    EXPECT_EQ(leg.hitRadius[0] >= 1, c.circles);
  }
}
