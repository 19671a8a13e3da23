// The common enemy kinds 0-23 of both enemy sets. The enemy dispatcher's kind
// table calls these; each takes its record and runs once per frame for it.
#pragma once

#include "core/records.h"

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
