// Boss 1, the fortress: the kind-24 Enemy's set-up and fight (its end and the
// hand-over are the rush's, stages/stage7/rush.cpp).
#pragma once

#include "core/records.h"

// Front-list slots of the fortress that other kinds look at.
constexpr int FORTRESS_CORE = 0;
constexpr int FORTRESS_ARMOUR = 1;
constexpr int FORTRESS_UPPER_HATCH = 2;
constexpr int FORTRESS_LOWER_HATCH = 3;
constexpr int FORTRESS_RING = 10;
// Back-list slots of the arms: roots and hands.
constexpr int FORTRESS_UPPER_ROOT = 0;
constexpr int FORTRESS_UPPER_HAND = 5;
constexpr int FORTRESS_LOWER_ROOT = 8;
constexpr int FORTRESS_LOWER_HAND = 13;

constexpr int16_t FORTRESS_OPENING = 0;
constexpr int16_t FORTRESS_QUIET = 19;
constexpr int16_t FORTRESS_ARMOUR_BROKEN = 1;
constexpr int16_t FORTRESS_FIGHTING = 20;
constexpr int16_t FORTRESS_TIMED_OUT = 100;

void SetUpFortress(Enemy& boss);
void RunFortress(Enemy& boss);
