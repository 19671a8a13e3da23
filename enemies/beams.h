// Laser beams (kind 9), the glowing segments that run along them (kind 8) and
// the muzzle glow of the "standard2" charge (kind 4). A beam belongs to the
// part that fires it: it starts at the part's muzzle, points along its aim and
// does its own tests against terrain, the shield-break burst and the ship.
#pragma once

#include <cstdint>

#include "core/records.h"

// Where a beam is made before its set-up moves it onto its muzzle: at its
// owner's map position, or at the fixed map point (40, 0) some parts use.
enum class BeamSpawnPoint : unsigned char { OWNER, FIXED };

// A beam or glow of the given kind from the owner's muzzle offset (along and
// across its aim); width 0 asks for an aim line. It is made at the spawn point
// with the given speed, unscaled. Taken from slots 0..127 first; nothing while
// the stage is cleared or the pool is full.
EnemyBullet* SpawnPartBeam(EnemyPart& owner, int32_t kind, int32_t width, double muzzleOffsetX,
                           double muzzleOffsetY, double speed, BeamSpawnPoint at);

// A burning kind-9 bullet that is the thin aim line of a charge: it follows
// its part's aim, but it stops before the beam's tests, so it never hurts.
bool IsAimLine(const EnemyBullet& bullet);

void UpdateLaserBeam(EnemyBullet& bullet);      // kind 9, "standard1"
void UpdateSlowLaserBeam(EnemyBullet& bullet);  // kind 9, "standard2"
// A stage's own "standard2" laser: it lays segments of another kind, its
// burning tip reaches viewLimit beyond the view past its half-width, and its
// body is drawn with the stage's beam picture laserImage.
void UpdateSlowLaserBeamOfStage(EnemyBullet& bullet, int32_t segmentKind, double viewLimit, int16_t laserImage);
void UpdateLaserSegment(EnemyBullet& bullet);   // kind 8 (and stage 7's kind 18)
void UpdateLaserGlow(EnemyBullet& bullet);      // kind 4, "standard2"
