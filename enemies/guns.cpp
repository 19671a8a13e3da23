/*
 * Runs the gun parts that enemies carry: a pass places the part on its owner, turns its aim, asks
 * CheckPartFireTiming whether a shot is due and plays the firing sequence. A granted request is
 * kept in phase, which later passes count or test, while frame shows hatches and firing animation.
 * Cannons share AimCannon and differ through a CannonStyle, hatch guns share SetUpHatchGun and
 * StepHatch, and the biped lasers share RunLaserCannon. Placement has to come before the muzzle is
 * worked out, because the muzzle is an offset from the part's position. Once the stage is cleared
 * no new shots or beams appear.
 */
#include "enemies/guns.h"

#include <cmath>

#include "core/balance.h"
#include "core/effects.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/graphics.h"
#include "core/sound.h"
#include "core/spawn.h"
#include "core/view.h"
#include "enemies/beams.h"
#include "enemies/bullets.h"
#include "enemies/legs.h"
#include "enemies/part_routines.h"

namespace {

constexpr int SOUND_CHARGE = 27;
constexpr int SOUND_BEAM = 30;
constexpr int32_t MEDIUM_WALKER_CANNON = 8;  // sub-types below are legs
constexpr int32_t MORTAR = 8;
constexpr int32_t QUAD_WALKER_CANNON = 6;
constexpr int32_t LASER_CHARGE_START = 140;  // stretched on EASY and NORMAL
// The laser's phase counts down, so this is a point on the way from the charge start to 0.
// Unstretched, the beam comes 140 - 90 = 50 passes after the charge and the sequence ends 90
// passes later.
constexpr int16_t LASER_FIRE_PHASE = 90;
// Values from 1000 up mark the single shot, so that one phase field can hold either sequence. The
// laser countdown, stretched or not, must therefore stay below 1000.
constexpr int16_t SINGLE_SHOT_PHASE = 1008;

bool FacesLeft(const EnemyPart& part) { return part.facing < 2; }

// The sub-type given at creation decides between leg and gun of a multi-part
// kind. The legs animate their frame, so it is kept in counterC at set-up.
int32_t CreationSubtype(EnemyPart& part) {
  // Callers must come here before anything moves state on from 1, or the sub-type is not stored.
  // From then on counterC is taken and must not be reused by the leg or gun code.
  if (part.state == 1) part.counterC = part.frame;
  return part.counterC;
}

double AlongX(const EnemyPart& p, double along, double across, double angle) {
  return RotateOffsetX(p.mapX, along, across, angle);
}
// Unlike AlongX this starts from mapY plus yOffset, so a muzzle follows the vertical display
// offset of the part.
double AlongY(const EnemyPart& p, double along, double across, double angle) {
  return RotateOffsetY(p.mapY + p.yOffset, along, across, angle);
}

// How an aiming cannon differs from the walker cannon.
struct CannonStyle {
  double displayOffset;
  double side;        // across the aim, negated facing left
  double muzzleAlong;
  // Limits on a circle of 1024 steps, where 512 points left and 0 right. A pair may run through 0:
  // {832, 192} covers 192 steps either side of 0, just as {320, 704} does around 512.
  int16_t arcLeft[2], arcRight[2];
  bool aimFromPivot;  // ComputeAngle from the pivot (else AimAtPlayer from the part)
  bool snapAtStart;   // aim at once during the first 4 frames
  bool mirroredSprite;  // drawn angle + 512 facing left (else facing right)
};

// Placement and aim of an aiming cannon; returns the clamped target angle u.
double AimCannon(EnemyPart& part, const CannonStyle& style, double& muzzleX, double& muzzleY) {
  part.facing = part.owner->facing;
  AttachPartToOwner(part);
  ApplyPartDisplayOffset(0, style.displayOffset, part);
  MirrorPartAngles(part);
  bool left = FacesLeft(part);
  double side = left ? -style.side : style.side;
  double pivotX = AlongX(part, 0.0, side, part.aimAngle), pivotY = AlongY(part, 0.0, side, part.aimAngle);
  // Pivot and muzzle use the aim as it stands before this pass turns it. A sequence that keeps
  // aimAngle still thus fires from a muzzle that matches its shot angle.
  muzzleX = AlongX(part, style.muzzleAlong, side, part.aimAngle);
  muzzleY = AlongY(part, style.muzzleAlong, side, part.aimAngle);
  double t = style.aimFromPivot ? ComputeAngle(pivotX, pivotY, GetTargetMapX(), GetTargetMapY())
                                : AimAtPlayer(part.mapX, part.mapY);
  const int16_t* arc = left ? style.arcLeft : style.arcRight;
  double u = ClampAngleToArc(part.owner->angle, arc[0], arc[1], t);
  // The set-up pass is frame 0 and does not get here, so the snap covers running frames 1 to 3. It
  // spares a new cannon the slow turn from its initial angle.
  if (style.snapAtStart && part.frameCount < 4) part.aimAngle = u;
  return u;
}

// Only the drawn angle gets the half turn; aimAngle stays the true direction for shots. With a
// sprite mirrored facing left, an aim of 512 becomes 1024, wraps to 0 and is drawn unrotated.
void SetCannonSpriteAngle(EnemyPart& part, bool mirroredFacingLeft) {
  bool left = FacesLeft(part);
  bool mirrored = mirroredFacingLeft ? left : !left;
  part.angle = mirrored ? WrapAngle(part.aimAngle + 512) : part.aimAngle;
}

// The part dispatcher counts a part's frames after each pass, its set-up pass
// being frame 0: the first running pass sees 1.
constexpr int32_t FIRST_ACTIVE_FRAME = 1;

// A part is created in state 1, runs in state 2 and is taken down with its
// owner in state 3. Moves a part on from 1 (to 2) and from 3 (to 0); true only
// on a running pass, so that a part's set-up frame and removal frame do nothing else.
bool StepPartLife(EnemyPart& part) {
  if (part.state == 1) {
    part.state = 2;
    return false;
  }
  if (part.state == 3) {
    part.state = 0;
    return false;
  }
  return part.state == 2;
}

// True while the barrel is less than 64 of 1024 steps (22.5 degrees) off the wanted angle, so a
// cannon still swinging round starts no sequence.
bool AimHolds(double u, const EnemyPart& part) { return std::fabs(SubtractAngles(u, part.aimAngle)) < 64; }

// The walker cannon and the quad walkers' cannons: a request, then a
// sequence that fires once at shotStep and ends at endStep.
void RunStepCannon(EnemyPart& part, const CannonStyle& style, int32_t period, int32_t phase, int16_t shotStep,
                   int16_t endStep, double recoil) {
  if (!StepPartLife(part)) return;
  double muzzleX, muzzleY;
  double u = AimCannon(part, style, muzzleX, muzzleY);
  // The timing check runs before the difficulty and phase tests, so a period can elapse during a
  // sequence or on difficulty 0 and its request is simply dropped.
  if (AimHolds(u, part) && CheckPartFireTiming(period, 0, part, phase, 0) && difficulty > 0 && part.phase == 0)
    part.phase = 1;
  if (part.phase < 1 || stageCleared != 0) {
    part.aimAngle = TurnAngleToward(u, part.aimAngle, 4.8);
  } else {
    // The aim is frozen while the sequence counts. The request pass already counts as step 1: with
    // shotStep 15 and endStep 32 the shot leaves on the 15th pass and the cannon is idle again
    // after 31. A cleared stage leaves phase where it is and lets the barrel track.
    int16_t old = part.phase++;
    if (old == shotStep) {
      FirePartShot(BULLET_KIND_MEDIUM_SHOT, 2.5, muzzleX, muzzleY, part.aimAngle);
      part.recoil = recoil;
    }
    if (part.phase >= endStep) part.phase = 0;
  }
  SetCannonSpriteAngle(part, style.mirroredSprite);
}

const CannonStyle WALKER_CANNON = {2.0, 11, 48, {320, 704}, {832, 192}, true, true, true};
const CannonStyle DRONE_CANNON = {2.0, 4, 21, {384, 640}, {896, 128}, true, false, true};
const CannonStyle MEDIUM_CANNON = {2.0, 6, 86, {320, 704}, {832, 192}, true, true, true};
const CannonStyle QUAD_CANNON = {0.0, 0, 21, {448, 768}, {768, 64}, false, true, false};
// The floor arcs of QUAD_CANNON flipped top to bottom, each limit a becoming 1024 - a: {448, 768}
// turns into {256, 576}.
const CannonStyle CEILING_QUAD_CANNON = {0.0, 0, 21, {256, 576}, {960, 256}, false, true, false};

// Fires a burst of eight shots. Phase rises by one a pass and acts on multiples of 4: 4, 8 and 12
// only animate, 16 to 44 each fire, and 48 raises counterA to 9 and ends the burst. That makes
// twelve frame steps, three full rounds of frames 8 to 11, so the animation ends on the frame it
// began with.
void RunMediumWalkerCannon(EnemyPart& part) {
  if (part.state == 1) {
    part.drawMargin = 48;
    part.counterA = 0;
  }
  if (!StepPartLife(part)) return;
  double muzzleX, muzzleY;
  double u = AimCannon(part, MEDIUM_CANNON, muzzleX, muzzleY);
  if (AimHolds(u, part) && CheckPartFireTiming(64, 0, part, 32, 0) && part.phase == 0) part.phase = 1;
  if (part.phase < 1 || stageCleared != 0) {
    part.counterA = 0;
    part.aimAngle = TurnAngleToward(u, part.aimAngle, 4.8);
  } else {
    ++part.phase;
    // Kept at 0 through the whole burst, so the count starts afresh when the burst is over.
    part.fireCount = 0;
    if (part.phase % 4 == 0) {
      if (++part.frame > 11) part.frame = 8;  // the firing animation
      if (part.phase >= 16) {
        if (part.counterA < 8) {
          FirePartShot(BULLET_KIND_LONG_B, 3.0, muzzleX, muzzleY, part.aimAngle);
          part.recoil = 6;
        }
        if (++part.counterA >= 9) part.phase = 0;
      }
    }
  }
  SetCannonSpriteAngle(part, true);
}

void RunQuadCannon(EnemyPart& part, const CannonStyle& style) {
  // Has to be set here, since RunStepCannon moves the state on from 1 and returns at once on the
  // set-up pass.
  if (part.state == 1) part.drawMargin = 32;
  RunStepCannon(part, style, 28, 0, 7, 16, 2.0);
}

// The hatch of the flying bodies' guns: opens a step at a time while a
// sequence runs, closes a step every third count when idle.
void StepHatch(EnemyPart& part, bool open, bool onStep) {
  if (!onStep) return;
  if (open && part.frame < 3) ++part.frame;
  else if (!open && part.frame > 0) --part.frame;
}

// Unlike StepPartLife, this lets the set-up pass run on: state 1 becomes 2 and the result is true,
// so a hatch gun works from its first pass. The aim is reset to the owner's angle each time, which
// means a gun that aims elsewhere must pass its own angle to the shot.
bool SetUpHatchGun(EnemyPart& part) {
  if (part.state == 1) {
    part.state = 2;
    part.drawMargin = 24;
    part.frame = 0;
  }
  if (part.state == 3) part.state = 0;
  if (part.state != 2) return false;
  AttachPartToOwner(part);
  part.angle = part.owner->angle;
  part.aimAngle = part.angle;
  return true;
}

void SpawnLaserCharge(EnemyPart& part, double muzzle) {
  if (stageCleared != 0) return;
  // "standard1" shows the charge as a thin aim line, "standard2" as a muzzle glow.
  if (loadedEnemySet == 0) SpawnPartBeam(part, BULLET_KIND_LASER, 0, muzzle, 0.0, 0.0, BeamSpawnPoint::OWNER);
  else SpawnPartBeam(part, BULLET_KIND_LASER_GLOW, 24, muzzle, 0.0, 0.0, BeamSpawnPoint::OWNER);
}

// Phase selects the mode: 0 is idle, 1 to 999 the laser countdown and 1000 up the single shot with
// its pause. The plain cannon fires lasers only, while the heavy one goes through a cycle of four
// requests, three single shots and then a laser. Set-up falls through, so the part is already
// placed on its first pass.
void RunLaserCannon(EnemyPart& part, bool heavy) {
  const double muzzle = heavy ? 40.0 : 82.0;
  if (part.state == 1) {
    part.drawMargin = heavy ? 48 : 96;
    part.state = 2;
    part.frame = 0;
    part.facing = part.owner->facing;
    part.aimAngle = FacesLeft(part) ? 512 : 0;
    if (heavy) part.counterA = 0;
  }
  if (part.state == 3) {
    // Removal leaves three explosions along the barrel, at 80, 40 and 0 from the part, each at a
    // random angle.
    const double blasts[3] = {80.0, 40.0, 0.0};
    for (double along : blasts)
      SpawnEffect(2, int16_t(GameRand() % 1024), 0, 0, AlongX(part, along, 0, part.aimAngle),
                  RotateOffsetY(part.mapY, along, 0, part.aimAngle), 0.0, 1.0);
    part.state = 0;
    return;
  }
  if (part.state != 2) return;
  part.aimAngle = part.owner->auxA;  // the walker turns its gun
  part.facing = part.owner->facing;
  AttachPartToOwner(part);
  ApplyPartDisplayOffset(1, 0.0, part);
  MirrorPartAngles(part);

  const int32_t chargeStart = StretchPeriodOnEasy(LASER_CHARGE_START);
  // Facing % 3 is 0 for 0 and 3 and not for 1 and 2, so no sequence starts at the two middle
  // facings.
  if (part.phase == 0 && part.owner->facing % 3 == 0 &&
      CheckPartFireTiming(heavy ? 44 : 200, 2, part, heavy ? 22 : 65, 0)) {
    bool laser = !heavy || part.counterA == 3;
    // A laser due while the part is off view is skipped, not delayed: phase stays 0, yet counterA
    // still moves on to the next entry of the heavy cycle.
    if (laser && !IsOffView(part.mapX, part.mapY, 128.0, -1.0)) part.phase = int16_t(chargeStart);
    if (!laser) part.phase = SINGLE_SHOT_PHASE;
    if (heavy) part.counterA = (part.counterA + 1) % 4;
  }
  if (part.phase >= 1 && part.phase < 1000) {
    // Refreshed on each pass of the laser countdown and lowered only when idle, so it runs out 40
    // idle passes after the laser ends. The single shot does not set it.
    part.counterB = 40;  // the walker stands still while it is above 0
    if (part.phase == chargeStart) {
      RequestSound(1, SOUND_CHARGE);
      SpawnLaserCharge(part, muzzle);
    }
    if (part.phase == LASER_FIRE_PHASE) {
      part.counterD = 1;  // ends the charge display
      RequestSound(1, SOUND_BEAM);
      part.recoil = 16;
      if (stageCleared == 0) SpawnPartBeam(part, BULLET_KIND_LASER, 24, muzzle, 0.0, 0.0, BeamSpawnPoint::OWNER);
    }
    if (--part.phase == 0 && heavy) part.fireCount = 0;
  } else if (part.phase >= 1000) {
    if (part.phase == SINGLE_SHOT_PHASE) {
      FirePartShot(BULLET_KIND_GIANT_GLOW, 4.4, AlongX(part, 40, 0, part.aimAngle),
                   AlongY(part, 40, 0, part.aimAngle), part.aimAngle);
      part.recoil = 16;
    }
    if (--part.phase == 1000) {  // an 8-pass pause after the shot
      part.fireCount = 0;
      part.phase = 0;
    }
  } else {
    part.counterD = 0;
    if (part.counterB > 0) --part.counterB;
  }
  part.angle = FacesLeft(part) ? part.aimAngle : WrapAngle(part.aimAngle + 512);
}

}  // namespace

