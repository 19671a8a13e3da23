// The falling maze's map file: its path by difficulty and the decoding of a
// cell into the enemy it places.
#pragma once

#include <cstdint>
#include <string>

#include "core/map.h"

// "_e" EASY, "_n" NORMAL, "_h" HARD, "_i" INSANE and ULTRA.
std::string MazeMapPath(int16_t onDifficulty);

struct MazeCell {
  int32_t baseCode = 0;  // as SplitSpawnCode gives it (208 for band 5)
  int32_t kind = 0;
  int32_t direction = 0;
  int16_t subtype = 0;
};

// The enemy a cell places (layer 1 the spawn code + 1, layer 2 the direction,
// layer 3 the sub-type); false for an empty cell, an undecodable one or a kind
// no handler runs.
bool DecodeMazeCell(const MapFile& file, int32_t column, int32_t row, MazeCell& cell);
