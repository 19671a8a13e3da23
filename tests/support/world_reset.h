#pragma once
// Resets of the game's global pools, tables and sound slots that many test
// fixtures start from.

#include <cstdint>

// The world the enemy tests start from: empty pools, effects and shots, the
// generator seeded, the default balance table, the stage's number with the
// first enemy set on NORMAL, no boss group, the camera at the map's top-left
// (view = map - (384, 192)), an empty 40 x 20 map and the ship at (700, 40).
void ResetEnemyWorld(int16_t stage);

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
