// The layout of the stage boss's arms in its back list, by difficulty.
#pragma once

#include <cstdint>

#include "core/records.h"
#include "stages/stage5/stage5_kinds.h"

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

// The body's own motion on a frame of the boss, in two steps that the boss
// runs before and after its claw tips and core (and that the stage pilot
// runs ahead on a copy of the body, as they touch nothing else): the time
// limit and the move along the heading; then the phase's step of speed,
// heading and spin. A leaving body is freed by the boss once off view,
// after the second step. beamCounting: the first beam cannon's count runs
// (Stage5BossBeamCount above 0), and a sweep's spin eases toward a quarter
// of its target.
void CountDownAndMoveStage5Boss(Enemy& e);
void StepStage5BossPhase(Enemy& e, bool beamCounting);
// The first beam cannon's count, which runs down a frame at a time; 0 idle.
int16_t Stage5BossBeamCount(const Enemy& e);
