#pragma once
// The mid-bosses and bosses of a stage followed through their time limits,
// each enemy slot's limit from frame to frame: those met, those destroyed
// before their limit ran out, and those whose limit ran out while they still
// fought (a player's time-out).
#include <cstdint>

#include "core/records.h"

constexpr int FIGHT_TIME_LIMIT_MIN = 1800;  // a boss's or mid-boss's time limit is no shorter

class FightLimits {
 public:
  // What one frame brought.
  struct Step {
    int met = 0;             // fights that came in
    int beaten = 0;          // fights destroyed with time left
    int timedOut = 0;        // fights whose limit ran out while they fought
    int timedOutInView = 0;  // of them, those that came into view while it ran (that could be fought)
    int timedOutFrom = -1;   // the frame the last of those came in
  };

  FightLimits();

  // After stage frame `frame`, from the enemy pool.
  Step Note(int frame);

 private:
  // Each slot's limit as last seen, and the frame it was first seen running.
  int32_t kind_[ENEMY_POOL_SIZE];
  int32_t left_[ENEMY_POOL_SIZE];
  int from_[ENEMY_POOL_SIZE];
  int32_t first_[ENEMY_POOL_SIZE];  // as first seen: a fight's is long, other enemies count down less
  bool seen_[ENEMY_POOL_SIZE];      // the enemy came into view while its limit ran
  int16_t state_[ENEMY_POOL_SIZE];
};
