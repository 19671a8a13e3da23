// Stage 6: kinds, sounds and the helpers its kinds share (the turn test of
// the crawling bodies, the sway of the airship's arms, flying debris).
#pragma once

#include <cstdint>

#include "core/records.h"
#include "enemies/part_routines.h"

// Enemy kinds.
constexpr int32_t STAGE6_ENEMY_BOSS = 24;
constexpr int32_t STAGE6_ENEMY_WALL_ANCHOR = 25;
constexpr int32_t STAGE6_ENEMY_REGENERATING_WALL = 26;
constexpr int32_t STAGE6_ENEMY_BOUNCER = 27;
constexpr int32_t STAGE6_ENEMY_SNAKE = 28;
constexpr int32_t STAGE6_ENEMY_SNAKE_HOLE = 29;
constexpr int32_t STAGE6_ENEMY_MIDBOSS = 30;
constexpr int32_t STAGE6_ENEMY_DASHER = 31;
constexpr int32_t STAGE6_ENEMY_BREAKABLE_PIPE = 32;
constexpr int32_t STAGE6_ENEMY_DASHER_EMITTER = 33;
constexpr int32_t STAGE6_ENEMY_WALL_GUN = 34;

// Part kinds.
constexpr int16_t STAGE6_PART_BOSS_CORE = 24;
constexpr int16_t STAGE6_PART_BOSS_CANNON_ARM = 25;
constexpr int16_t STAGE6_PART_WALL_BLOCK = 26;
constexpr int16_t STAGE6_PART_BOUNCER = 27;
constexpr int16_t STAGE6_PART_SNAKE_SEGMENT = 28;
constexpr int16_t STAGE6_PART_MIDBOSS_SEGMENT = 29;
constexpr int16_t STAGE6_PART_DASHER_FLASH = 31;
constexpr int16_t STAGE6_PART_BOSS_HULL = 32;
constexpr int16_t STAGE6_PART_BOSS_SWING_ARM = 33;
constexpr int16_t STAGE6_PART_GUN_TURRET = 34;

// Bullet kinds.
constexpr int32_t STAGE6_BULLET_PLAIN = 16;
constexpr int32_t STAGE6_BULLET_NAPALM_BLAST = 17;
constexpr int32_t STAGE6_BULLET_NAPALM_SHELL = 18;
constexpr int32_t STAGE6_BULLET_TRAIL = 19;
constexpr int32_t STAGE6_BULLET_LONG_SHOT = 20;
constexpr int32_t STAGE6_BULLET_CHARGE_ORB = 21;
constexpr int32_t STAGE6_BULLET_MAIN_SHOT = 22;

// Spawn codes.
constexpr int32_t STAGE6_WALL_FRAME_SPAWN_CODE = 34;  // band 1, kind 26
constexpr int32_t STAGE6_ESCORT_SPAWN_CODE = 88;      // band 2, kind 24
constexpr int32_t STAGE6_SNAKE_SPAWN_CODE = 92;       // band 2, kind 28
constexpr int32_t STAGE6_DASHER_SPAWN_CODE = 95;      // band 2, kind 31

// Sounds: slots of the loaded enemy set (requested with set 1) and the stage's own.
constexpr int SOUND_ENEMY_DEATH2 = 20;
constexpr int SOUND_ENEMY_SHOT1 = 23;
constexpr int SOUND_ENEMY_SHOT2 = 24;
constexpr int SOUND_ENEMY_CHARGE = 27;
constexpr int SOUND_ENEMY_BEAM2 = 30;
constexpr int SOUND_NAPALM_SHOT = 49;
constexpr int SOUND_NAPALM_BLAST = 50;
constexpr int SOUND_BOSS_CHARGE = 51;
constexpr int SOUND_BOSS_CHARGE_SHOT = 52;
constexpr int SOUND_WALL = 53;
constexpr int SOUND_PIPE = 54;

// The escort ship is the airship's kind with this sub-type.
constexpr int16_t STAGE6_ESCORT_SUBTYPE = 4;

// 1 when a turn from headingBefore to headingAfter (less than a quarter turn
// apart) passed or reached target.
int IsAngleCrossed(double target, double headingBefore, double headingAfter);

// The sway of a swinging link: amplitude B = counterB, phase auxA stepped by
// counterA. Steps the phase and returns the sway value, which swings between
// -2B and 0 (positive step) or 0 and 2B.
double StepSway(EnemyPart& part);
// The link's sway values at creation: amplitude, phase, step.
void SetSway(EnemyPart& part, int32_t amplitude, double phase, int32_t step);

// The flying direction of a broken arm piece of the airship by its frame
// (links 0..5, tips 6..7 when tipsFly, broken tips 8..9); -1 for a frame
// outside the table (such a piece does not fly).
int16_t BrokenArmDirection(int32_t frame, bool tipsFly);
// A body segment placed on its leader's history entry (the head's for the
// first segment), turned toward the point `back` pixels behind the leader.
void FollowLeaderHistory(EnemyPart& segment, const Enemy& head, int entry, double back);
// Sets a broken arm piece flying along direction (velocity 3.2 kept in
// offsetX, offsetY), state 5.
void StartFlyingApart(EnemyPart& part, int16_t direction);
// One frame of a flying piece: falls by fall, moves, and while on view leaves
// an effect of effectKind every fourth frame.
void StepFlyingPiece(EnemyPart& part, double fall, int16_t effectKind);

// The history shifts by one and takes (x, y), truncated, as its newest entry.
void PushHistory(int32_t* historyX, int32_t* historyY, double x, double y);
void FillHistory(int32_t* historyX, int32_t* historyY, double x, double y);
// The enemy of a pool slot, or none for a slot outside the pool.
Enemy* EnemyAtSlot(int32_t slot);
// A random rotation 0..1023 from the game's generator.
int16_t RandomRotation();
// rand % range - half, the spread of the random placements.
int32_t RandomSpread(int32_t range);

// Kind-specific entry points the stage's kinds share.
void ScatterStage6WallBlock(EnemyPart& block);
// Moves a bouncer, breaks the wall blocks within reach, and tests the tiles:
// surface angle of a contact (the bouncer put back) or -1.
int16_t MoveStage6Bouncer(Enemy& bouncer, int16_t radius);
// The airship's and the escort's picture parts (gun-turret kind, frames 2 and 3).
void UpdateStage6BossPicturePart(EnemyPart& part);
