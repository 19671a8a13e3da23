// The per-frame update of one enemy part (called by its owner's update), and
// damage and score of parts.
#pragma once

#include <cstdint>

#include "core/records.h"
#include "core/services.h"  // UpdateEnemyPart

// Ignores amounts of 0 or less; a kill sets state 3 and scores the part.
void DamagePart(int32_t amount, EnemyPart& part);
// flag 1: score = 200 x max(1, trunc(sqrt(hp))); a negative hp counts as 0.
void SetPartScoreFromHp(EnemyPart& part, int32_t hp, int flag);
