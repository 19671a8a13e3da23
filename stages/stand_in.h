// Stand-ins for the stage kinds whose stage is not built yet: each finishes
// itself at its first update, so that a map that places one does not hang.
// A stage boss joins the boss group and counts as beaten at once, which
// clears the stage as a won boss fight does (VICTORY, upgrade points).
#pragma once

#include "core/game_state.h"
#include "core/records.h"

inline void FinishStandInEnemy(Enemy& enemy) { enemy.state = 0; }

// First update: destroyed (state 5, counted by the dispatcher); the next
// one ends it. It never leaves by the view's edge, which would count it as
// gone rather than destroyed.
inline void FinishStandInBoss(Enemy& enemy) {
  if (enemy.state == 5) {
    enemy.state = 0;
    return;
  }
  enemy.inBossGroup = 1;
  enemy.removeMargin = -1.0;
  bossFinished = 1;
  enemy.state = 5;
}

inline void FinishStandInPart(EnemyPart& part) { part.state = 0; }

inline void FinishStandInBullet(EnemyBullet& bullet) { bullet.state = 0; }