EnemyBullet* FirePartShot(int32_t kind, double speed, double x, double y, double angle, double margin) {
  if (stageCleared != 0) return nullptr;
  return SpawnEnemyBullet(kind, 1, 0, 0, 0, x, y, speed, angle, margin);
}

void UpdateAimingGunPart(EnemyPart& part) {
  if (part.state == 1) part.drawMargin = 24;
  if (!StepPartLife(part)) return;
  AttachPartToOwner(part);
  double muzzleX = AlongX(part, 13, 0, part.aimAngle), muzzleY = AlongY(part, 13, 0, part.aimAngle);
  double t = ComputeAngle(muzzleX, muzzleY, GetTargetMapX(), GetTargetMapY());
  // The snap must precede the turn below, which moves the aim by at most 8 steps a pass and would
  // need 64 passes for a half turn.
  if (part.frameCount == FIRST_ACTIVE_FRAME) part.aimAngle = t;  // it first looks straight at the target
  part.aimAngle = TurnAngleToward(t, part.aimAngle, 8.0);
  part.angle = part.aimAngle;
  if (CheckPartFireTiming(32, 0, part, 16, 0) && skillLevelTotal >= 9 && difficulty > 0) part.phase = 1;
  if (part.phase != 0 && stageCleared == 0) {  // a request waits while the stage is cleared
    if (IsOutsideInnerView(8, muzzleX, muzzleY) == 0) {
      FirePartShot(BULLET_KIND_ROUND, 2.8, muzzleX, muzzleY, part.aimAngle);
      part.recoil = 6;
    }
    // Cleared even when the muzzle was outside the inner view, so such a request is lost instead
    // of firing as soon as the gun comes into view.
    part.phase = 0;
  }
}

