// The ending (stage 8): what its kinds share. The sequence places most of
// its objects in view coordinates and spawns them like the map spawns an
// enemy.
#pragma once

#include <cstdint>

#include "core/records.h"

// Enemy kinds.
constexpr int32_t STAGE8_ENEMY_STAFF_ROLL = 24;  // the ending's controller
constexpr int32_t STAGE8_ENEMY_ESCORT_SHIP = 25;
constexpr int32_t STAGE8_ENEMY_RETURNING_BOSS = 26;
constexpr int32_t STAGE8_ENEMY_MAIN_SHOT = 27;
constexpr int32_t STAGE8_ENEMY_FIRE_WALL = 28;
constexpr int32_t STAGE8_ENEMY_WHITEOUT = 29;
constexpr int32_t STAGE8_ENEMY_PLANET = 30;
constexpr int32_t STAGE8_ENEMY_BOMBARDMENT = 31;

// Part kinds.
constexpr int16_t STAGE8_PART_ESCORT_JET = 24;
constexpr int16_t STAGE8_PART_FIRE = 25;
constexpr int16_t STAGE8_PART_BOSS = 26;
constexpr int16_t STAGE8_PART_RUINED_PLANET = 27;

// Bullet kinds.
constexpr int32_t STAGE8_BULLET_FATAL_SHOT = 16;

// Controller frames of the sequence.
constexpr int32_t ENDING_BOSS_FRAME = 240;
constexpr int32_t ENDING_ESCORT_FRAME = 300;
constexpr int32_t STAFF_ROLL_START_FRAME = 1400;
constexpr double ENDING_WHITEOUT_MAP_X = 2624.0;
constexpr int ENDING_MUSIC_BAD = 0;
constexpr int ENDING_MUSIC_GOOD = 1;

// Spawn codes of the sequence's objects.
constexpr int32_t ENDING_CODE_ESCORT_SHIP = 137;
constexpr int32_t ENDING_CODE_RETURNING_BOSS = 138;
constexpr int32_t ENDING_CODE_MAIN_SHOT = 139;
constexpr int32_t ENDING_CODE_BOMBARDMENT = 143;
constexpr int32_t ENDING_CODE_SECOND_ESCORT = 185;
constexpr int32_t ENDING_CODE_PLANET = 94;
constexpr int32_t ENDING_CODE_FIRE_WALL = 236;
constexpr int32_t ENDING_CODE_WHITEOUT = 237;

// A sequence object at a map point, as the map spawns one: direction 0, no
// parent, no spawn parameters. A full band spawns nothing.
Enemy* SpawnEndingObject(int32_t spawnCode, int16_t startOffset, double mapX, double mapY);
// The map point under a view position.
double EndingMapX(double viewX);
double EndingMapY(double viewY);
// Puts the record at a view position and derives its map position.
void PlaceInView(Enemy& enemy, double viewX, double viewY);
// The ship flown in from the left: view (-448, 24), 1.6 pixels a frame.
void PlaceEndingShip();
// One effect with the five draws of the wall's flames: speed, y, x,
// direction, rotation.
void SpawnFlame(const Enemy& wall, int16_t kind, int16_t layer, bool burst);
