#include "core/camera.h"
#include "core/draw_world.h"
#include "core/game_state.h"
#include "core/hit_test.h"
#include "core/player.h"
#include "core/terrain.h"
#include "core/view.h"
#include "core/weapons.h"
#include "enemies/bullets.h"
#include "enemies/enemy_dispatch.h"
#include "enemies/kind_tables.h"
#include "enemies/weapon_hits.h"

namespace {

// The shield-break burst is active and hurting this frame.
bool ShieldBurstHits(EnemyBullet& b) {
  const int s = SHIELD_BREAK_SLOT;
  return IsShotHittingNow(s) &&
         TestCircleHitsBullet(playerShots.hitRadius[s][0], playerShots.mapX[s], playerShots.mapY[s], b) == 1;
}

bool PlayerHits(EnemyBullet& b) {
  return TestCircleHitsBullet(player.hitRadius, player.mapX + player.hitOffsetX, player.mapY + player.hitOffsetY,
                              b) == 1;
}

bool TouchesTerrain(EnemyBullet& b, double prevX, double prevY) {
  if (CollideWithSolidObjects(b.mapX, b.mapY, prevX, prevY, 4) >= 0) return true;
  return CollideWithTiles(0, b.mapX, b.mapY, prevX, prevY) >= 0;
}

void UpdateBullet(EnemyBullet& b) {
  if (b.kind < 0) {
    b.state = 0;
    return;
  }
  if (b.state == 0) {
    ResetEnemyBullet(b);
    return;
  }
  if (screenLocked == 1) MapFromView(b);
  const double prevX = b.mapX, prevY = b.mapY;
  if (BulletHandler handler = GetBulletHandler(b.kind)) handler(b);
  DrawEnemyBullet(b);
  b.frameCount = (b.frameCount + 1) % COUNTER_WRAP;
  if (b.state != 2) {
    ++b.age;
    return;
  }
  if (b.attached == 1) {
    // A beam ends at once with its part: a part that finished, was destroyed,
    // or was freed or marked for removal (kind below 0, never read further).
    // One without a part is left to its own behaviour.
    const EnemyPart* owner = b.owner;
    if (owner != nullptr && (owner->kind < 0 || owner->state == 0 || owner->state >= 3)) b.state = 0;
    return;
  }
  if (b.harmful == 1 && ShieldBurstHits(b)) {
    b.state = 3;
    return;
  }
  bool hitPlayer = false;
  if (deathTimer == 0 && autoPilot == 0 && b.harmful == 1 && PlayerHits(b)) {
    HitPlayer(0);
    b.state = 3;
    hitPlayer = true;
  }
  if (!hitPlayer && b.terrainMode > 0 && TouchesTerrain(b, prevX, prevY)) {
    b.state = 3;
    return;
  }
  if (b.age >= 4 && IsOffView(b.mapX, b.mapY, b.removeMargin, -1.0)) b.state = 0;
  ++b.age;
}

}  // namespace

void UpdateEnemyBullets(int16_t first, int16_t end) {
  if (first < 0) first = 0;
  if (end > ENEMY_BULLET_POOL_SIZE) end = ENEMY_BULLET_POOL_SIZE;
  for (int16_t slot = first; slot < end; ++slot) UpdateBullet(enemyBullets[slot]);
}
