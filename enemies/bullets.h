// Enemy bullets: the per-frame pass over the pool and the common shot kinds.
// Shots move screen-carried (view position primary, carried by the scroll)
// unless a kind says map-fixed. Cells 0-3 of a kind's sheet are the muzzle
// flash, 4-7 the flight, 8-11 the vanish.
#pragma once

#include <cstdint>

#include "core/records.h"
#include "core/services.h"  // UpdateEnemyBullets

constexpr int32_t BULLET_KIND_ACCELERATING = 0;
constexpr int32_t BULLET_KIND_SMALL_SHOT = 1;
constexpr int32_t BULLET_KIND_BIG = 2;            // small shot in "standard2"
constexpr int32_t BULLET_KIND_LONG = 3;
constexpr int32_t BULLET_KIND_HOMING = 4;         // laser glow in "standard2"
constexpr int32_t BULLET_KIND_LASER_GLOW = 4;
constexpr int32_t BULLET_KIND_ROUND = 5;
constexpr int32_t BULLET_KIND_LOBBED_SHELL = 6;
constexpr int32_t BULLET_KIND_DELAYED_AIM = 7;    // "standard2"
constexpr int32_t BULLET_KIND_LASER_SEGMENT = 8;
constexpr int32_t BULLET_KIND_LASER = 9;
constexpr int32_t BULLET_KIND_MEDIUM_SHOT = 10;
constexpr int32_t BULLET_KIND_GLOW_BALL = 11;     // accelerating shot in "standard2"
constexpr int32_t BULLET_KIND_GIANT_GLOW = 12;    // heavy shot in "standard2"
constexpr int32_t BULLET_KIND_LONG_B = 13;        // heavy shot in "standard2"
// BULLET_KIND_DEBRIS (15, burning chunks) is in core/spawn.h.

// The map position (and the origin's) derived from the view position.
void MapFromView(EnemyBullet& bullet);
// The map position alone from the view position, and the view position from
// the map position: the origin (where the muzzle flash stands) stays.
void MapPositionFromView(EnemyBullet& bullet);
void ViewFromMap(EnemyBullet& bullet);
// Moves the view position by the velocity; the map position follows.
void MoveScreenCarried(EnemyBullet& bullet);

// The common end of a shot: keeps its place on the screen and plays cells 8-11.
void AnimateBulletVanish(EnemyBullet& bullet);
// Flight cells 4-7, one step on each frame whose frameCount is a multiple of period.
void LoopFlightFrames(EnemyBullet& bullet, int period);
// Hit circle i: radius at (x, y) from the bullet's centre.
void SetBulletCircle(EnemyBullet& bullet, int i, int16_t radius, int16_t x = 0, int16_t y = 0);

void UpdateAcceleratingShot(EnemyBullet& bullet);
void UpdateSmallShot(EnemyBullet& bullet);
void UpdateBigShot(EnemyBullet& bullet);
void UpdateLongShot(EnemyBullet& bullet);
void UpdateHomingShot(EnemyBullet& bullet);
void UpdateRoundShot(EnemyBullet& bullet);
void UpdateLobbedShell(EnemyBullet& bullet);
void UpdateSlowLobbedShell(EnemyBullet& bullet);
void UpdateDelayedAimShot(EnemyBullet& bullet);
void UpdateMediumShot(EnemyBullet& bullet);
void UpdateGlowBallShot(EnemyBullet& bullet);
void UpdateGiantGlowShot(EnemyBullet& bullet);
void UpdateHeavyShot(EnemyBullet& bullet);
// Invisible burning chunk thrown by explosion bursts, leaving a trail of effects.
void UpdateBurningDebris(EnemyBullet& bullet);
