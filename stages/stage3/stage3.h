// What the stage-3 kinds share: the kinds themselves, the maze-map file names and cell decoding,
// the balance factor the rings and bosses read, the boss gauge and the
// pedestal of the second maze (a frame of the second form's part kind).
#pragma once

#include <cstdint>

#include "core/map.h"
#include "core/records.h"

// Stage 3's own enemy, part and bullet kinds.
constexpr int32_t STAGE3_ENEMY_BOSS = 24;
constexpr int32_t STAGE3_ENEMY_ROTATING_MAZE = 25;
constexpr int32_t STAGE3_ENEMY_MAZE_BLOCK = 26;
constexpr int32_t STAGE3_ENEMY_MIDBOSS = 27;  // sub-type 0 the mid-boss, 1 a reviving turret
constexpr int32_t STAGE3_ENEMY_MAZE_BRICK = 28;
constexpr int32_t STAGE3_ENEMY_BOSS2 = 29;
constexpr int32_t STAGE3_ENEMY_BIG_RING = 30;
constexpr int32_t STAGE3_ENEMY_SMALL_RING = 31;

constexpr int16_t STAGE3_PART_MIDBOSS = 24;
constexpr int16_t STAGE3_PART_BOSS_SPOKE = 25;
constexpr int16_t STAGE3_PART_BOSS2 = 26;
constexpr int16_t STAGE3_PART_BIG_RING = 27;
constexpr int16_t STAGE3_PART_SMALL_RING = 28;

constexpr int32_t STAGE3_BULLET_HOMING_MISSILE = 16;
constexpr int32_t STAGE3_BULLET_BURST_SHELL = 17;
constexpr int32_t STAGE3_BULLET_SCROLL_SHOT_LARGE = 18;
constexpr int32_t STAGE3_BULLET_SCROLL_SHOT_SMALL = 19;

namespace stage3 {

constexpr int32_t PEDESTAL_FRAME = 12;
constexpr int SOUND_SHOT2 = 24;       // "enemy_shot2" of the loaded set
constexpr int SOUND_BOSS_DEATH = 21;  // "boss_death"

// The maze map of a maze (0 the first, any other the second) on a difficulty.
const char* MazeMapPath(int32_t maze, int16_t difficulty);

// A maze cell of layers 1-3: -1 when it does not count (outside the map, a
// layer the map lacks, or a low byte of 16 and up), else hi * 16 + lo.
int32_t DecodeMazeCell(const MapFile& map, int layer, int32_t column, int32_t row);
// Spawn code of a maze rider from its layer-1 cell on the difficulty, or -1
// for none: codes from 208 are band 5, the others split as the allocator does.
int32_t MazeRiderSpawnCode(int32_t cell, int32_t maze, int16_t difficulty);
// Rider direction (layer 2) and sub-type (layer 3) of a cell value.
int32_t MazeRiderDirection(int32_t cell);
int16_t MazeRiderSubtype(int32_t cell);

// Column c of the balance row in use.
int32_t BalanceFactor(int32_t column);

// The boss gauge: shown, and filled by max(1, hp * 150 / maxHp / share)
// when both are above 0.
void AddBossGauge(int32_t hp, int32_t maxHp, int32_t share);

// One hit circle of the radius at the part's centre.
void SetPartCircle(EnemyPart& part, int16_t radius);

// A core part's set-up: drawn within drawMargin, one circle, maxHp given
// but hp -1 (closed, invulnerable) and no score of its own.
void SetUpClosedCore(EnemyPart& core, int16_t radius, int32_t hp, double drawMargin);
// One frame of a core opening toward lastFrame (a frame every 3 frames; hp
// := maxHp on reaching it) or closing toward firstFrame (hp -1 at once).
void OpenCore(EnemyPart& core, int32_t lastFrame);
void CloseCore(EnemyPart& core, int32_t firstFrame);

// The second maze's pedestals (part kind 26, frame 12).
void UpdateMazePedestal(EnemyPart& part);

}  // namespace stage3
