// Which handler runs a record of a given kind: the common kinds 0-23 (parts
// 0-23, bullets 0-15) by the loaded enemy set, the stage kinds 24-34 (bullets
// 16-25) by the stage number. A null handler means "none": the rest of the
// record's update still runs.
#pragma once

#include <cstdint>

#include "core/graphics.h"  // FIRST_STAGE_ENEMY_KIND (24), FIRST_STAGE_BULLET_KIND (16)
#include "core/records.h"

using EnemyHandler = void (*)(Enemy&);
using PartHandler = void (*)(EnemyPart&);
using BulletHandler = void (*)(EnemyBullet&);
using MissileHandler = void (*)(EnemyMissile&);

constexpr int32_t LAST_STAGE_KIND = 34;         // enemy and part kinds 24..34 belong to the stage
constexpr int32_t LAST_STAGE_BULLET_KIND = 25;  // bullet kinds 16..25 belong to the stage
constexpr int STAGE_TABLE_COUNT = 8;             // stages 1..7 and the ending (8)

// The handlers for the current loadedEnemySet and stageNumber.
EnemyHandler GetEnemyHandler(int32_t kind);
PartHandler GetPartHandler(int32_t kind);
BulletHandler GetBulletHandler(int32_t kind);
MissileHandler GetMissileHandler(int32_t kind);