void UpdateDroneCannonPart(EnemyPart& part) {
  if (part.state == 1) {
    part.drawMargin = 32;
    part.frame = 0;
  }
  if (!StepPartLife(part)) return;
  double muzzleX, muzzleY;
  double u = AimCannon(part, DRONE_CANNON, muzzleX, muzzleY);
  part.aimAngle = TurnAngleToward(u, part.aimAngle, 4.8);
  if (CheckPartFireTiming(48, 0, part, 24, 0) && difficulty > 0) part.phase = 1;
  if (part.phase != 0 && stageCleared == 0) {
    // A request that falls on a middle facing or outside the inner view is used up without a shot.
    if (IsOutsideInnerView(8, muzzleX, muzzleY) == 0 && part.owner->facing % 3 == 0) {
      FirePartShot(BULLET_KIND_SMALL_SHOT, 2.5, muzzleX, muzzleY, part.aimAngle);
      part.recoil = 6;
    }
    part.phase = 0;
  }
  SetCannonSpriteAngle(part, true);
}

void UpdateWalkerCannonPart(EnemyPart& part) {
  if (part.state == 1) {
    part.drawMargin = 48;
    part.frame = 0;
  }
  RunStepCannon(part, WALKER_CANNON, 64, 32, 15, 32, 6.0);
}

