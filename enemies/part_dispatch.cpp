#include "enemies/part_dispatch.h"

#include <cmath>

#include "core/camera.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/hit_test.h"
#include "core/sound.h"
#include "core/view.h"
#include "core/weapons.h"
#include "enemies/enemy_dispatch.h"
#include "enemies/kind_tables.h"
#include "enemies/weapon_hits.h"

namespace {

constexpr int16_t PART_HIT_SOUND_SLOT = 17;

// Hits by the player's weapons on a part with its own hit points. Parts whose
// hits count for the owner are tested by the owner's update.
void TestPlayerWeaponHits(EnemyPart& part, const Enemy& owner) {
  if (part.state != 2 || part.hitMode < 2 || part.placed == 0 || owner.scale != 100.0 ||
      (owner.solid && owner.specialHitCircles != 1) || part.takesDamage < 1)
    return;
  for (int slot = 0; slot < PLAYER_SHOT_COUNT; ++slot) {
    if (part.state != 2) return;  // destroyed by an earlier slot: no further hits, sparks or score
    if (!IsShotHittingNow(slot)) continue;
    if (IsSlashSlot(slot)) {
      double x = playerShots.originX[slot];
      double y = playerShots.originY[slot];
      if (TestSegmentHitsPart(x, y, playerShots.hitRadius[slot][0], playerShots.mapX[slot],
                              playerShots.mapY[slot], part) < -1 ||
          part.hp < 0)
        continue;
      SpawnSlashHitSpark(int16_t(slot), x, y);
      DamagePart(playerShots.damage[slot], part);
      continue;
    }
    if (slot < SHIELD_BREAK_SLOT && owner.specialHitCircles == 1) continue;
    const bool hit = ShotCirclesHit(slot, [&part](double x, double y, int16_t radius) {
      double hitX = 0, hitY = 0;
      int16_t hitRadius = 0;
      return TestCircleHitsPart(radius, hitX, hitY, hitRadius, x, y, part) >= -1;
    });
    if (!hit) continue;
    SpendShotOnHit(slot, part.hp >= 0);
    if (part.hp >= 0) DamagePart(playerShots.damage[slot], part);
  }
}

}  // namespace

void UpdateEnemyPart(EnemyPart& part) {
  if (part.kind < 0) {
    // How a handler removes a single part: it sets the part's kind below 0.
    part.state = 0;
    FreeEnemyPart(part);
    return;
  }
  if (part.state == 0) return;  // inert in its owner's list until the owner is freed
  Enemy* owner = part.owner;
  if (owner == nullptr) {
    // Creation always sets the owner; a part without one has nothing to follow
    // and no list that would free it, so it is freed here.
    ResetEnemyPart(part);
    return;
  }
  if (owner->state == 1 && part.state == 2) return;  // the owner's set-up frame

  if (screenLocked == 1) {
    part.mapX = ConvertX(CONVERT_VIEW_TO_MAP, part.viewX);
    part.mapY = ConvertY(CONVERT_VIEW_TO_MAP, part.viewY);
  }
  part.prevMapX = part.mapX;
  part.prevMapY = part.mapY;

  if (PartHandler handler = GetPartHandler(part.kind)) handler(part);

  part.frameCount = (part.frameCount + 1) % COUNTER_WRAP;
  part.recoil = StepToward(part.recoil, 0.5, 0.0);
  if (part.fireCount < 0) ++part.fireCount;  // a delay before the counter starts
  else part.fireCount = (part.fireCount + 1) % COUNTER_WRAP;
  if (part.fireCooldown > 0) --part.fireCooldown;
  if (owner->flash > 128) part.flash = owner->flash;
  if (deathTimer != 0) part.fireCount = 0;

  TestPlayerWeaponHits(part, *owner);

  const EnemyPart* parent = part.parentPart;
  if (part.state != 0 && (owner->state == 0 || (parent != nullptr && parent->state == 0))) part.state = 0;
  if ((part.state == 1 || part.state == 2) && (owner->state >= 3 || (parent != nullptr && parent->state >= 3)))
    part.state = 3;
}

void DamagePart(int32_t amount, EnemyPart& part) {
  if (amount <= 0) return;
  part.hp -= amount;
  RequestSound(part.hitSoundType, PART_HIT_SOUND_SLOT);
  if (part.hp <= 0) {
    part.state = 3;
    part.hp = 0;
    AddScore(part.score);
  } else if (part.flash < 128) {
    part.flash = 128;
  }
}

void SetPartScoreFromHp(EnemyPart& part, int32_t hp, int flag) {
  if (flag != 1) return;
  // A negative HP (an invulnerable part) scores as HP 0 instead of taking the root of it.
  int32_t root = hp > 0 ? int32_t(std::sqrt(double(hp))) : 0;
  int32_t tenths = root * 10;
  if (tenths < 10) tenths = 10;
  part.score = tenths / 10 * 200;
}
