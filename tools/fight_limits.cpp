/*
 * Follows long time limits in the global enemy pool by comparing each slot with its state after
 * the previous call. Note reports only what changed in that frame, so the caller adds up the steps
 * and must call it once per stage frame, in order.
 */
#include "tools/fight_limits.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "core/game_state.h"

FightLimits::FightLimits() {
  std::fill(std::begin(kind_), std::end(kind_), -1);
  std::fill(std::begin(left_), std::end(left_), 0);
  std::fill(std::begin(from_), std::end(from_), 0);
  std::fill(std::begin(first_), std::end(first_), 0);
  std::fill(std::begin(seen_), std::end(seen_), false);
  std::fill(std::begin(state_), std::end(state_), int16_t{0});
}

FightLimits::Step FightLimits::Note(int frame) {
  Step step;
  for (int i = 0; i < ENEMY_POOL_SIZE; ++i) {
    const Enemy& e = enemies[i];
    const bool same = e.kind >= 0 && e.kind == kind_[i];
    const bool fight = same && left_[i] > 0 && first_[i] >= FIGHT_TIME_LIMIT_MIN;
    // The limit was still above zero a frame ago, so a time-out is reported once, on the frame it
    // reaches zero.
    if (fight && e.timeLimit <= 0 && e.state == 2) {
      step.timedOut += 1;
      // One that never came into view could not be fought.
      if (seen_[i]) {
        step.timedOutInView += 1;
        step.timedOutFrom = from_[i];
      }
    }
    if (fight && state_[i] == 2 && (e.state == 3 || e.state == 5)) step.beaten += 1;
    // A new kind or a spent limit starts the slot afresh, so the same enemy given a second long
    // limit counts as met again.
    if (!same || left_[i] <= 0) {
      from_[i] = frame;
      first_[i] = e.timeLimit;
      seen_[i] = false;
      if (e.kind >= 0 && e.timeLimit >= FIGHT_TIME_LIMIT_MIN) step.met += 1;
    }
    seen_[i] = seen_[i] || (std::abs(e.viewX) < 384 && std::abs(e.viewY) < 192);
    kind_[i] = e.kind;
    left_[i] = e.timeLimit;
    state_[i] = e.state;
  }
  return step;
}
