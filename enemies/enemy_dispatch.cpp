/*
 * Takes each enemy of a slot range through one pass in a fixed order: the handler moves it, the
 * wipe and off-view tests may end it, its parts and drawing follow, and weapon hits, parent and
 * boss group come last so that they see the state the pass ends with. State steers all of this: 0
 * means finished, 2 active, 3 and above dying or destroyed. A finished record is freed on its next
 * pass rather than at once, which gives children and the boss count time to notice it.
 */
#include "enemies/enemy_dispatch.h"

#include "core/camera.h"
#include "core/draw_world.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/hit_test.h"
#include "core/map.h"
#include "core/player.h"
#include "core/spawn.h"
#include "core/terrain.h"
#include "core/view.h"
#include "core/weapons.h"
#include "enemies/kind_tables.h"
#include "enemies/solid_objects.h"
#include "enemies/weapon_hits.h"

namespace {

constexpr int16_t STAGE_GRAVITY_SWITCH = 5;
constexpr int32_t KIND_GRAVITY_SWITCH = 26;
constexpr int16_t SUBTYPE_GRAVITY_SWITCH = 2;
// The single-precision -0.24 widened to double, as the gravity generator leaves it.
constexpr double REVERSED_GRAVITY = static_cast<double>(-0.24f);

// The counts bound loops over fixed arrays, so a count outside 0 to ENEMY_PART_LIST_SIZE must not
// get through.
int16_t ClampListCount(int16_t count) {
  if (count < 0) return 0;
  return count > ENEMY_PART_LIST_SIZE ? int16_t(ENEMY_PART_LIST_SIZE) : count;
}

void UpdatePartList(const int16_t* list, const int16_t& count) {
  // The count is read on every pass: a handler may attach parts while its list runs.
  for (int i = 0; i < ClampListCount(count); ++i) {
    // Freed parts leave -1 in the list, so gaps are normal and are skipped.
    int16_t index = list[i];
    if (index >= 0 && index < ENEMY_PART_POOL_SIZE) UpdateEnemyPart(enemyParts[index]);
  }
}

void RunEnemyHandler(Enemy& enemy) {
  // Caught before the kind table is asked: the switch acts on its first pass and ends, while the
  // reversed gravity stays in force after it.
  if (stageNumber == STAGE_GRAVITY_SWITCH && enemy.kind == KIND_GRAVITY_SWITCH &&
      enemy.subtype == SUBTYPE_GRAVITY_SWITCH) {
    gravity = REVERSED_GRAVITY;
    enemy.state = 0;
    return;
  }
  if (EnemyHandler handler = GetEnemyHandler(enemy.kind)) handler(enemy);
}

// Hits by the player's weapons on an active enemy drawn at its natural size.
void TestPlayerWeaponHits(Enemy& enemy) {
  // A solid enemy can be hit here only if it has special hit circles, and an enemy drawn at any
  // other scale than exactly 100 not at all.
  if (enemy.state != 2 || (enemy.solid && enemy.specialHitCircles != 1) || enemy.scale != 100.0) return;
  for (int slot = 0; slot < PLAYER_SHOT_COUNT; ++slot) {
    if (enemy.state != 2) return;  // a kill by an earlier slot ends the testing
    if (!IsShotHittingNow(slot)) continue;
    if (IsSlashSlot(slot)) {
      double x = playerShots.originX[slot];
      double y = playerShots.originY[slot];
      // The slash is a segment from its origin to its map position. Results below -1 are misses,
      // while -1 already counts as a hit. Unlike a shot, a slash is not spent by hitting.
      if (TestSegmentHitsEnemy(x, y, playerShots.hitRadius[slot][0], enemy, playerShots.mapX[slot],
                               playerShots.mapY[slot]) < -1)
        continue;
      if (enemy.hp >= 0) SpawnSlashHitSpark(int16_t(slot), x, y);
      DamageEnemy(playerShots.damage[slot], enemy);
      continue;
    }
    // With special hit circles the ordinary shots pass through; slashes and the slots from
    // SHIELD_BREAK_SLOT up still hit.
    if (slot < SHIELD_BREAK_SLOT && enemy.specialHitCircles == 1) continue;
    const bool hit = ShotCirclesHit(slot, [&enemy](double x, double y, int16_t radius) {
      int part = -1;
      double hitX = 0, hitY = 0;
      int16_t hitRadius = 0;
      return TestCircleHitsEnemy(0, radius, part, 1, hitX, hitY, hitRadius, x, y, enemy) >= -1;
    });
    if (!hit) continue;
    // Must come before DamageEnemy, since it is told whether hp was still at 0 or more before this
    // hit.
    SpendShotOnHit(slot, enemy.hp >= 0);
    DamageEnemy(playerShots.damage[slot], enemy);
  }
}

// A child follows its parent's fate. A parent that finished (state 0) or was
// already freed lets go of the child, so that the child never follows whatever
// record reuses the parent's slot later: a child still alive leaves with it, a
// child already dying plays its own death out.
void FollowParentFate(Enemy& enemy) {
  const Enemy* parent = enemy.parent;
  if (parent == nullptr || enemy.state == 0) return;
  if (parent->kind < 0 || parent->state == 0) {
    if (enemy.state == 1 || enemy.state == 2) enemy.state = 0;
    enemy.parent = nullptr;
    return;
  }
  // State 5 is passed on even to a child that is already dying, whereas 3 and 4 only start the
  // death of a child that is still alive.
  if (parent->state == 5) enemy.state = 5;
  else if ((enemy.state == 1 || enemy.state == 2) && (parent->state == 3 || parent->state == 4))
    enemy.state = 3;
}

void SpawnMusicStop() {
  SpawnEnemy(0, MUSIC_CHANGE_SPAWN_CODE, 0, nullptr, 0, 0, MUSIC_CHANGE_STOP, 0.0, 0.0);
}

// Counts a boss-group member once, when it is destroyed (state 5 or more) or gone (0).
void CountBossGroupMember(Enemy& enemy) {
  if (enemy.inBossGroup == 0 || (enemy.state < 5 && enemy.state != 0)) return;
  // Clearing the mark makes the count happen once, although this runs on each pass while the
  // member is dying.
  enemy.inBossGroup = 0;
  ++bossGroupGone;
  if (enemy.state >= 5) ++bossGroupDestroyed;
  if (bossGroupGone < bossGroupSize) return;
  // Points need the whole group destroyed: with three members, one that merely left the view gives
  // 3 gone but 2 destroyed, and so 0 points.
  int16_t points = bossGroupDestroyed >= bossGroupSize ? 3 : 0;
  bossBeatenInTime = points;
  upgradePointsEarned = points;
  if (bossGroupSize > 0 && bossGroupGone == bossGroupSize && bossFinished == 1 && stageCleared == 0) {
    stageCleared = 1;
    exitDirection = stageNumber == 3 ? 768 : 0;
    player.velX = 0.0;
    player.velY = 0.0;
    // From here on autoPilot also switches off the contact test in UpdateEnemyBand.
    autoPilot = 1;
  }
  bossFinished = 0;
  SpawnMusicStop();
}

}  // namespace

