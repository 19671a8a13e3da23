// The layout of the stage boss's arms in its back list, by difficulty.
#pragma once

#include <cstdint>

struct BossArmLayout {
  int links = 6;  // links after each root: 6 below HARD, 10 from HARD on
  int tips = 3;   // claw tips per arm
  // First list slot of an arm's claw tips (side 0 the first arm); its
  // knuckles follow them.
  int FirstTipSlot(int side) const { return 2 * links + 2 + side * 2 * tips; }
  int FirstCannonSlot() const { return 2 * links + 2 + 4 * tips; }
  // The lost-tip code once every tip of both arms is destroyed: 33 or 55.
  int AllLostCode() const { return tips * 11; }
};

BossArmLayout GetBossArmLayout(int16_t onDifficulty);
