// What the stage-5 kinds share: the stage's gravity value, parts made into an
// owner's list without removing the owner when the pool is full, the
// position conversions of parts, the straight flight of the stage's bullets
// and the balance scaling of turn rates.
#pragma once

#include <cstdint>

#include "core/records.h"
#include "enemies/part_routines.h"
#include "enemies/kinds_rules.h"  // HitCircle
#include "stages/stage5/stage5_kinds.h"

// The single-precision 0.24 widened to double: the only gravity stage 5 uses.
constexpr double STAGE5_GRAVITY = static_cast<double>(0.24f);

// Stage sound slots.
constexpr int STAGE5_SOUND_GRAVITY = 49;
constexpr int STAGE5_SOUND_QUAKE = 50;
constexpr int STAGE5_SOUND_BLOCK_LANDING = 51;

// Sounds of the loaded enemy set (selector 1).
constexpr int SET_SOUND_SHOT1 = 23;
constexpr int SET_SOUND_SHOT2 = 24;
constexpr int SET_SOUND_BOSS_DEATH = 21;
constexpr int SET_SOUND_DEATH_LIGHT = 20;
constexpr int SET_SOUND_CHARGE = 27;
constexpr int SET_SOUND_BEAM = 30;

// CreateEnemyPart into the owner's back or front list at slot; the list count
// grows to slot + 1 and a back part is drawn darker. -1 (owner untouched)
// when the pool is full.
int32_t MakeListedPart(Enemy& owner, bool back, int16_t slot, int16_t kind, double offsetX, double offsetY,
                       int32_t angle, EnemyPart* parentPart, int16_t subtype);

void PartViewFromMap(EnemyPart& part);

// velocity from angle and speed, the view position moved, the map derived.
void StepBulletStraight(EnemyBullet& bullet);
// A turn value T as T x 1000 / factor of the balance column; 0 stays 0.
double ScaleTurnByBalance(double turn, int32_t column);

// A small kind's life: set up (state 1), run (2), and at its end (3) a
// smaller explosion, with debris or without; any other state removes it.
void LiveSmallKind(Enemy& e, void (*setUp)(Enemy&), void (*run)(Enemy&), uint8_t debris);

// The screen shakes for frames (started afresh).
void ShakeScreen(int32_t frames);

// The map point lies more than margin outside the view.
bool IsOffViewPoint(double mapX, double mapY, double margin);

// The part of an owner's back or front list, none when missing.
EnemyPart* ListedPart(const Enemy& owner, bool back, int slot);

// The part's first count circles; the list ends after them.
void SetPartHitCircles(EnemyPart& part, const HitCircle* circles, int count);
template <int N>
void SetPartHitCircles(EnemyPart& part, const HitCircle (&circles)[N]) {
  SetPartHitCircles(part, circles, N);
}
// A part that stops shots: hit mode 2, damage of its own, hp and maxHp as given.
void MakePartHittable(EnemyPart& part, int32_t hp, int32_t maxHp);
