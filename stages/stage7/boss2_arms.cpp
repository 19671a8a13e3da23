// The weapons of boss 2. Part kind 32: the arm mounts on the bays and form
// N's long arms with a beam cannon, two aimed guns and a fan gun each. Part
// kind 33: form H's orbiting gun satellites, and on form U the jointed arms
// whose claws steer them toward the aim target and fire beams.
#include <cmath>

#include "core/balance.h"
#include "core/explosions.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/sound.h"
#include "enemies/beams.h"
#include "enemies/bullets.h"
#include "enemies/guns.h"
#include "enemies/part_routines.h"
#include "stages/stage7/stage7.h"

namespace {

// Runs the weapon parts through two routines that share a life cycle: state 1 sets up, 2 runs, 3
// ends, with explosions for the larger pieces, and clears the state to 0. Set-up moves the role
// from frame to counterC, and that role picks the behaviour on each later update. Parts take their
// place from the parent part or the boss, and the boss's phase decides when they show and when
// they may start to fire. On form U control also runs the other way, as the claw writes target
// angles into its parents.
constexpr int16_t HARD = 2;

// Leaves out arrival and docking, whose phases are negative, and the time-out from 100 up.
bool OwnerFights(const EnemyPart& part) { return part.owner->phase >= 0 && part.owner->phase <= 3; }

// Placed on the anchor part (or the owner) with the creation angle on top of
// the anchor's; hidden while the boss's gauge fills or its anchor is hidden.
void PlaceOnAnchor(EnemyPart& part) {
  const Enemy& owner = *part.owner;
  if (part.parentPart != nullptr) {
    AttachPartToParentPart(part);
    // The angle is built afresh from the stored creation angle on each update, so nothing adds up
    // over time. 256 on an anchor at 768 makes a full turn and wraps to 0.
    part.angle = WrapAngle(part.workAngle + part.parentPart->angle);
  } else {
    AttachPartToOwner(part);
    part.angle = WrapAngle(part.workAngle + owner.angle);
  }
  part.placed = owner.phase >= -1 ? 1 : 0;
  // Hiding passes down the chain: a gun on a hidden arm is hidden as well, even when the boss's
  // phase would show it.
  if (part.parentPart != nullptr && part.parentPart->placed == 0) part.placed = 0;
}

// Callers must not touch frame or angle before this call, since the role and the creation angle
// are taken from them here.
void SetUpArmour(EnemyPart& part, double margin) {
  part.counterC = part.frame;  // the role; guns animate their picture
  part.drawMargin = margin;
  part.hp = part.maxHp = -1;
  part.hitMode = 2;
  part.takesDamage = 1;
  part.workAngle = TruncateToShort(part.angle);
  part.state = 2;
}

// A beam cannon: a warning line, then at phase 90 the beam; both kind-9
// bullets fade with the countdown in the cannon's phase, which falls by one
// a frame down to the beam's end at 2.
void RunBeamCannon(EnemyPart& part, int halfway, double muzzleX, int32_t width) {
  part.aimAngle = part.angle;
  // The start value is worked out on every update and compared with the phase below, so it has to
  // come out the same throughout a countdown.
  const int32_t start = StretchPeriodOnEasy(130);
  // Only the start depends on the fight. A countdown that has begun runs on even if the boss
  // leaves its fighting phases.
  if (OwnerFights(part) && CheckPartFireTiming(180, 2, part, 65, halfway) && part.phase == 0) part.phase = int16_t(start);
  if (part.phase <= 0) {
    part.counterD = 0;
    return;
  }
  // The warning has width 0 and comes in the update that starts the countdown. With an unstretched
  // 130 the beam follows 40 updates later, at 90.
  if (part.phase == start) {
    RequestSound(1, SOUND_ENEMY_CHARGE);
    SpawnPartBeam(part, BULLET_KIND_LASER, 0, muzzleX, 0, 15.0, BeamSpawnPoint::FIXED);
  }
  if (part.phase == 90) {
    part.counterD = 1;
    RequestSound(1, SOUND_ENEMY_BEAM2);
    SpawnPartBeam(part, BULLET_KIND_LASER, width, muzzleX, 0, 15.0, BeamSpawnPoint::FIXED);
    part.recoil = 16.0;
  }
  --part.phase;
}

// Opens one cell every third frame up to open; closes the same way down to closed.
bool StepOpening(EnemyPart& part, int32_t closed, int32_t open) {
  // Phase 0 closes the gun and returns false, so callers leave before firing. With phase 1 the
  // result turns true in the update that reaches the open picture.
  if (part.phase == 0) {
    if (part.frameCount % 3 == 0 && part.frame > closed) --part.frame;
    return false;
  }
  if (part.frameCount % 3 == 0 && part.frame < open) ++part.frame;
  return part.frame >= open;
}

void RunAimedGun(EnemyPart& part) {
  // The guns hold back longer from difficulty 2 up: 960 frames instead of 640.
  const int32_t wait = difficulty >= HARD ? 960 : 640;
  if (OwnerFights(part) && part.frameCount >= wait && CheckPartFireTiming(90, 2, part, 45, 1) && part.phase == 0) {
    part.phase = 1;
    part.counterA = part.counterB = 0;
  }
  if (!StepOpening(part, 3, 5)) return;
  // The count runs only while the gun is fully open, because the opening step returns before it.
  // After eight shots phase 0 closes the gun.
  if (++part.counterA % ScaleCountByDifficulty(2, 5, 1) == 0) {
    FirePartShot(2, 1.8, part.mapX, part.mapY, AimAtPlayer(part.mapX, part.mapY));
    ++part.counterB;
  }
  if (part.counterB >= 8) part.phase = 0;
}

void FireFanBullet(const EnemyPart& part, double mx, double my, double direction) {
  FirePartShot(1, 1.2, RotateOffsetX(part.mapX, mx, my, part.aimAngle), RotateOffsetY(part.mapY, mx, my, part.aimAngle),
               direction);
}

void RunFanGun(EnemyPart& part) {
  const int32_t wait = difficulty >= HARD ? 480 : 320;
  if (OwnerFights(part) && part.frameCount >= wait) {
    part.angle = TurnAngleToward(AimAtPlayer(part.mapX, part.mapY), part.angle, 6.4);
    if (CheckPartFireTiming(90, 2, part, 45, 1) && part.phase == 0) {
      part.phase = 1;
      part.counterA = 0;
      // The extra auxB makes up for the step taken before the first bullet, so the fan begins at
      // 192 exactly.
      part.auxB = ScalePeriodByDifficulty(12.0, 1, 2);
      part.auxA = part.auxB + 192;
    }
  }
  if (!StepOpening(part, 6, 9)) return;
  if (++part.counterA % ScaleCountByDifficulty(2, 3, 1) != 0) return;
  // Each turn steps twice and fires one bullet to each side. With a step of 12 the offsets run
  // +192, -180, +168, -156 and so on inward. The ninth pair starts at 0, and the next step falls
  // below 0 and ends the burst.
  part.auxA -= part.auxB;
  if (part.auxA < 0) {
    part.phase = 0;
    return;
  }
  FireFanBullet(part, 9, 5, part.angle + part.auxA);
  part.auxA -= part.auxB;
  FireFanBullet(part, 9, -5, part.angle - part.auxA);
}

// ---- kind 32 ----

constexpr int16_t N_UPPER_ARM = 0, N_LOWER_ARM = 1, N_CANNON = 2, N_MOUNT = 10;

void SetUpNPart(EnemyPart& part) {
  const int16_t role = int16_t(part.frame);
  SetUpArmour(part, role <= N_LOWER_ARM ? 160 : role == N_MOUNT ? 64 : 32);
  if (role <= N_LOWER_ARM) {
    // Five circles of radius 30 and a smaller one at the end follow the length of the arm. Cannons
    // and guns get no circle here.
    const int16_t xs[] = {-116, -66, -18, 31, 77};
    for (int i = 0; i < 5; ++i) SetPartCircle(part, i, 30, xs[i], 0);
    SetPartCircle(part, 5, 24, 123, 0);
  } else if (role == N_MOUNT) {
    SetPartCircle(part, 0, 23, 34, 0);
  }
}

// ---- kind 33 ----

constexpr int16_t SATELLITE = 0, GUN_PLATE = 1, CENTRE_GUN = 2;
// These roles are the sub-types from the tables that build form U. Form H uses 0 to 2 of the same
// part kind, so the owner has to be asked which set applies.
constexpr int16_t ARM_BASE = 6, ARM_MIDDLE = 7, CLAW = 8, SMALL_GUN = 9;

bool OnFormU(const EnemyPart& part) { return part.owner->kind == STAGE7_ENEMY_BOSS2_U; }

void SetUpHUPart(EnemyPart& part) {
  const int16_t role = int16_t(part.frame);
  if (OnFormU(part)) {
    SetUpArmour(part, 96);
    // The circles sit at 0, 29 and 58, the last where the middle piece is attached.
    if (role == ARM_BASE)
      for (int i = 0; i < 3; ++i) SetPartCircle(part, i, 24, int16_t(29 * i), 0);
    if (role == ARM_MIDDLE) {
      const int16_t xs[] = {25, 44, 60};
      for (int i = 0; i < 3; ++i) SetPartCircle(part, i, 13, xs[i], 0);
    }
    return;
  }
  SetUpArmour(part, role <= GUN_PLATE ? 80 : 48);
  if (role <= GUN_PLATE) SetPartCircle(part, 0, 65, 0, 0);
  // auxA is the piece's own turning angle and starts from the creation angle, which keeps the
  // satellites and plates a third of a turn apart.
  part.auxA = part.angle;
  part.auxB = 0;
  if (role != SATELLITE) {
    part.counterA = 32;
    part.counterB = ScaleCountByDifficulty(2, 32, 0);
  }
}

// The satellites' spin sense follows the boss's spin stage.
double SpinTarget(const Enemy& boss, double factor) {
  // Whole-number division makes an odd stage share the target of the even one before it, so the
  // satellites keep turning while the boss slows. Before the factor, stages 0 and 2 give 1.6 and
  // -1.6, and stage 4 gives 1.8.
  const int32_t l = boss.counterB;
  const double sense = (l / 2) % 2 == 1 ? -1 : 1;
  return (l / 4 * 0.2 + 1.6) * sense * factor;
}

void Spin(EnemyPart& part, double target) {
  // Full speed from rest takes about 100 updates, and a reversal at the same speed about 200.
  part.auxB = StepToward(part.auxB, std::fabs(target) / 100, target);
  part.auxA = WrapAngle(part.auxA + part.auxB);
}

void RunSatellitePiece(EnemyPart& part) {
  const Enemy& boss = *part.owner;
  const int16_t role = int16_t(part.counterC);
  if (role == SATELLITE) {
    // The hub is turned about the boss by auxA, while its own angle stays 0, so plates and gun
    // turn only by their own spin.
    part.viewX = RotateOffsetX(boss.viewX, part.offsetX, part.offsetY, part.auxA);
    part.viewY = RotateOffsetY(boss.viewY, part.offsetX, part.offsetY, part.auxA);
    MapFromView(part);
    part.angle = 0;
  } else {
    AttachPartToParentPart(part);
    if (part.parentPart != nullptr) part.angle = part.aimAngle = WrapAngle(part.parentPart->angle + part.auxA);
  }
  part.placed = boss.phase >= -1 ? 1 : 0;
  if (part.parentPart != nullptr && part.parentPart->placed == 0) part.placed = 0;
  if (boss.phase < 0) return;
  if (role == SATELLITE) {
    // From 480 out, steps of 4 bring the hub to 214 in 67 updates of the fight. The negative
    // factor makes it circle against the boss's sense.
    part.offsetX = StepToward(part.offsetX, 4, 214);
    Spin(part, SpinTarget(boss, -1.5));
    return;
  }
  if (role == GUN_PLATE) {
    Spin(part, SpinTarget(boss, 1.2));
    // Plates fire only while the boss circles. Clearing the count before that keeps them from
    // firing the moment the circle begins.
    if (boss.phase != 2) {
      part.fireCount = 0;
      return;
    }
    if (part.fireCount < part.counterB) return;
    part.fireCount = 0;
    const double x = AlongX(part.mapX, 67, part.aimAngle), y = AlongY(part.mapY, 67, part.aimAngle);
    // A muzzle outside the view fires nothing, but its interval starts again and is adjusted all
    // the same.
    if (!IsOutsideInnerView(8, x, y)) {
      FirePartShot(1, 2.4, x, y, part.aimAngle);
      part.recoil = 4.0;
    }
    // Early in a spin the interval moves toward 64, later toward 4, by 4 per interval. Each spin
    // therefore opens with thin fire and grows denser.
    part.counterA = StepTowardInt(part.counterA, 4, boss.fireCount < 160 ? 64 : 4);
    part.counterB = ScaleCountByDifficulty(2, part.counterA, 0);
    return;
  }
  if (part.frameCount <= 800) return;
  // The picture starts at the role number, 2, so three steps of four frames open the gun. The
  // count is held at 0 until then.
  if (part.frameCount % 4 == 0 && part.frame < 5) ++part.frame;
  if (part.frame < 5) {
    part.fireCount = 0;
    return;
  }
  if (part.fireCount < part.counterB) return;
  part.fireCount = 0;
  if (!IsOutsideInnerView(8, part.mapX, part.mapY))
    FirePartShot(2, 1.8, part.mapX, part.mapY, AimAtPlayer(part.mapX, part.mapY));
  // Each interval is one shorter than the last, from 32 down to 6, before the scaling for
  // difficulty.
  part.counterA = StepTowardInt(part.counterA, 1, 6);
  part.counterB = ScaleCountByDifficulty(2, part.counterA, 0);
}

// The claw bends its arm toward the aim target: the middle and the base turn
// toward the angles it gives them.
void SteerArm(EnemyPart& claw) {
  EnemyPart* middle = claw.parentPart;
  EnemyPart* base = middle != nullptr ? middle->parentPart : nullptr;
  if (middle == nullptr || base == nullptr) return;
  // Slot 29 is the claw of the lower arm and slot 20 that of the upper one, and the two bend as
  // mirror images. An upper claw at 256 gives 448 for the middle and 656 for the base; at 0 it
  // gives 576 and 784.
  if (claw.listSlot > 20) {
    middle->auxA = 576 - std::fabs(SubtractAngles(claw.angle, 768)) / 2;
    base->auxA = WrapAngle(middle->auxA - 208);
  } else {
    middle->auxA = 448 + std::fabs(SubtractAngles(claw.angle, 256)) / 2;
    base->auxA = WrapAngle(middle->auxA + 208);
  }
}

void RunUArmPiece(EnemyPart& part) {
  AttachPartToParentPart(part);
  part.placed = part.owner->phase >= -1 ? 1 : 0;
  if (part.parentPart != nullptr && part.parentPart->placed == 0) part.placed = 0;
  switch (part.counterC) {
    case ARM_BASE:
      // The base stands still during a burst, so the small guns it carries keep their line of
      // fire.
      if (part.phase == 0) part.angle = TurnAngleToward(part.auxA, part.angle, 3);
      if (OwnerFights(part) && part.frameCount > 400 && CheckPartFireTiming(60, 2, part, 20, 0) && part.phase == 0)
        part.phase = 1;
      // The phase counts the burst upward and drops to 0 at the scaled limit. The small guns read
      // it from the base to know when to fire.
      if (part.phase > 0 && ++part.phase > ScaleCountByDifficulty(2, 30, 0)) part.phase = 0;
      break;
    case SMALL_GUN: {
      const EnemyPart* base = part.parentPart;
      if (base == nullptr) break;
      part.angle = part.aimAngle = WrapAngle(part.workAngle + base->angle);
      const double x = AlongX(part.mapX, 26, part.aimAngle), y = AlongY(part.mapY, 26, part.aimAngle);
      if (base->phase > 0) {
        if (CheckPartFireTiming(4, 2, part, 2, 0) && !IsOutsideInnerView(8, x, y)) {
          FirePartShot(3, 3.0, x, y, part.aimAngle);
          part.recoil = 4.0;
        }
      } else {
        // Holding the count at 0 between bursts lets each burst start its timing afresh.
        part.fireCount = 0;
      }
      break;
    }
    case ARM_MIDDLE: part.angle = TurnAngleToward(part.auxA, part.angle, 2); break;
    case CLAW:
      part.angle = TurnAngleToward(AimAtPlayer(part.mapX, part.mapY), part.angle, 2);
      // This follows the claw's turn because the arm's target angles are computed from the new
      // claw angle.
      SteerArm(part);
      RunBeamCannon(part, 0, 35, 12);
      break;
    default: break;
  }
}

void EndUArmPiece(const EnemyPart& part) {
  switch (part.counterC) {
    case ARM_BASE:
      // The explosion is moved along the piece's angle, away from the joint where it is attached.
      // Small guns end without one.
      SpawnExplosionMedium(1, 1, AlongX(part.mapX, 32, part.angle), AlongY(part.mapY, 32, part.angle));
      break;
    case ARM_MIDDLE:
      SpawnExplosionSmall(1, 1, AlongX(part.mapX, 36, part.angle), AlongY(part.mapY, 36, part.angle));
      break;
    case CLAW:
      SpawnExplosionSmaller(1, 1, AlongX(part.mapX, 20, part.angle), AlongY(part.mapY, 20, part.angle));
      break;
    default: break;
  }
}

}  // namespace

