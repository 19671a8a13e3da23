// The enemy dispatcher: what a parent's fate does to its children, its parts
// and a beam fired by one of its parts; the hit rules; the boss group.
#include <gtest/gtest.h>

#include "core/camera.h"
#include "core/game_state.h"
#include "core/map.h"
#include "core/player.h"
#include "core/weapons.h"
#include "enemies/bullets.h"
#include "enemies/enemy_dispatch.h"
#include "enemy_fixture.h"

namespace {

// A stage-1 boulder (kind 32, sub-type 2) that lies off the view: its handler
// sets state 0 at its first update.
constexpr int32_t FINISHES_AT_ONCE = 32;

void MakeFinishAtOnce(Enemy& e) {
  e.kind = FINISHES_AT_ONCE;
  e.subtype = 2;
  e.mapX = -500;
  stageLink = -1;  // no drill car on its way
}

class UpdateOrder : public EnemyWorld {
 protected:
  Enemy* parent = nullptr;
  Enemy* child = nullptr;
  EnemyPart* back = nullptr;
  EnemyPart* front = nullptr;
  EnemyBullet* beam = nullptr;

  void Build(int16_t parentSlot, int16_t childSlot) {
    parent = &AddEnemy(parentSlot, 300, 200);
    parent->inBossGroup = 1;
    bossGroupSize = 2;
    back = &AddPart(*parent, 0, true);
    front = &AddPart(*parent, 0, false);
    front->phase = 100;  // a burning laser
    child = &AddEnemy(childSlot, 320, 200);
    child->parent = parent;
    beam = &enemyBullets[0];
    ResetEnemyBullet(*beam);
    beam->kind = BULLET_KIND_LASER;
    beam->state = 1;
    beam->owner = front;
    beam->counterA = 24;
    UpdateEnemyBullets(0, ENEMY_BULLET_LOW_END);  // the beam's set-up
    ASSERT_EQ(beam->state, 2);
  }

