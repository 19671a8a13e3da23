// Turning free pool records into new objects at a map point. A new object's
// view position is derived from its map position and the camera.
#pragma once

#include <cstdint>

#include "core/records.h"

constexpr int32_t BULLET_KIND_DEBRIS = 15;  // burning debris still spawns after a stage clear

// direction < 0 aims at the player (or the decoy). With a parent, (mapX, mapY)
// is also the child's offset from it, kept in velX, velY.
Enemy* SpawnEnemy(int16_t startOffset, int32_t spawnCode, int32_t direction, Enemy* parent,
                  int32_t spawnParamA, int32_t spawnParamB, int16_t subtype, double mapX, double mapY);
// Rebuilds the spawn code from SplitSpawnCode's base code and stored kind.
Enemy* SpawnEnemyFromSplitCode(int32_t baseCode, int32_t kind, int16_t startOffset, int32_t direction,
                               Enemy* parent, int32_t spawnParamA, int32_t spawnParamB, int16_t subtype,
                               double mapX, double mapY);
// Nothing after a stage clear or with the missile pool full.
void SpawnEnemyMissile(int32_t kind, double mapX, double mapY, double direction);

// Pool index of the new part, or -1.
int32_t CreateEnemyPart(int16_t listSlot, int16_t kind, double offsetX, double offsetY, int32_t angle,
                        EnemyPart* parentPart, int16_t subtype, uint8_t inBackList, Enemy& owner);
// Into the owner's back / front list at listSlot (0..47). A full part pool
// removes the owner (state 0) so that no enemy runs without a part it expects.
// Returns the part's pool index, -1 when none was made.
int32_t AttachBackPart(int16_t listSlot, int16_t kind, Enemy& owner, double offsetX, double offsetY,
                       int32_t angle, EnemyPart* parentPart, int16_t subtype);
int32_t AttachFrontPart(int16_t listSlot, int16_t kind, Enemy& owner, double offsetX, double offsetY,
                        int32_t angle, EnemyPart* parentPart, int16_t subtype);

// The generic enemy bullet. highRangeFirst picks slots 128..383 before 0..127;
// unscaled skips the difficulty speed scaling (balance speed column
// 3 + balanceColumn); forced spawns even after a stage clear; a margin >= 0
// refuses a point farther off view than that.
EnemyBullet* SpawnEnemyBullet(int32_t kind, int16_t highRangeFirst, uint8_t unscaled, uint8_t forced,
                              int32_t balanceColumn, double mapX, double mapY, double speed, double direction,
                              double margin);
// Ties a bullet (or none) to its owner part; flags go into counterA.
EnemyBullet* SetEnemyBulletOwner(EnemyBullet* bullet, EnemyPart& owner, int32_t flags, double offsetX,
                                 double offsetY);
