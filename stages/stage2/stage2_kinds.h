// What the stage-2 kinds share: their sound slots, the set-up of part hit
// circles, the life steps of simple parts and the random draws they make.
#pragma once

#include <cstdint>

#include "core/records.h"
#include "enemies/kinds_rules.h"  // HitCircle

// Stage sound slots.
constexpr int SOUND_WALL_BLADE = 49;
constexpr int SOUND_GUILLOTINE = 50;
constexpr int SOUND_CEILING_DROP = 51;
constexpr int SOUND_MIDBOSS_DASH = 52;
constexpr int SOUND_BOSS_BITE = 53;
constexpr int SOUND_BOSS_SHOT = 54;
constexpr int SOUND_HAMMER = 55;
constexpr int SOUND_CEILING_LAND = 56;
constexpr int SOUND_WALL_COLLAPSE = 16;
constexpr int SOUND_BOSS_DEATH = 21;

// Stage effect kinds.
constexpr int16_t EFFECT_CHAIN_LINK = 30;
constexpr int16_t EFFECT_WALL_DUST = 31;
constexpr int16_t EFFECT_WALL_DEBRIS = 32;

// Requests a stage sound slot (or a common one outside the enemy sets).
void RequestStageSound(int slot);

// The part's first count circles; the list ends after them.
void SetPartCircles(EnemyPart& part, const HitCircle* circles, int count);
template <int N>
void SetPartCircles(EnemyPart& part, const HitCircle (&circles)[N]) {
  SetPartCircles(part, circles, N);
}

// State 3 ends a part (state 0); true while it runs (state 2).
bool PartRuns(EnemyPart& part);
// A part that only follows: state 3 ends it, state 2 places it on its owner.
void FollowOwnerOrEnd(EnemyPart& part);

// A core of the boss pattern on a mid-boss or the boss: set up closed with
// one circle, placed on its body and turned with it, opening and closing by
// the body's phase; destroyed, it bursts (huge, or small with debris) and
// ends in state 5, then 0.
void RunBodyCore(EnemyPart& part, int32_t openHp, const HitCircle& circle, double drawMargin, bool hugeBurst);

// A fresh draw of the game's generator modulo m.
int32_t RandomBelow(int32_t m);
