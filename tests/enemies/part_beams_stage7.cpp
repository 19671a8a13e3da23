// Stage 7's rows of the part-beam table.
#include "core/balance.h"
#include "enemies/bullets.h"
#include "part_beams.h"
#include "stages/stage7/stage7.h"

std::vector<FiringPart> Stage7FiringParts() {
  return {
      {"stage 7 boss 2 form N beam cannon", 7, 0, STAGE7_PART_BOSS2_N, 2, ArmAtPhase(StretchPeriodOnEasy(130)),
       {{BULLET_KIND_LASER, true, 15.0}, {BULLET_KIND_LASER, true, 15.0}}},
      {"stage 7 docking bay's laser turret", 7, 0, STAGE7_PART_BOSS2, 10,
       [](Enemy& owner, EnemyPart&) { owner.phase = 1; },  // the fighter readies its turret
       {{STAGE7_BULLET_LASER, true, 15.0}}},
  };
}