void FreeEnemyPart(EnemyPart& part) {
  if (Enemy* owner = part.owner) {
    int16_t* list = part.inBackList == 1 ? owner->backParts : owner->frontParts;
    // The entry is blanked rather than closed up, so the listSlot of the other parts stays right
    // and a loop over the list can go on. It needs owner and listSlot, so it comes before the
    // reset.
    if (part.listSlot >= 0 && part.listSlot < ENEMY_PART_LIST_SIZE) list[part.listSlot] = -1;
  }
  ResetEnemyPart(part);
}

void FreeEnemyWithParts(Enemy& enemy) {
  ReleaseSolidObject(enemy);
  const int16_t* lists[2] = {enemy.backParts, enemy.frontParts};
  const int16_t counts[2] = {ClampListCount(enemy.backPartCount), ClampListCount(enemy.frontPartCount)};
  for (int l = 0; l < 2; ++l) {
    for (int i = 0; i < counts[l]; ++i) {
      int16_t index = lists[l][i];
      if (index >= 0 && index < ENEMY_PART_POOL_SIZE) FreeEnemyPart(enemyParts[index]);
    }
  }
  ResetEnemy(enemy);
}

void UpdateEnemyBand(double playerMapX, double playerMapY, int16_t first, int16_t end) {
  if (first < 0) first = 0;
  if (end > ENEMY_POOL_SIZE) end = ENEMY_POOL_SIZE;
  for (int16_t slot = first; slot < end; ++slot) {
    // Contact is tested before the enemy moves in this pass.
    if (deathTimer == 0 && autoPilot == 0) CheckPlayerContact(enemies[slot], playerMapX, playerMapY);
    UpdateEnemy(enemies[slot], slot);
  }
}

