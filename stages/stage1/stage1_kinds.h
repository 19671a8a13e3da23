// Stage 1's own enemy and part kinds, their sub-types and the stage words
// they share.
#pragma once

#include <cstdint>

constexpr int32_t STAGE1_ENEMY_BOSS = 24;
constexpr int32_t STAGE1_ENEMY_CONTAINER = 25;
constexpr int32_t STAGE1_ENEMY_FALLING_CEILING = 26;
constexpr int32_t STAGE1_ENEMY_STATIC_BLOCK = 27;
constexpr int32_t STAGE1_ENEMY_WALKER = 28;
constexpr int32_t STAGE1_ENEMY_CONTAINER_SPAWNER = 29;
constexpr int32_t STAGE1_ENEMY_MIDBOSS = 30;
constexpr int32_t STAGE1_ENEMY_RIDER_WALL = 31;
constexpr int32_t STAGE1_ENEMY_DRILL_CAR = 32;

constexpr int16_t STAGE1_PART_BOSS_GUN = 24;
constexpr int16_t STAGE1_PART_CONTAINER_HATCH = 25;
constexpr int16_t STAGE1_PART_MIDBOSS = 26;
constexpr int16_t STAGE1_PART_BOSS_CORE = 27;
constexpr int16_t STAGE1_PART_WALKER_LEG = 28;
constexpr int16_t STAGE1_PART_WALKER_TURRET = 29;
constexpr int16_t STAGE1_PART_DRILL_CAR = 30;

// Boss parts: wheels are frames 0-7, then the guns; cores 0-3 big, 4-7 small.
constexpr int16_t STAGE1_GUN_CANNON = 8;
constexpr int16_t STAGE1_GUN_FRONT = 9;
constexpr int16_t STAGE1_GUN_FAN = 10;
constexpr int16_t STAGE1_CORE_BIG = 0;
constexpr int16_t STAGE1_CORE_SMALL = 4;

// The drill car's sub-types; 2-5 are boulders (4 and 5 bring four more).
constexpr int16_t STAGE1_RIDE_CAR = 0;
constexpr int16_t STAGE1_PARKED_CAR = 1;
constexpr int16_t STAGE1_BOULDER = 2;
constexpr int16_t STAGE1_BOULDER_ROW = 4;

// Sound slots of the stage.
constexpr int STAGE1_SOUND_CEILING_LANDING = 49;
constexpr int STAGE1_SOUND_DRILL = 50;

// The attribute code of the map cell under a map point: scroll commands,
// rails (48-63 turn, 64 stop), or -1 off the map.
int16_t Stage1AttributeAt(double mapX, double mapY);