void UpdateBipedLaserPart(EnemyPart& part) { RunLaserCannon(part, false); }

void UpdateHeavyBipedCannonPart(EnemyPart& part) { RunLaserCannon(part, true); }

void UpdateMediumWalkerPart(EnemyPart& part) {
  if (CreationSubtype(part) >= MEDIUM_WALKER_CANNON) RunMediumWalkerCannon(part);
  else UpdateMediumWalkerLeg(part);
}

void UpdateQuadWalkerPart(EnemyPart& part) {
  if (CreationSubtype(part) == QUAD_WALKER_CANNON) RunQuadCannon(part, QUAD_CANNON);
  else UpdateQuadWalkerLeg(part, 0);
}

void UpdateCeilingQuadWalkerPart(EnemyPart& part) {
  if (CreationSubtype(part) == QUAD_WALKER_CANNON) RunQuadCannon(part, CEILING_QUAD_CANNON);
  else UpdateQuadWalkerLeg(part, 1);
}

// Phase 1 raises the barrel, phase 2 throws eight shells and phase 0 lowers it again. The throw
// angles mirror each other, 512 + 160 = 672 and 1024 - 160 = 864, so from level the rise takes
// about 160 / 6.4 = 25 passes.
void UpdateMortarWalkerPart(EnemyPart& part) {
  if (CreationSubtype(part) != MORTAR) {
    UpdateMortarWalkerLeg(part);
    return;
  }
  if (part.state == 1) {
    part.drawMargin = 64;
    part.counterA = 0;
    part.counterB = 0;
  }
  if (!StepPartLife(part)) return;
  part.facing = part.owner->facing;
  AttachPartToOwner(part);
  ApplyPartDisplayOffset(0, 2.0, part);
  MirrorPartAngles(part);
  if (CheckPartFireTiming(60, 0, part, 30, 0) && part.phase == 0 && part.owner->facing % 3 == 0) part.phase = 1;
  const bool left = FacesLeft(part);
  const double throwAngle = left ? 672 : 864;
  if (part.phase == 1 && stageCleared == 0) {
    part.aimAngle = TurnAngleToward(throwAngle, part.aimAngle, 6.4);
    // The exact comparison relies on TurnAngleToward returning the goal itself once it is within a
    // step; otherwise phase 2 would not be reached.
    if (part.aimAngle == throwAngle) part.phase = 2;
  } else if (part.phase == 2) {
    if (part.counterB % 8 == 0) {
      double across = left ? -16 : 16;
      double x = AlongX(part, 55, across, part.aimAngle), y = AlongY(part, 55, across, part.aimAngle);
      // A shell that starts off view or after a stage clear is left out but still counted, so the
      // volley keeps its length. SpawnEnemyBullet is called directly because the third argument
      // differs from the 0 that FirePartShot passes.
      if (stageCleared == 0 && !IsOffView(x, y, 64.0, -1.0))
        SpawnEnemyBullet(BULLET_KIND_LOBBED_SHELL, 1, 1, 0, 0, x, y, 8.0, throwAngle, 64.0);
      part.recoil = 6;
      if (++part.counterA >= 8) part.phase = 0;
    }
    ++part.counterB;
  } else if (part.phase == 0) {
    part.counterA = 0;
    part.aimAngle = TurnAngleToward(left ? 512 : 0, part.aimAngle, 4.8);
  }
  SetCannonSpriteAngle(part, true);
}

