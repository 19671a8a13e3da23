#pragma once
// Resets of the game's global pools, tables and sound slots that many test
// fixtures start from.

#include <cstdint>

// Empty enemy, part, bullet and missile pools, the band marks at their starts.
void ResetEnemyPools();
// The balance table at its built-in defaults.
void ResetBalanceTable();
// No sound requested and none cooling down.
void ClearSoundRequests();
// Effects at full volume and every sound slot holding handle, requests
// cleared: a request then registers as for a loaded sound. -1 (a failed load)
// is safe to play; ClearSoundSlots puts the slots back to empty afterwards.
void FillSoundSlots(int handle);
void ClearSoundSlots();

// The small world of the enemy tests: empty pools, shots and effects, the
// generator seeded with 1, the stage's number on NORMAL with the first enemy
// set, an empty map of 40 x 20 cells with the camera at its top-left (view =
// map - (384, 192)), the ship far away, sounds off.
void ResetEnemyWorld(int16_t stage);
// Player-shot slot (a main shot) at a map point, hitting this frame.
void PutTestMainShot(int slot, double x, double y, int32_t damage, uint8_t spentOnHit = 1);
