// The common enemy kinds 0-23 of both enemy sets. The enemy dispatcher's kind
// table calls these; each takes its record and runs once per frame for it.
#pragma once

#include "core/records.h"  // the common enemy kinds ENEMY_KIND_*

// The common part kinds 0-23 (24-34 are the stage's). A kind that is one part
// in "standard1" and another in "standard2" has a name for each.
constexpr int32_t PART_KIND_AIMING_GUN = 0;
constexpr int32_t PART_KIND_DRONE_CANNON = 1;
constexpr int32_t PART_KIND_WALKER_LEG = 2;
constexpr int32_t PART_KIND_WALKER_CANNON = 3;
constexpr int32_t PART_KIND_BIPED_LEG = 4;
constexpr int32_t PART_KIND_BIPED_LASER = 5;
constexpr int32_t PART_KIND_HEXAPOD_LEG = 6;      // "standard2"
constexpr int32_t PART_KIND_HEXAPOD_MID_LEG = 7;  // "standard2"
constexpr int32_t PART_KIND_MEDIUM_WALKER_PART = 11;
constexpr int32_t PART_KIND_GUN_WALKER_LEG = 12;  // "standard1"
constexpr int32_t PART_KIND_GUNSHIP_TURRET = 12;  // "standard2"
constexpr int32_t PART_KIND_MORTAR_WALKER_PART = 13;        // "standard1"
constexpr int32_t PART_KIND_QUAD_WALKER_PART = 14;          // "standard2"
constexpr int32_t PART_KIND_CEILING_QUAD_WALKER_PART = 15;  // "standard2"
constexpr int32_t PART_KIND_SPREAD_GUN = 16;                // "standard2"
constexpr int32_t PART_KIND_HEAVY_BIPED_LEG = 17;       // "standard1"
constexpr int32_t PART_KIND_CYCLOID_FLYER_TURRET = 17;  // "standard2"
constexpr int32_t PART_KIND_HEAVY_BIPED_CANNON = 18;

// Formation flyers.
void UpdateZigzagFlyer(Enemy& enemy);        // kind 0, "standard1"
void UpdateLoopingFlyer(Enemy& enemy);       // kind 0, "standard2"
void UpdateWeaveFlyer(Enemy& enemy);         // kind 10, "standard1"
void UpdateBrakingWeaveFlyer(Enemy& enemy);  // kind 10, "standard2"
void UpdateBigWeaveFlyer(Enemy& enemy);      // kind 12, "standard1"
void UpdateOrbitGunship(Enemy& enemy);       // kind 12, "standard2"

// Lone flyers.
void UpdateHoverDrone(Enemy& enemy);         // kind 5
void UpdateCycloidFlyer(Enemy& enemy);       // kind 8, "standard2"
void UpdateRamPod(Enemy& enemy);             // kind 9
void UpdateTileGuidedFlyer(Enemy& enemy);    // kind 11
void UpdateRetreatSprayFlyer(Enemy& enemy);  // kind 14, "standard1"
void UpdateSpreadGunship(Enemy& enemy);      // kind 15, "standard2"

// Light walkers.
void UpdateSmallWalker(Enemy& enemy);        // kind 1
void UpdateMediumWalker(Enemy& enemy);       // kind 3
void UpdateMortarWalker(Enemy& enemy);       // kind 8, "standard1"
void UpdateBurstGunWalker(Enemy& enemy);     // kind 15, "standard1"
void UpdateQuadWalker(Enemy& enemy);         // kind 16, "standard2"
void UpdateCeilingQuadWalker(Enemy& enemy);  // kind 17, "standard2"

// Heavy walkers.
void UpdateBipedWalker(Enemy& enemy);        // kind 2
void UpdateHexapodWalker(Enemy& enemy);      // kind 4, "standard2"
void UpdateHeavyBipedWalker(Enemy& enemy);   // kind 13, "standard1"

// Mounted guns, launcher hatch and special objects.
void UpdateGunTurret(Enemy& enemy);          // kind 6
void UpdateLauncherHatch(Enemy& enemy);      // kind 7
void UpdateAfterimage(Enemy& enemy);         // kinds 20 and 21
void UpdateMusicChange(Enemy& enemy);        // kind 22
void UpdateMedalBlock(Enemy& enemy);         // kind 23