void UpdateGunshipTurretPart(EnemyPart& part) {
  if (!SetUpHatchGun(part)) return;
  bool easy = difficulty == 0;
  if (part.owner->phase > 0 && CheckPartFireTiming(easy ? 40 : 20, 0, part, easy ? 16 : 8, 0)) {
    part.phase = 1;
    part.counterA = 0;
  }
  // Restarted by a request, this count is the hatch clock: a closed hatch opens at 3, 6 and 9 and
  // fires on that ninth pass, then closes at the same pace.
  ++part.counterA;
  StepHatch(part, part.phase != 0, part.counterA % 3 == 0);
  if (part.phase != 0 && part.frame == 3) {
    FirePartShot(BULLET_KIND_GIANT_GLOW, 2.8, part.mapX, part.mapY, part.aimAngle);
    part.phase = 0;
  }
}

void UpdateCycloidFlyerTurretPart(EnemyPart& part) {
  if (!SetUpHatchGun(part)) return;
  if (CheckPartFireTiming(24, 0, part, 12, 0) && difficulty > 0) {
    part.phase = 1;
    part.counterA = 0;
  }
  // With the hatch open, counterA counts the passes: the third fires at the player and the fifth
  // ends the request. Returning early keeps the hatch open meanwhile, and as counterA is busy the
  // hatch steps by frameCount instead.
  if (part.phase != 0 && part.frame == 3) {
    if (++part.counterA == 3)
      FirePartShot(BULLET_KIND_ACCELERATING, 4.9, part.mapX, part.mapY, AimAtPlayer(part.mapX, part.mapY));
    if (part.counterA >= 5) {
      part.phase = 0;
      part.counterA = 0;
    }
    return;
  }
  StepHatch(part, part.phase != 0, part.frameCount % 3 == 0);
}

