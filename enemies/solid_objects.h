// Registering enemies in the solid-object table (core/terrain.h holds the
// table itself, since the terrain tests read it): enemies that act as terrain
// for the ship, walkers, shots and bullets.
#pragma once

#include "core/records.h"
#include "core/terrain.h"  // solidObjects, solidObjectCount, ResetSolidObjects

// Takes the first free entry; the enemy becomes invulnerable. A full table
// finishes the enemy instead (state 0).
void MakeEnemySolid(Enemy& enemy);
// Frees the enemy's entry when it holds one (its freeing).
void ReleaseSolidObject(Enemy& enemy);