  void Frame() {
    UpdateEnemyBand(player.mapX, player.mapY, 169, enemyBand2End);
    UpdateEnemyBullets(0, ENEMY_BULLET_LOW_END);
  }
};

struct FateCase {
  const char* what;
  int16_t parentState;  // set before the frame; -1: its handler finishes it (state 0)
  int16_t child, parts, beam;
  int16_t gone, destroyed;
};

TEST_F(UpdateOrder, ParentFateReachesChildrenPartsAndBeamInOneFrame) {
  const FateCase cases[] = {
      {"destroyed (3)", 3, 3, 3, 3, 0, 0},
      {"second dying phase (4)", 4, 3, 3, 3, 0, 0},
      {"finished after death (5)", 5, 5, 3, 3, 1, 1},
      {"finished by its handler (0)", -1, 0, 0, 3, 1, 0},
  };
  for (const FateCase& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    Build(200, 201);
    if (c.parentState < 0) MakeFinishAtOnce(*parent);
    else parent->state = c.parentState;
    Frame();
    EXPECT_EQ(child->state, c.child);
    EXPECT_EQ(back->state, c.parts);
    EXPECT_EQ(front->state, c.parts);
    EXPECT_EQ(beam->state, c.beam);
    EXPECT_EQ(bossGroupGone, c.gone);
    EXPECT_EQ(bossGroupDestroyed, c.destroyed);
  }
}

TEST_F(UpdateOrder, FinishedParentIsFreedWithItsPartsAtItsNextUpdate) {
  Build(200, 201);
  MakeFinishAtOnce(*parent);
  Frame();
  EXPECT_EQ(parent->kind, FINISHES_AT_ONCE);  // still there in the frame it finished
  EXPECT_EQ(front->kind, INERT_PART_KIND);
  Frame();
  EXPECT_LT(parent->kind, 0);
  EXPECT_LT(back->kind, 0);
  EXPECT_LT(front->kind, 0);
  EXPECT_LT(child->kind, 0);
  EXPECT_EQ(beam->state, 3) << "a beam whose part is gone fades instead of following a freed record";
  for (int i = 0; i < 20 && beam->kind >= 0; ++i) Frame();
  EXPECT_LT(beam->kind, 0);
}

// A child updated before its parent sees the parent's state 0 one frame later,
// still before the parent's slot is freed; it must leave with the parent and
// never take the fate of a new record in the reused slot.
TEST_F(UpdateOrder, ChildNeverFollowsAReusedParentSlot) {
  for (int16_t childSlot : {int16_t(190), int16_t(201)}) {
    SCOPED_TRACE(childSlot);
    SetUp();
    Build(200, childSlot);
    MakeFinishAtOnce(*parent);
    Frame();
    Frame();  // the parent is freed
    ASSERT_LT(parent->kind, 0);
    Enemy& reused = AddEnemy(200, 500, 100, 5);  // a new record in the old slot, finishing after a death
    (void)reused;
    Frame();
    EXPECT_LT(child->kind, 0);
    EXPECT_NE(child->state, 5);
  }
}

// When its parent finishes, a child still alive (state 1 or 2) ends with it,
// and a child already in its own death (3, 4, or finished after it, 5) plays
// that death out; neither reads the parent's slot again, whatever record
// takes it next.
TEST_F(UpdateOrder, ChildOfAFinishedParentEndsOnlyWhileAlive) {
  struct Case {
    int16_t childState;
    bool ends;
  } cases[] = {{1, true}, {2, true}, {3, false}, {4, false}, {5, false}};
  for (const Case& c : cases)
    for (int16_t childSlot : {int16_t(190), int16_t(201)}) {
      SCOPED_TRACE(testing::Message() << "state " << c.childState << ", slot " << childSlot);
      SetUp();
      Build(200, childSlot);
      child->state = c.childState;
      MakeFinishAtOnce(*parent);
      Frame();
      Frame();  // the parent is freed
      ASSERT_LT(parent->kind, 0);
      AddEnemy(200, 500, 100, 5);  // a new record in the old slot, finishing after a death
      Frame();
      if (c.ends) {
        EXPECT_LT(child->kind, 0);
        continue;
      }
      EXPECT_EQ(child->kind, INERT_ENEMY_KIND);
      EXPECT_EQ(child->state, c.childState);
      EXPECT_EQ(child->parent, nullptr);
    }
}

// An attached bullet skips the common tests in every case; the pass ends it
// with a part that finished, was destroyed or is freed, and leaves one that
// has no part to its own behaviour. Kind 14 has none, so what happens to the
// record is the pass's alone; it lies on the ship, which it never hits.
TEST_F(EnemyWorld, AttachedBulletEndsWithItsPartOnlyWhenItHasOne) {
  struct Case {
    const char* what;
    int owner;  // -1: none; else the part's state, or FREED
    int16_t stateAfter;
  };
  constexpr int FREED = 100, REMOVAL_MARKED = 101;
  const Case cases[] = {
      {"no part", -1, 2},      {"part new", 1, 2},       {"part active", 2, 2},
      {"part finished", 0, 0}, {"part destroyed", 3, 0}, {"part in a later dying phase", 4, 0},
      {"part freed", FREED, 0}, {"part marked for removal", REMOVAL_MARKED, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    player.mapX = 300;
    player.mapY = 200;
    player.hitRadius = 4;
    EnemyBullet& b = enemyBullets[0];
    ResetEnemyBullet(b);
    b.kind = 14;
    b.state = 2;
    b.attached = 1;
    b.mapX = player.mapX;
    b.mapY = player.mapY;
    b.hitRadius[0] = 8;
    b.age = 7;
    const auto shield = player.shieldGauge;
    if (c.owner >= 0) {
      EnemyPart& part = AddPart(AddEnemy(200, 100, 200), 0, false, 2);
      if (c.owner == FREED) FreeEnemyPart(part);
      else if (c.owner == REMOVAL_MARKED) part.kind = -1;
      else part.state = int16_t(c.owner);
      b.owner = &part;
    }
    UpdateEnemyBullets(0, 1);
    EXPECT_EQ(b.state, c.stateAfter);
    EXPECT_EQ(b.age, 7);
    EXPECT_EQ(deathTimer, 0) << "an attached bullet's hits are its behaviour's";
    EXPECT_EQ(player.shieldGauge, shield);
  }
}

TEST_F(EnemyWorld, PartWithoutOwnerIsResetWhenItsEnemyIsFreed) {
  Enemy& e = AddEnemy(200, 300, 200);
  EnemyPart& p = AddPart(e, 3, false);
  p.owner = nullptr;
  e.state = 0;
  UpdateEnemy(e, 200);
  EXPECT_LT(p.kind, 0);
  EXPECT_LT(e.kind, 0);
}

TEST_F(EnemyWorld, FreeSlotCostsNothingAndKeepsStateZero) {
  enemies[180].state = 7;
  enemies[180].kind = -1;
  UpdateEnemy(enemies[180], 180);
  EXPECT_EQ(enemies[180].state, 0);
  EXPECT_LT(enemies[180].kind, 0);
}

// ---- Hits by the player's weapons ----

struct HitCase {
  const char* what;
  double scale;
  uint8_t hitsNow;
  int32_t hp;
  uint8_t specialHitCircles;
  bool expectDamage;
  int16_t shotStateAfter;
};

TEST_F(EnemyWorld, MainShotHitRules) {
  const HitCase cases[] = {
      {"plain hit", 100.0, 1, 100, 0, true, 3},
      {"drawn enlarged", 100.5, 1, 100, 0, false, 2},
      {"slot not dealing damage this frame", 100.0, 0, 100, 0, false, 2},
      {"invulnerable: shot spent, nothing dealt", 100.0, 1, -1, 0, false, 3},
      {"main shots pass special hit circles", 100.0, 1, 100, 1, false, 2},
  };
  for (const HitCase& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    Enemy& e = AddEnemy(200, 300, 200);
    e.scale = c.scale;
    e.hp = c.hp;
    e.specialHitCircles = c.specialHitCircles;
    AddMainShot(4, 300, 200, 30);
    playerShots.hitsNow[4] = c.hitsNow;
    UpdateEnemy(e, 200);
    EXPECT_EQ(e.hp, c.expectDamage ? c.hp - 30 : c.hp);
    EXPECT_EQ(playerShots.state[4], c.shotStateAfter);
  }
}

TEST_F(EnemyWorld, ShieldBurstHitsSpecialHitCirclesThatMainShotsPass) {
  Enemy& e = AddEnemy(200, 300, 200);
  e.specialHitCircles = 1;
  AddMainShot(SHIELD_BREAK_SLOT, 300, 200, 30, 0);
  UpdateEnemy(e, 200);
  EXPECT_EQ(e.hp, 70);
}

TEST_F(EnemyWorld, SlashIsASweptSegmentAndIsNotUsedUp) {
  Enemy& e = AddEnemy(200, 300, 200);
  // Both ends of the slash lie far from the enemy; only the swept segment touches it.
  AddSlash(FIRST_SLASH_SLOT, 100, 200, 500, 200, 40);
  UpdateEnemy(e, 200);
  EXPECT_EQ(e.hp, 60);
  EXPECT_EQ(playerShots.state[FIRST_SLASH_SLOT], 2);
}

TEST_F(EnemyWorld, SecondSlashNeitherDamagesNorScoresAKilledEnemy) {
  Enemy& e = AddEnemy(200, 300, 200);
  e.hp = 30;
  AddSlash(FIRST_SLASH_SLOT, 100, 200, 500, 200, 40);
  AddSlash(FIRST_SLASH_SLOT + 1, 300, 0, 300, 400, 40);
  UpdateEnemy(e, 200);
  EXPECT_EQ(e.state, 3);
  EXPECT_EQ(e.hp, 0);
  EXPECT_EQ(score, 2000);
}

TEST_F(EnemyWorld, PartWithItsOwnHitPointsTakesTheShotsThatTouchIt) {
  struct PartHitCase {
    const char* what;
    bool slash;
    int32_t hp;
    int32_t hpAfter;
    int16_t shotStateAfter;
  } cases[] = {
      {"main shot: dealt and spent", false, 100, 70, 3},
      {"main shot on an invulnerable part: spent, nothing dealt", false, -1, -1, 3},
      {"slash: dealt, not spent", true, 100, 70, 2},
      {"slash on an invulnerable part: passes through", true, -1, -1, 2},
  };
  for (const PartHitCase& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    Enemy& owner = AddEnemy(200, 100, 100);
    EnemyPart& part = AddPart(owner, 0, false);
    part.mapX = 300;
    part.mapY = 200;
    part.hitMode = 2;
    part.hitRadius[0] = 12;
    part.hp = c.hp;
    const int slot = c.slash ? FIRST_SLASH_SLOT : 4;
    if (c.slash) AddSlash(slot, 100, 200, 500, 200, 30);
    else AddMainShot(slot, 300, 200, 30);
    UpdateEnemyPart(part);
    EXPECT_EQ(part.hp, c.hpAfter);
    EXPECT_EQ(owner.hp, 100) << "the part's own hit points take the hit";
    EXPECT_EQ(playerShots.state[slot], c.shotStateAfter);
  }
}

TEST_F(EnemyWorld, NewRecordIsNotHit) {
  Enemy& e = AddEnemy(200, 300, 200, 1);
  AddMainShot(4, 300, 200, 30);
  UpdateEnemy(e, 200);
  EXPECT_EQ(e.hp, 100);
  EXPECT_EQ(playerShots.state[4], 2);
}

// ---- Stage rules ----

TEST_F(EnemyWorld, StageClearWipesBandsTwoToFourOnly) {
  stageCleared = 1;
  Enemy& wiped = AddEnemy(200, 300, 200);
  Enemy& top = AddEnemy(470, 300, 200);
  Enemy& exempt = AddEnemy(201, 300, 200);
  exempt.wipeExempt = 1;
  UpdateEnemy(wiped, 200);
  UpdateEnemy(top, 470);
  UpdateEnemy(exempt, 201);
  EXPECT_EQ(wiped.state, 3);
  EXPECT_EQ(top.state, 2);
  EXPECT_EQ(exempt.state, 2);
}

TEST_F(EnemyWorld, FireCountHoldsWhileThePlayerIsDead) {
  Enemy& e = AddEnemy(200, 300, 200);
  e.fireCount = 40;
  deathTimer = 5;
  UpdateEnemy(e, 200);
  EXPECT_EQ(e.fireCount, 0);
  deathTimer = 0;
  UpdateEnemy(e, 200);
  EXPECT_EQ(e.fireCount, 1);
}

TEST_F(EnemyWorld, GravitySwitchOnStageFive) {
  stageNumber = 5;
  Enemy& e = AddEnemy(200, 300, 200, 1);
  e.kind = 26;
  e.subtype = 2;
  UpdateEnemy(e, 200);
  EXPECT_EQ(gravity, static_cast<double>(-0.24f));
  EXPECT_EQ(e.state, 0);
  UpdateEnemy(e, 200);
  EXPECT_LT(e.kind, 0);
}

TEST_F(EnemyWorld, RemovedOffViewBeyondItsMargin) {
  Enemy& e = AddEnemy(200, -100, 200);
  e.removeMargin = 64;
  UpdateEnemy(e, 200);
  EXPECT_EQ(e.state, 0);
  Enemy& kept = AddEnemy(201, -100, 200);
  kept.removeMargin = -1;
  UpdateEnemy(kept, 201);
  EXPECT_EQ(kept.state, 2);
}

// ---- Boss group ----

struct BossCase {
  const char* what;
  int16_t firstState, secondState;
  int16_t bossFinishedFlag;
  uint8_t cleared;
  int16_t points;
};

TEST_F(EnemyWorld, BossGroupClearsTheStageOnceAllMembersAreCounted) {
  const BossCase cases[] = {
      {"both destroyed", 5, 5, 1, 1, 3},
      {"second leaves", 5, 0, 1, 1, 0},
      {"boss not finished", 5, 5, 0, 0, 3},
  };
  for (const BossCase& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    stageNumber = 2;
    bossGroupSize = 2;
    Enemy& a = AddEnemy(200, 300, 200);
    Enemy& b = AddEnemy(201, 300, 200);
    a.inBossGroup = b.inBossGroup = 1;
    a.state = c.firstState;
    UpdateEnemy(a, 200);
    EXPECT_EQ(stageCleared, 0);
    EXPECT_EQ(bossGroupGone, 1);
    bossFinished = c.bossFinishedFlag;
    if (c.secondState == 0) MakeFinishAtOnce(b);
    stageNumber = c.secondState == 0 ? 1 : 2;
    b.state = c.secondState == 0 ? 2 : c.secondState;
    UpdateEnemy(b, 201);
    EXPECT_EQ(stageCleared, c.cleared);
    EXPECT_EQ(upgradePointsEarned, c.points);
    EXPECT_EQ(bossFinished, 0);
    EXPECT_EQ(autoPilot, c.cleared);
    // The music change that stops the music.
    bool musicStop = false;
    for (int s = 169; s < 269; ++s) musicStop |= enemies[s].kind == 22 && enemies[s].subtype == MUSIC_CHANGE_STOP;
    EXPECT_TRUE(musicStop);
  }
}

TEST_F(EnemyWorld, StageThreeShipLeavesUpward) {
  stageNumber = 3;
  bossGroupSize = 1;
  bossFinished = 1;
  Enemy& a = AddEnemy(200, 300, 200, 5);
  a.inBossGroup = 1;
  UpdateEnemy(a, 200);
  EXPECT_EQ(exitDirection, 768);
}

}  // namespace