void UpdateEnemy(Enemy& enemy, int16_t slot) {
  if (enemy.kind < 0) {
    enemy.state = 0;
    return;
  }
  if (enemy.state == 0) {
    FreeEnemyWithParts(enemy);
    return;
  }
  enemy.frameAccum = 0.0;
  if (enemy.state == 3) {
    // A facing caught between sides settles for the death.
    bool left = enemy.facing <= 1;
    enemy.facing = left ? 0 : 3;
    enemy.facing6 = left ? 0 : 5;
  }
  // On a locked screen the view position leads. The map position is renewed before it is saved as
  // the previous one, so the handler's terrain tests start from the right place.
  if (screenLocked == 1) {
    enemy.mapX = ConvertX(CONVERT_VIEW_TO_MAP, enemy.viewX);
    enemy.mapY = ConvertY(CONVERT_VIEW_TO_MAP, enemy.viewY);
  }
  enemy.prevMapX = enemy.mapX;
  enemy.prevMapY = enemy.mapY;

  RunEnemyHandler(enemy);

  if (enemy.state == 2 && enemy.wipeExempt == 0 && enemy.solid == 0 && slot >= FIRST_WIPED_SLOT &&
      slot <= LAST_WIPED_SLOT && stageCleared == 1)
    enemy.state = 3;
  // Wall contacts found in this pass move to the prev fields for the next one, and the current
  // flags start empty again.
  enemy.prevWallLeft = enemy.wallLeft;
  enemy.prevWallRight = enemy.wallRight;
  enemy.wallLeft = 0;
  enemy.wallRight = 0;
  // Parts and drawing still run for an enemy ended here; the freeing waits for the next pass.
  // State 1 is exempt, so a record not yet set up may wait far off view.
  if (enemy.state >= 2 && IsOffView(enemy.mapX, enemy.mapY + enemy.yOffset, enemy.removeMargin, -1.0))
    enemy.state = 0;

  // Parts run after the handler, so they follow the owner's new position.
  UpdatePartList(enemy.backParts, enemy.backPartCount);
  UpdatePartList(enemy.frontParts, enemy.frontPartCount);
  DrawEnemy(enemy);

  enemy.frameCount = (enemy.frameCount + 1) % COUNTER_WRAP;
  enemy.fireCount = (enemy.fireCount + 1) % COUNTER_WRAP;
  if (enemy.fireCooldown > 0) --enemy.fireCooldown;
  // While deathTimer runs the fire count is held at 0, so firing patterns start afresh afterwards.
  if (deathTimer != 0) enemy.fireCount = 0;

  TestPlayerWeaponHits(enemy);
  FollowParentFate(enemy);
  CountBossGroupMember(enemy);
}
