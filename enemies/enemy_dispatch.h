// The per-frame update of every enemy: its kind's handler, then the
// bookkeeping all kinds share (freeing with all parts, the stage-clear wipe,
// removal off view, the parts, drawing, counters, hits by the player's weapons,
// the link to a parent and the boss group that ends a stage).
#pragma once

#include <cstdint>

#include "core/records.h"
#include "core/services.h"  // UpdateEnemy, UpdateEnemyBand (the entry points the stage frame calls)

// Enemies in slots 169..468 (bands 2, 3 and 4) are destroyed by the stage-clear wipe.
constexpr int16_t FIRST_WIPED_SLOT = 169;
constexpr int16_t LAST_WIPED_SLOT = 468;
// The music change the boss group spawns when it is finished, in band 2.
constexpr int32_t MUSIC_CHANGE_SPAWN_CODE = 64 + ENEMY_KIND_MUSIC_CHANGE;
constexpr int16_t MUSIC_CHANGE_STOP = 5;  // its subtype: fade out and stop the music
// Counters of enemies, parts, bullets and missiles wrap at this value.
constexpr int32_t COUNTER_WRAP = 268435455;

// Frees a finished enemy: its solid-object entry, every part of both lists,
// then the record itself.
void FreeEnemyWithParts(Enemy& enemy);
// Unlinks a part from its owner's list and resets it.
void FreeEnemyPart(EnemyPart& part);
