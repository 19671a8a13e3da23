// Stand-ins for the stage kinds whose stage is not built yet: each finishes
// itself at its first update, so that a map that places one does not hang.
// A stage boss joins the boss group and leaves at once, which clears the stage.
#pragma once

#include "core/game_state.h"
#include "core/records.h"

inline void FinishStandInEnemy(Enemy& enemy) { enemy.state = 0; }

inline void FinishStandInBoss(Enemy& enemy) {
  enemy.inBossGroup = 1;
  bossFinished = 1;
  enemy.state = 0;
}

inline void FinishStandInPart(EnemyPart& part) { part.state = 0; }

inline void FinishStandInBullet(EnemyBullet& bullet) { bullet.state = 0; }
