#pragma once
#include <cstdint>

#include "core/records.h"
// Resets of the game's global pools, tables and sound slots that many test
// fixtures start from.

// The world an enemy fixture starts from: empty pools, shots, effects and
// solid objects, the generator at 1, the default balance, sounds off, the
// first enemy set on NORMAL, no death, clear or auto-pilot, the boss-group
// counters at 0, and an open map of the size given with the camera at its
// top-left (view = map - (384, 192)) scrolling right at 1.0.
void ResetFixtureWorld(int16_t stage, int16_t columns, int16_t rows);

// The balance table at its built-in defaults.
void ResetBalanceTable();
// No sound requested and none cooling down.
void ClearSoundRequests();
// Effects at full volume and every sound slot holding handle, requests
// cleared: a request then registers as for a loaded sound. -1 (a failed load)
// is safe to play; ClearSoundSlots puts the slots back to empty afterwards.
void FillSoundSlots(int handle);
void ClearSoundSlots();

// The small world of the enemy tests: ResetFixtureWorld on an empty map of
// 40 x 20 cells, the ship far away at (700, 40) with its shield empty.
void ResetEnemyWorld(int16_t stage);
// One frame of every enemy band around the ship, then the bullets (the lower
// drawing half first), as the stage frame runs them.
void StepEnemiesAndBullets();
// The ship at a map point, its view point where the fixture world's camera
// (at the map's top-left) puts it: view = map - (384, 192).
void PutShipAt(double mapX, double mapY);
// The enemy record reset, then of kind at a map point in state (2: in play).
Enemy& PutEnemyAt(Enemy& e, int32_t kind, double x, double y, int16_t state = 2);
// Part index of the pool reset, then of kind in play and placed at a map
// point as the only part of owner's front list.
EnemyPart& PutOnlyFrontPart(Enemy& owner, int index, int32_t kind, double x, double y);
// Enemy records, and enemy bullets, of a kind in the pool (in any state).
int CountEnemiesOfKind(int32_t kind);
int CountBulletsOfKind(int32_t kind);
// Player-shot slot (a main shot) at a map point, hitting this frame.
void PutTestMainShot(int slot, double x, double y, int32_t damage, uint8_t spentOnHit = 1);

// The final flash of a death (effect kind 4) as the player sees it: whether
// one was spawned, whether it lies in the top layer (above the bullets) and
// whether it is red (its colour shows from its first update, run here).
struct DeathFlashSeen {
  bool found, onTop, red;
};
DeathFlashSeen LookAtDeathFlash();
