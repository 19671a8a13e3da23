// Enemy missiles: destructible homing missiles and floating water mines with
// hit points of their own. They hurt the player on contact and can be shot
// down by every player weapon; they score nothing.
#pragma once

#include <cstdint>

#include "core/records.h"
#include "core/services.h"  // UpdateEnemyMissiles

constexpr int32_t MISSILE_KIND_HOMING = 0;      // armoured in "standard2"
constexpr int32_t MISSILE_KIND_WATER_MINE = 1;  // "standard2" only

void UpdateEnemyMissile(EnemyMissile& missile);
void DamageEnemyMissile(int32_t amount, EnemyMissile& missile);

void UpdateHomingMissile(EnemyMissile& missile);          // kind 0, "standard1"
void UpdateArmoredHomingMissile(EnemyMissile& missile);   // kind 0, "standard2"
void UpdateWaterMine(EnemyMissile& missile);              // kind 1, "standard2"
