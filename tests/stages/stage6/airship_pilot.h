#pragma once
// How a scripted pilot fights the stage-6 airship: level with its core, a
// good way to its left, shooting while the bay doors are open, and flitting
// through the core whenever the gauge allows (the slash passes the doors).
#include <cmath>

#include "core/game_state.h"
#include "core/input.h"
#include "core/player.h"
#include "core/records.h"
#include "platform/platform.h"
#include "support/stage_run.h"

// The fighting airship, or none.
inline const Enemy* FightingAirship() {
  if (stageNumber != 6) return nullptr;
  for (const Enemy& e : enemies)
    if (e.kind == 24 && e.subtype != 4 && e.state == 2 && e.phase >= 0) return &e;
  return nullptr;
}

// Where to wait: left of the core, just below the open doors' lowest circles.
inline bool AirshipAimPoint(double& x, double& y) {
  if (const Enemy* ship = FightingAirship()) {
    const Enemy& e = *ship;
    if (e.backPartCount <= 9 || e.backParts[9] < 0 || e.backParts[9] >= ENEMY_PART_POOL_SIZE) return false;
    const EnemyPart& core = enemyParts[e.backParts[9]];
    x = core.viewX - 240;
    y = core.viewY + 30;
    if (x < -340) x = -340;
    if (y < -170) y = -170;
    if (y > 170) y = 170;
    return true;
  }
  return false;
}

// Sets the keys for the next frame while the airship fights; false when there is none.
inline bool FlyAgainstAirship() {
  double x = 0, y = 0;
  if (!AirshipAimPoint(x, y)) return false;
  const double tx = x + 420, ty = y - 30;  // the flit's end, beyond the core
  if (player.aiming == 1) {
    const bool there = std::fabs(player.cursorX - tx) < 24 && std::fabs(player.cursorY - ty) < 24;
    SetHeadlessKeyState(keyFlit, !there);
    HoldKeysToward(player.cursorX, player.cursorY, tx, ty, 8, 8);
    return true;
  }
  const bool placed = std::fabs(player.viewX - x) < 40 && std::fabs(player.viewY - y) < 40;
  // The first flit waits until the bay has opened once (its orbs are part of the fight).
  if (placed && player.flitGauge > 3000 && stageFrame % 2 == 0 && FightingAirship()->frameCount > 900) {
    SetHeadlessKeyState(keyFlit, true);
    return true;
  }
  SetHeadlessKeyState(keyShot, true);
  HoldKeysToward(player.viewX, player.viewY, x, y, 8, 8);
  return true;
}
