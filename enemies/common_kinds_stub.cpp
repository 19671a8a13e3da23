// STAND-IN: inert handlers for the common enemy kinds until their own files
// (enemies/kinds_*.cpp) are built; this file is then deleted. A record of these
// kinds stays as its spawner made it (state 1: not drawn, hit or removed).
#include "enemies/common_kinds.h"

void UpdateZigzagFlyer(Enemy&) {}
void UpdateLoopingFlyer(Enemy&) {}
void UpdateWeaveFlyer(Enemy&) {}
void UpdateBrakingWeaveFlyer(Enemy&) {}
void UpdateBigWeaveFlyer(Enemy&) {}
void UpdateOrbitGunship(Enemy&) {}
void UpdateHoverDrone(Enemy&) {}
void UpdateCycloidFlyer(Enemy&) {}
void UpdateRamPod(Enemy&) {}
void UpdateTileGuidedFlyer(Enemy&) {}
void UpdateRetreatSprayFlyer(Enemy&) {}
void UpdateSpreadGunship(Enemy&) {}
void UpdateSmallWalker(Enemy&) {}
void UpdateMediumWalker(Enemy&) {}
void UpdateMortarWalker(Enemy&) {}
void UpdateBurstGunWalker(Enemy&) {}
void UpdateQuadWalker(Enemy&) {}
void UpdateCeilingQuadWalker(Enemy&) {}
void UpdateBipedWalker(Enemy&) {}
void UpdateHexapodWalker(Enemy&) {}
void UpdateHeavyBipedWalker(Enemy&) {}
void UpdateGunTurret(Enemy&) {}
void UpdateLauncherHatch(Enemy&) {}
void UpdateAfterimage(Enemy&) {}
void UpdateMusicChange(Enemy&) {}
void UpdateMedalBlock(Enemy&) {}
