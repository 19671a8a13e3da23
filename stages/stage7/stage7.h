// Stage 7, the boss rush: the kinds, spawn codes and sounds of the stage, the
// rush table and the routines its bosses share.
#pragma once

#include <cstdint>

#include "core/records.h"
#include "enemies/part_routines.h"
#include "stages/boss_pattern.h"

// Enemy kinds.
constexpr int32_t STAGE7_ENEMY_BOSS1 = 24;  // the fortress, also the keeper of the rush
constexpr int32_t STAGE7_ENEMY_BOSS4 = 25;
constexpr int32_t STAGE7_ENEMY_BOSS3 = 26;  // also its after-images
constexpr int32_t STAGE7_ENEMY_DRILL_CAR = 27;
constexpr int32_t STAGE7_ENEMY_BOSS2_N = 28;
constexpr int32_t STAGE7_ENEMY_BOSS2_H = 29;
constexpr int32_t STAGE7_ENEMY_BOSS2_U = 30;
constexpr int32_t STAGE7_ENEMY_FIGHTER_A = 31;
constexpr int32_t STAGE7_ENEMY_FIGHTER_B = 32;

// Part kinds.
constexpr int16_t STAGE7_PART_BOSS1_BODY = 24;
constexpr int16_t STAGE7_PART_BOSS1_ARM = 25;
constexpr int16_t STAGE7_PART_BOSS3 = 26;
constexpr int16_t STAGE7_PART_DRILL = 27;
constexpr int16_t STAGE7_PART_BOSS1_GUN = 28;
constexpr int16_t STAGE7_PART_BOSS4_ARM = 29;
constexpr int16_t STAGE7_PART_BOSS4_BLADE = 30;
constexpr int16_t STAGE7_PART_BOSS2 = 31;
constexpr int16_t STAGE7_PART_BOSS2_N = 32;
constexpr int16_t STAGE7_PART_BOSS2_HU = 33;
constexpr int16_t STAGE7_PART_SHIELD_RING = 34;

// Bullet kinds.
constexpr int32_t STAGE7_BULLET_BIG_BLAST = 16;
constexpr int32_t STAGE7_BULLET_SHIELD_BURST = 17;
constexpr int32_t STAGE7_BULLET_LASER_SEGMENT = 18;
constexpr int32_t STAGE7_BULLET_LASER = 19;
constexpr int32_t STAGE7_BULLET_HOMING_ORB = 20;
constexpr int32_t STAGE7_BULLET_REAIM = 21;
constexpr int32_t STAGE7_BULLET_BIG_SHOT = 22;
constexpr int32_t STAGE7_BULLET_HEAVY_SHOT = 23;
constexpr int32_t STAGE7_BULLET_LONG = 24;
constexpr int32_t STAGE7_BULLET_MEDIUM_SHOT = 25;

// Spawn codes.
constexpr int32_t CODE_BOSS4 = 137;
constexpr int32_t CODE_BOSS3 = 138;
constexpr int32_t CODE_BOSS2_N = 140;
constexpr int32_t CODE_BOSS2_H = 141;
constexpr int32_t CODE_BOSS2_U = 142;
constexpr int32_t CODE_AFTERIMAGE = 90;
constexpr int32_t CODE_DRILL_CAR = 35;
constexpr int32_t CODE_FIGHTER_A = 95;
constexpr int32_t CODE_FIGHTER_B = 96;

// Sounds: the loaded enemy set's and the stage's own slots.
constexpr int SOUND_ENEMY_SHOT2 = 24;
constexpr int SOUND_ENEMY_DEATH2 = 20;
constexpr int SOUND_ENEMY_CHARGE = 27;
constexpr int SOUND_ENEMY_BEAM2 = 30;
constexpr int SOUND_DRILL_GO = 49;
constexpr int SOUND_DRILL_ATTACK = 50;
constexpr int SOUND_BOSS_CHARGE = 51;
constexpr int SOUND_BOSS_CHARGE_SHOT = 52;
constexpr int SOUND_BOSS_DOCKING = 53;
constexpr int SOUND_BOSS_DASH = 54;
constexpr int SOUND_BOSS_SHIELD = 55;
constexpr int SOUND_BOSS_SHIELD_BURST = 56;

constexpr int32_t RUSH_BOSS_BONUS = 50000;
constexpr int16_t BOSS_MUSIC_TRACK = 2;

// The rush: bossRushStage 0 boss 1, 1..3 boss 2 in forms N, H, U, 4 boss 3,
// 5 boss 4. The boss that follows a stage on a difficulty; code 0 when the
// stage ends there.
struct RushStep {
  int16_t rushStage;
  int32_t spawnCode;
};
RushStep RushSuccessor(int16_t rushStage, int16_t difficultyLevel);

// A rush boss in band 3 at a map point (view derived), heading 0, no parent.
Enemy* SpawnRushBoss(int32_t spawnCode, double mapX, double mapY);

// One step of a rush boss's hand-over (its state 5): on the first the
// successor of the table is spawned at the boss's map point and bossRushStage
// written (with band 3 full no boss comes); on the second the boss finishes.
void StepRushHandOver(Enemy& boss, int16_t rushStage);

// A rush boss's arrival begins: still, at the time limit, phase -3, not yet
// hittable, with 1 hit point from which its gauge fills.
void StartRushArrival(Enemy& boss);

// Record helpers.
EnemyPart* PartAt(int32_t poolIndex);
// Sets a part's phase (a boss drives its ring and cover this way); none is skipped.
void SetPhaseOfPart(EnemyPart* part, int16_t phase);
void SetPartCircle(EnemyPart& part, int index, int16_t radius, int16_t x, int16_t y);
// The map point at distance along angle from (x, y).
double AlongX(double x, double distance, double angle);
double AlongY(double y, double distance, double angle);

// Bullet sizes that the tests look at: the big blast's target size and its
// hit radius in a cell; the shield burst's radius in a cell.
int16_t BigBlastTarget();
int16_t BigBlastRadius(int32_t cell, double scale);
int16_t ShieldBurstRadius(int32_t cell, double scale);
int32_t ReaimBrakingSteps();
