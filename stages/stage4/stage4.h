// Stage 4's kinds share these numbers and small routines: the kind numbers
// the stage's handlers hand to each other, the target tests of the pods and
// the placement of chained parts.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "core/records.h"

// Enemy kinds.
constexpr int32_t STAGE4_ENEMY_BOSS = 24;
constexpr int32_t STAGE4_ENEMY_EGG_POD = 25;
constexpr int32_t STAGE4_ENEMY_HATCHLING = 26;
constexpr int32_t STAGE4_ENEMY_BURST_POD = 27;
constexpr int32_t STAGE4_ENEMY_EXTENDING_ARM = 28;
constexpr int32_t STAGE4_ENEMY_MIDBOSS = 29;
constexpr int32_t STAGE4_ENEMY_HOMING_FLYER = 30;

// Part kinds.
constexpr int16_t STAGE4_PART_ARM_SEGMENT = 24;
constexpr int16_t STAGE4_PART_ARM_HEAD = 25;
constexpr int16_t STAGE4_PART_MIDBOSS_PINCER = 26;
constexpr int16_t STAGE4_PART_MIDBOSS_ARM_PLATE = 27;
constexpr int16_t STAGE4_PART_MIDBOSS_BODY = 28;
constexpr int16_t STAGE4_PART_MIDBOSS_WEAK_POINT = 29;
constexpr int16_t STAGE4_PART_BOSS_LIMB = 30;
constexpr int16_t STAGE4_PART_BOSS_CANNON_ARM = 31;

// Bullet kinds.
constexpr int32_t STAGE4_BULLET_SCROLL_SHOT = 16;
constexpr int32_t STAGE4_BULLET_BRAKE_HOMING_SHOT = 17;
constexpr int32_t STAGE4_BULLET_FALLING_BOMB = 18;
constexpr int32_t STAGE4_BULLET_CHARGE_ORB = 19;
constexpr int32_t STAGE4_BULLET_LONG_SHOT = 20;

// Spawn codes: kind + band base.
constexpr int32_t STAGE4_TRAIL_SPAWN_CODE = 90;       // hatchling kind in band 2
constexpr int32_t STAGE4_STUMP_SPAWN_CODE = 91;       // burst pod kind in band 2
constexpr int32_t STAGE4_FLYER_SPAWN_CODE = 94;       // homing flyer in band 2
constexpr int32_t STAGE4_HATCHLING_SPAWN_CODE = 138;  // hatchling kind in band 3

// The boss's movement phases (its parts follow them).
constexpr int16_t BOSS_ENTERING = -2;
constexpr int16_t BOSS_BRAKING = -1;
constexpr int16_t BOSS_CHASE_LEFT = 0;
constexpr int16_t BOSS_CHASE_TARGET = 1;
constexpr int16_t BOSS_WIND_UP = 10;
constexpr int16_t BOSS_DASH_UP = 11;
constexpr int16_t BOSS_DASH_DOWN = 12;
constexpr int16_t BOSS_STOPPING = 100;
constexpr int16_t BOSS_LEAVING = 101;

// The mid-boss's movement phases and headings (its parts follow them).
constexpr int16_t MIDBOSS_DROPPING = -2;
constexpr int16_t MIDBOSS_RISING = -1;
constexpr int16_t MIDBOSS_STOPPING_TOP = 0;
constexpr int16_t MIDBOSS_SINKING = 1;
constexpr int16_t MIDBOSS_STOPPING_BOTTOM = 2;
constexpr int16_t MIDBOSS_LEAVING = 100;
constexpr double HEADING_DOWN = 256;
constexpr double HEADING_UP = 768;

// Stage sound slots.
constexpr int STAGE4_SOUND_EGG = 49;
constexpr int STAGE4_SOUND_TRAIL = 50;
constexpr int STAGE4_SOUND_BOSS_ARM = 51;
constexpr int STAGE4_SOUND_CHARGE = 52;
constexpr int STAGE4_SOUND_CHARGE_SHOT = 53;

// The loaded enemy set's sound slots (set selector 1).
constexpr int SET_SOUND_SHOT2 = 24;
constexpr int SET_SOUND_LAUNCH = 26;
constexpr int SET_SOUND_CHARGE = 27;
constexpr int SET_SOUND_BEAM2 = 30;

// Hit circles of a part (radius at offset along, across), the list ended
// after them; negated mirrors the across offsets.
struct PartCircle {
  int16_t radius, along, across;
};
void SetPartCircles(EnemyPart& part, std::initializer_list<PartCircle> circles, bool negated = false);

// The pods' watch: the aim target lies within a quarter turn of the mount's
// direction and at most 240 pixels away.
bool IsTargetInFrontOfMount(const Enemy& enemy);

// Distance from a map point to the aim target.
double DistanceToTarget(double mapX, double mapY);

// A chained piece: a piece without a parent part hangs on the owner at the
// owner's angle + its bend (workAngle), one with a parent on the parent at
// the parent's angle + bend.
void PlaceChainedPiece(EnemyPart& part);

// The bend turned toward target by at most step (truncated).
void TurnBendToward(EnemyPart& part, int32_t target, double step);

// The part of a pool index, none for -1 (a creation that failed).
EnemyPart* PartOfIndex(int32_t index);

// A stage-4 bullet filled as the generic spawn fills it (slots 128..383
// first, difficulty-scaled and doubled speed), refused off view beyond margin.
EnemyBullet* FireStage4Shot(int32_t kind, double baseSpeed, int32_t speedColumn, double mapX, double mapY,
                            double direction, double margin);

