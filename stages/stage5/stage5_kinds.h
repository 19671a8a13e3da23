// Stage 5's enemy, part and bullet kinds.
#pragma once

#include <cstdint>

// Enemy kinds.
constexpr int32_t STAGE5_ENEMY_BOSS = 24;
constexpr int32_t STAGE5_ENEMY_MAZE = 25;  // the falling maze, its blocks and pieces
constexpr int32_t STAGE5_ENEMY_GRAVITY_GENERATOR = 26;  // also the switch and the gunship pod
constexpr int32_t STAGE5_ENEMY_WATER = 27;  // the water controllers, drops and waterfalls
constexpr int32_t STAGE5_ENEMY_MIDBOSS = 28;
constexpr int32_t STAGE5_ENEMY_GRAVITY_DASHER = 29;
constexpr int32_t STAGE5_ENEMY_SWIMMER = 30;
constexpr int32_t STAGE5_ENEMY_SPIN_BOMB = 31;  // also its invisible launcher
constexpr int32_t STAGE5_ENEMY_PULSE_FLYER = 32;
constexpr int32_t STAGE5_ENEMY_CARRIER = 33;
constexpr int32_t STAGE5_ENEMY_WALL_HATCH = 34;

// Part kinds.
constexpr int16_t STAGE5_PART_BOSS_BODY = 24;
constexpr int16_t STAGE5_PART_BOSS_ARM = 25;
constexpr int16_t STAGE5_PART_GRAVITY_GLOW = 26;
constexpr int16_t STAGE5_PART_MIDBOSS = 27;
constexpr int16_t STAGE5_PART_DASHER_TURRET = 28;
constexpr int16_t STAGE5_PART_WATER_SURFACE = 29;
constexpr int16_t STAGE5_PART_WATERFALL_FOOT = 30;
constexpr int16_t STAGE5_PART_CARRIER_HULL = 31;
constexpr int16_t STAGE5_PART_CARRIER_TURRET = 32;
constexpr int16_t STAGE5_PART_CARRIER_CORE = 33;
constexpr int16_t STAGE5_PART_HATCH_SHUTTER = 34;

// Bullet kinds.
constexpr int32_t STAGE5_BULLET_SPIRAL = 16;
constexpr int32_t STAGE5_BULLET_STOP_AIM = 17;
constexpr int32_t STAGE5_BULLET_FAST_START = 18;
constexpr int32_t STAGE5_BULLET_HOMING = 19;
