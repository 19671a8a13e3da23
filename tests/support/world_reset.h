#pragma once
// Resets of the game's global pools, tables and sound slots that many test
// fixtures start from.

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
