// Legs: the pose routines of one-piece and multi-segment legs, and the leg
// part kinds of the common walkers. A segment is chosen by the part's frame
// (the sub-type given at creation).
#pragma once

#include <cstdint>

#include "core/records.h"

// One-piece leg: rolls with the walk, swings its frame and lifts its foot.
void AnimateWalkerLeg(Enemy& owner, EnemyPart& part, int16_t radius, int16_t reach, int16_t liftStep);
// Three-segment biped leg (hip, knee, foot); limits are given for facing left.
void StepBipedLeg(EnemyPart& part, Enemy& owner, int16_t radius, int16_t low, int16_t high, int16_t kneeAngle,
                  int16_t reach);
// Jointed leg of the hexapod and four-legged walkers; soundSlot -1 for none.
void StepJointedLeg(EnemyPart& part, Enemy& owner, int16_t radius, int16_t soundSlot, int upsideDown,
                    double stepLimit);
void StepHexapodMidLeg(EnemyPart& part, Enemy& owner, int upsideDown, double sag);
// Heavy jointed legs of stage machines: bend targets for the links and the foot,
// the foot's base angle, the shake duration and the sound slot of a step.
void StepHeavyLegWithShake(EnemyPart& part, Enemy& owner, int flag, int16_t low, int16_t radius, int16_t high,
                           int16_t linkTarget, int16_t footTarget, int16_t footAngle, int32_t shakeDuration,
                           int16_t soundSlot);
void StepPistonLeg(EnemyPart& part, Enemy& owner, int flag);

// Part kinds.
void UpdateWalkerLegPart(EnemyPart& part);       // kind 2
void UpdateBipedLegPart(EnemyPart& part);        // kind 4
void UpdateHexapodLegPart(EnemyPart& part);      // kind 6, "standard2"
void UpdateHexapodMidLegPart(EnemyPart& part);   // kind 7, "standard2"
void UpdateGunWalkerLegPart(EnemyPart& part);    // kind 12, "standard1"
void UpdateHeavyBipedLegPart(EnemyPart& part);   // kind 17, "standard1"
// Legs of the multi-part kinds (the same kinds' guns are in guns.h).
void UpdateMediumWalkerLeg(EnemyPart& part);     // kind 11, sub-types below 8
void UpdateMortarWalkerLeg(EnemyPart& part);     // kind 13, sub-types other than 8
void UpdateQuadWalkerLeg(EnemyPart& part, int upsideDown);  // kinds 14, 15, sub-types 0..5
