// The steps that the tests of enemies, parts and missiles against the player's
// weapons share. Each target runs its own pass over the shot slots in its
// update (what counts as a hit and what it damages differ); a slash hits along
// its segment, every other shot with its hit circles.
#pragma once

#include <cstdint>

#include "core/game_math.h"
#include "core/weapons.h"

// A live shot that deals damage this frame.
inline bool IsShotHittingNow(int slot) { return playerShots.state[slot] == 2 && playerShots.hitsNow[slot] == 1; }

// The shot's hit circles, turned by its angle, against a target: hits(x, y,
// radius) is true on a touch. A shot spent on its first hit stops at the first
// circle that touches; any other shot tests all its circles.
template <typename Hits>
bool ShotCirclesHit(int slot, Hits hits) {
  bool hit = false;
  for (int c = 0; c < PLAYER_SHOT_HIT_CIRCLES; ++c) {
    const int16_t radius = playerShots.hitRadius[slot][c];
    if (radius <= 0) break;
    const double along = playerShots.hitOffsetAlong[slot][c];
    const double across = playerShots.hitOffsetAcross[slot][c];
    const double x = RotateOffsetX(playerShots.mapX[slot], along, across, playerShots.angle[slot]);
    const double y = RotateOffsetY(playerShots.mapY[slot], along, across, playerShots.angle[slot]);
    if (hits(x, y, radius)) {
      hit = true;
      if (playerShots.spentOnHit[slot] == 1) break;
    }
  }
  return hit;
}

// A shot spent on its first hit vanishes where it is, with the hit spark, or
// with the spark of an invulnerable target.
void SpendShotOnHit(int slot, bool targetVulnerable);
