// The parts that fire beams, as rows of one table: each names the part, the
// stage and enemy set it fires in, how to bring it into its firing sequence
// and the beams it makes there.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/records.h"

struct MadeBeam {
  int32_t kind;
  bool fixed;  // at the map point (40, 0), else at the part (its y plus its offset)
  double speed;
};

struct FiringPart {
  const char* what;
  int16_t stage;
  int16_t enemySet;
  int16_t partKind;
  int16_t subtype;  // the part's starting frame
  // After the set-up frame: whatever brings the part into its firing sequence.
  std::function<void(Enemy& owner, EnemyPart& part)> arm;
  std::vector<MadeBeam> beams;  // in the order the part makes them
};

// The part's phase set to a value at which its sequence runs.
std::function<void(Enemy&, EnemyPart&)> ArmAtPhase(int32_t value);

// Stage 7's firing parts (its kinds' header cannot share a file with stage 6's).
std::vector<FiringPart> Stage7FiringParts();