void UpdateSpreadGunPart(EnemyPart& part) {
  if (!SetUpHatchGun(part)) return;
  if (part.owner->phase < 2) part.fireCount = 0;
  if (CheckPartFireTiming(64, 1, part, 4, 0)) {
    part.phase = 1;
    part.counterA = 0;
    part.counterB = 0;
    // The spacing between pairs. It has to be at least 1: counterB is already 1 at the first test,
    // so with 0 no pair would match and the hatch would stay open.
    part.counterC = ScaleCountByDifficulty(1, 3, 0);
  }
  ++part.counterA;
  bool open = part.phase != 0;
  StepHatch(part, open, part.counterA % 3 == 0);
  if (!open || part.frame != 3) return;
  ++part.counterB;
  for (int pair = 1; pair <= 4; ++pair) {
    // Pair n fires when counterB reaches n spacings, at 2, 4, 6 and 8 for a spacing of 2. The
    // widest pair lies at 512 + 448 = 960 and 512 - 448 = 64, so no angle leaves the circle or
    // needs wrapping.
    if (part.counterB != pair * part.counterC) continue;
    int spread = 64 + 128 * (pair - 1);  // 512 +- 64, 192, 320, 448
    FirePartShot(BULLET_KIND_DELAYED_AIM, 2.8, part.mapX, part.mapY, 512 + spread);
    FirePartShot(BULLET_KIND_DELAYED_AIM, 2.8, part.mapX, part.mapY, 512 - spread);
    if (pair == 4) {
      part.phase = 0;
      part.counterA = 0;
    }
  }
}
