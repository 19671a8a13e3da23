// What the stage-2 kinds share: the kinds themselves, their sound slots, the set-up of part hit
// circles, the life steps of simple parts and the random draws they make.
#pragma once

#include <cstdint>

#include "core/records.h"
#include "enemies/kinds_rules.h"  // HitCircle

// Stage 2's own enemy, part and bullet kinds.
constexpr int32_t STAGE2_ENEMY_BOSS = 24;  // sub-type 0; 1-13 the wall blocks and their facing pieces
constexpr int32_t STAGE2_ENEMY_HANGING_CEILING = 25;
constexpr int32_t STAGE2_ENEMY_MIDBOSS = 26;  // sub-type 0 the hub, 4 a pod it launches
constexpr int32_t STAGE2_ENEMY_HAMMER = 27;
constexpr int32_t STAGE2_ENEMY_DRONE = 28;
constexpr int32_t STAGE2_ENEMY_DRONE_LAUNCHER = 29;
constexpr int32_t STAGE2_ENEMY_MIDBOSS2 = 30;
constexpr int32_t STAGE2_ENEMY_WALL_BLADE = 31;
constexpr int32_t STAGE2_ENEMY_GUILLOTINE = 32;
constexpr int32_t STAGE2_ENEMY_EXTRA_SPAWNER = 33;

constexpr int16_t STAGE2_PART_MIDBOSS = 24;
constexpr int16_t STAGE2_PART_HAMMER = 25;
constexpr int16_t STAGE2_PART_DRONE = 26;
constexpr int16_t STAGE2_PART_BOSS = 27;
constexpr int16_t STAGE2_PART_MIDBOSS2 = 28;
constexpr int16_t STAGE2_PART_CEILING_CHAIN = 29;
constexpr int16_t STAGE2_PART_GUILLOTINE = 30;

constexpr int32_t STAGE2_BULLET_BOSS_SHOT = 16;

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
