// The common part kinds that aim and fire: guns, cannons, the mortar, the
// hatch guns of the flying bodies and the laser cannons of the bipeds.
#pragma once

#include <cstdint>

#include "core/records.h"

// A shot of bullet kind at the unscaled speed from map point (x, y) along
// angle, filled as the generic spawn fills it, from slots 128..383 first.
// Nothing after a stage clear or when the point is more than margin pixels
// off view.
EnemyBullet* FirePartShot(int32_t kind, double speed, double x, double y, double angle, double margin = 16.0);

void UpdateAimingGunPart(EnemyPart& part);            // kind 0
void UpdateDroneCannonPart(EnemyPart& part);          // kind 1
void UpdateWalkerCannonPart(EnemyPart& part);         // kind 3
void UpdateBipedLaserPart(EnemyPart& part);           // kind 5
void UpdateMediumWalkerPart(EnemyPart& part);         // kind 11: legs, sub-type 8 the cannon
void UpdateGunshipTurretPart(EnemyPart& part);        // kind 12, "standard2"
void UpdateMortarWalkerPart(EnemyPart& part);         // kind 13, "standard1": legs, sub-type 8 the mortar
void UpdateQuadWalkerPart(EnemyPart& part);           // kind 14, "standard2": legs, sub-type 6 the cannon
void UpdateCeilingQuadWalkerPart(EnemyPart& part);    // kind 15, "standard2": the same upside down
void UpdateSpreadGunPart(EnemyPart& part);            // kind 16, "standard2"
void UpdateCycloidFlyerTurretPart(EnemyPart& part);   // kind 17, "standard2"
void UpdateHeavyBipedCannonPart(EnemyPart& part);     // kind 18
