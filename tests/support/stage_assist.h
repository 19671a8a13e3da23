#pragma once
// Test-side help for scripted pilots that must get through whole stages: the
// ship is kept from dying (enemy fire and the cave walls alike) and a running
// scroll is hurried, so that a stage map goes by in a couple of thousand
// frames instead of ten thousand. The scroll's stop at the arena (speed 0)
// is left alone, and below 32 pixels a frame the camera still reads every
// cell it passes (commands, loops, checkpoints, spawns).
//
// The boss rush (stage 7) is all standstills and fights at a set scroll: its
// scroll is left as the rush sets it, and the rush is hurried instead: every
// rush boss fights with at most RUSH_HURRIED_HP hit points once its fight
// has begun (boss 1's in its core), so that the pilot's shots end each fight
// in a few seconds.
//
// Call it from the headless frame hook after a stage frame; in a replay test
// call it at the same point of the recording and of the playback, so that the
// same state gets the same change.

#include "core/camera.h"
#include "core/game_state.h"
#include "core/player.h"
#include "core/records.h"

inline constexpr double HURRIED_SCROLL_SPEED = 16.0;
inline constexpr int32_t RUSH_HURRIED_HP = 960;

inline void CapRushHp(int32_t& hp) {
  if (hp > RUSH_HURRIED_HP) hp = RUSH_HURRIED_HP;
}

inline void HurryBossRush() {
  for (Enemy& e : enemies) {
    if (e.state != 2 || e.kind < 24 || e.kind > 30 || e.kind == 27 || e.phase < 0) continue;
    if (e.kind != 24) {
      if (e.hitMode != 0 && e.subtype < 4) CapRushHp(e.hp);
      continue;
    }
    const int16_t core = e.frontParts[0];
    if (e.phase == 20 && core >= 0 && core < ENEMY_PART_POOL_SIZE && enemyParts[core].kind == 24)
      CapRushHp(enemyParts[core].hp);
  }
}

inline void AssistStageFrame() {
  player.invulnerableFrames = 2;
  if (stageNumber == 7) {
    HurryBossRush();
    return;
  }
  if (scrollSpeed > 0 && scrollSpeed < HURRIED_SCROLL_SPEED) scrollSpeed = HURRIED_SCROLL_SPEED;
}
