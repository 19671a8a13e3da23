// Routines the enemy kinds of every stage share: facing and fire timing,
// entering and leaving the view, mounting, walking and falling on terrain,
// aiming turrets, riding a parent enemy and steering missiles. "Target" is the
// aim target: the decoy while its timer runs, else the ship.
#pragma once

#include <cstdint>

#include "core/records.h"

// Facing and fire timing.
void FaceAimTarget(Enemy& enemy);
void EaseFacingToTarget(int decoyFlag, Enemy& enemy);
void EaseFacingToTargetSlow(Enemy& enemy);
void UpdateWalkerFacing(Enemy& enemy, int decoyFlag, int turnFlag);
void UpdateBipedFacing(Enemy& enemy, int turnFlag);
void ResetWalkFrames(Enemy& enemy);
// 1 (and fireCooldown = period - 1) once per scaled period; period > 0.
int CheckEnemyFireTiming(int32_t period, Enemy& enemy, int32_t column, int32_t phase);

// Re-creates a record without parts in band 4 (drawn above the others).
void MoveEnemyToBand4(Enemy& enemy);

// Entering and leaving the view. A negative margin skips its axis.
int WaitAtViewEdge(double distance, double marginX, Enemy& enemy, double marginY);
void ClampToViewEdge(Enemy& enemy, double marginX, double marginY);
void AlignMountedEnemy(int flag, Enemy& enemy);
// 1 and state 0 once the body and every visible part are off view.
int FreeEnemyIfAllOffView(Enemy& enemy);

// Walking and falling.
double GetWalkGoalX(int16_t margin, double enemyMapX, double distance);
int16_t SetWalkDirection(double goalX, Enemy& enemy);
int FallWithTerrain(Enemy& enemy);
int ProbeTerrainAhead(Enemy& enemy, int16_t radius);
// Adds the velocity to the map (mapSpace 1) or view position; a negative
// radius skips the terrain test. Surface angle of a contact, or -1.
int MoveAndCollide(int16_t radius, int destroyFlag, Enemy& enemy, int mapSpace);
// surface 0 walks on floors, 1 on ceilings.
void WalkOnTerrain(Enemy& enemy, int16_t turnStep, int16_t surface, double topSpeed);

// Aiming and riding.
int16_t AimTurretSprite(Enemy& enemy);
int16_t AimPartAtTarget(EnemyPart& part);
int16_t FollowParentEnemy(Enemy& enemy);
void SteerMissileToTarget(double step, EnemyMissile& missile);
// Surface angle of the missile's move since (prevX, prevY), -1 clear, 0 when not flying.
int TestMissileTerrainHit(double prevX, double prevY, EnemyMissile& missile);
