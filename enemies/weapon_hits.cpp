/*
 * Ends a shot that is spent on its first hit: state 3 fails IsShotHittingNow, so targets tested
 * later skip it.
 */
#include "enemies/weapon_hits.h"

#include "core/effects.h"

namespace {

constexpr int16_t SPARK_KIND_HIT = 29;
constexpr int16_t SPARK_KIND_INVULNERABLE = 28;

}  // namespace

void SpendShotOnHit(int slot, bool targetVulnerable) {
  if (playerShots.spentOnHit[slot] != 1) return;
  playerShots.state[slot] = 3;
  SpawnEffect(targetVulnerable ? SPARK_KIND_HIT : SPARK_KIND_INVULNERABLE, playerShots.angle[slot], 0, 0,
              playerShots.mapX[slot], playerShots.mapY[slot], 0.0, 1.0);
}
