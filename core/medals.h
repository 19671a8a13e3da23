#pragma once
#include <cstdint>

// Medals: pick-ups released by medal blocks; they stay fixed on the map and
// fill the shield when collected.

constexpr int MEDAL_POOL_SIZE = 32;

struct Medal {
  std::int16_t kind = 0;          // 0 or 1: image row; both fill the shield
  std::int32_t state = 0;         // 0 free, 1 new, 2 live
  std::int32_t age = 0;           // updates since it went live, mod 0xFFFF
  double viewX = 0, viewY = 0;    // derived from the map position every update
  double mapX = 0, mapY = 0;      // a medal never moves on the map
  std::int16_t pickupRadius = 0;  // added to the ship's hit radius
  std::int32_t width = 0;         // 3 x width: off-view removal margin; width: draw margin
  std::int32_t height = 0;
};

extern Medal medals[MEDAL_POOL_SIZE];

// Every slot back to zero (stage reset).
void ResetAllMedals();
// Takes the first free slot; with all slots in use the medal is lost.
void SpawnMedal(std::int16_t kind, double x, double y);
// One update of a slot; the caller draws it afterwards.
void UpdateMedal(std::int16_t slot);
