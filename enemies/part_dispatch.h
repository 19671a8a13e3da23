// The per-frame update of one enemy part (called by its owner's update), and
// damage and score of parts.
#pragma once

#include <cstdint>

#include "core/records.h"
#include "core/services.h"  // UpdateEnemyPart, DamagePart

// flag 1: score = 200 x max(1, trunc(sqrt(hp))); a negative hp counts as 0.
void SetPartScoreFromHp(EnemyPart& part, int32_t hp, int flag);
