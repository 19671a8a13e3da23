// Routines the part kinds of every stage share: placement on the owner or a
// parent part, recoil, fire timing, angle helpers, rolling and swinging. Sprites
// and offsets are authored facing left; an owner (or parent part) whose facing
// is 2 or more faces right and mirrors x offsets.
#pragma once

#include <cstdint>

#include "core/records.h"

// 1 while the owner faces right (facing 2 or 3).
inline bool FacesRight(int16_t facing) { return facing >= 2; }

// The map position derived from the view position.
void MapFromView(EnemyPart& part);
// The view position of a part fixed on the map.
void ViewFromMap(EnemyPart& part);

// Offset (mirrored while the owner faces right) scaled by the owner's scale,
// turned by its angle, added to its view position; sets placed; then recoil.
void AttachPartToOwner(EnemyPart& part);
void AttachPartToOwnerUnmirrored(EnemyPart& part);
// After the first two frames the part moves 1/8 of the way to its new place.
void AttachPartToOwnerSmoothed(EnemyPart& part);
// The same on the parent part, only while it is in state 2 or more and placed.
void AttachPartToParentPart(EnemyPart& part);
void AttachPartToParentPartUnmirrored(EnemyPart& part);

// Moves the view position back by recoil along aimAngle (map follows).
void ApplyPartRecoil(EnemyPart& part);
// The same on the map position only.
void ShiftPartByRecoil(EnemyPart& part);
// Turret display offset after placement: extraX toward the facing side, the
// owner's foot height (flag 1) or display offset (flag 0), recoil.
void ApplyPartDisplayOffset(int flag, double extraX, EnemyPart& part);

// 1 (and fireCooldown = period - 1) when fireCount mod period equals phase,
// both scaled by the difficulty; never while the owner turns. period > 0.
int CheckPartFireTiming(int32_t period, int32_t column, EnemyPart& part, int32_t phase, int halfway);

// Mirrors aimAngle and angle (512 - a) when they point away from the owner's facing side.
void MirrorPartAngles(EnemyPart& part);
// Clamps a leg angle against its previous value; 1 when it changed it.
int SnapAngleToHorizontal(int16_t& angle, int16_t reference);

// Set-up on the first update, then placed on the owner and rolled like a wheel with the owner's velX.
void AttachAndRollPart(EnemyPart& part, Enemy& owner, int16_t radius);
// Placement and a triangle-wave swing between low and high driven by the walk.
void SwingPartWithWalk(int16_t low, EnemyPart& part, int16_t radius, Enemy& owner, int16_t high);
void SwingPartWithWalkUnmirrored(int16_t low, EnemyPart& part, int16_t radius, Enemy& owner, int16_t high);
// The same driven by the owner's vertical speed.
void SwingPartWithClimb(int16_t low, EnemyPart& part, int16_t radius, Enemy& owner, int16_t high);

// A pendulum hanging from the part's first position, swinging toward target.
void SwingPartAroundPivot(EnemyPart& part, int16_t radius, int16_t target);