void UpdateStage7Boss2NPart(EnemyPart& part) {
  // Set-up leaves state 2, so the part is placed and run in the same update.
  if (part.state == 1) SetUpNPart(part);
  if (part.state == 3) {
    if (part.counterC <= N_LOWER_ARM) {
      SpawnExplosionLarge(0, 1, part.mapX - 120, part.mapY);
      SpawnExplosionHuge(1, 1, part.mapX, part.mapY);
      SpawnExplosionLarge(0, 1, part.mapX + 120, part.mapY);
    }
    part.state = 0;
    return;
  }
  if (part.state != 2) return;
  PlaceOnAnchor(part);
  const int32_t role = part.counterC;
  // Arms and mounts match none of these roles and are only placed.
  if (role == N_CANNON) RunBeamCannon(part, 1, 16, 24);
  else if (role >= 3 && role <= 5) RunAimedGun(part);
  else if (role >= 6 && role <= 9) RunFanGun(part);
}

void UpdateStage7Boss2HUPart(EnemyPart& part) {
  if (part.state == 1) SetUpHUPart(part);
  if (part.state == 3) {
    // On form H only the hub explodes, once for the whole satellite; its plates and gun just end.
    if (OnFormU(part)) EndUArmPiece(part);
    else if (part.counterC == SATELLITE) SpawnExplosionHuge(1, 1, part.mapX - 40, part.mapY);
    part.state = 0;
    return;
  }
  if (part.state != 2) return;
  if (OnFormU(part)) RunUArmPiece(part);
  else RunSatellitePiece(part);
}
