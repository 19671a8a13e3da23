// Wall blocks share enemy kind 24 with the boss: subtype 0 is the boss, 1-12
// the blocks (their sprite frame), 13 a block's facing piece.
#pragma once

#include <cstdint>

#include "core/records.h"

constexpr int16_t WALL_FACING_PIECE = 13;

// The wall blocks and their facing pieces (subtype 1-13 of kind 24).
void UpdateStage2WallBlock(Enemy& enemy);
