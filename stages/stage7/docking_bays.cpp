// Part kind 31: on boss 2 the docking bays that slide in while the boss
// arrives and the small guns on them; on the fighters of boss 1 the spinning
// disc and the turret that opens, fires and then releases the fighter.
#include <initializer_list>

#include "core/balance.h"
#include "core/explosions.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/sound.h"
#include "enemies/beams.h"
#include "enemies/guns.h"
#include "enemies/part_routines.h"
#include "stages/stage7/stage7.h"

namespace {

// The value of part.frame is a role as well as a picture. 0 and 1 are bays, 2 is the triple gun,
// and 3 has no name here but runs as the single-shot gun.
constexpr int16_t UPPER_BAY = 0, LOWER_BAY = 1, TRIPLE_GUN = 2;
// The turrets write this into the fighter's phase. It has to stay equal to DIVE_STARTS in
// fighters.cpp, or the fighter never picks its dive heading.
constexpr int16_t FIGHTER_RELEASED = 2;

bool IsBay(const EnemyPart& part) { return part.frame == UPPER_BAY || part.frame == LOWER_BAY; }

// The angle given at creation is kept in workAngle as an offset, because RunBayOrGun rebuilds
// part.angle every frame from the carrier's angle. auxA starts at 0 as the speed of the docking
// slide.
void SetUpBayOrGun(EnemyPart& part) {
  part.drawMargin = IsBay(part) ? 96.0 : 32.0;
  part.hp = part.maxHp = -1;
  part.hitMode = 2;
  part.takesDamage = 1;
  part.workAngle = TruncateToShort(part.angle);
  part.auxA = 0;
  part.counterA = 0;
  part.counterB = ScaleCountByDifficulty(2, 48, 1);
  part.counterC = 0;
  part.state = 2;
}

// The triple gun sends its three shots along one line at 3.2, 2.8 and 2.4, so they draw apart in
// flight. Phase is cleared even when the muzzle is outside the inner view, so such a shot is
// dropped and not saved up.
void FireBayGun(EnemyPart& part) {
  part.aimAngle = part.angle;
  const bool triple = part.frame == TRIPLE_GUN;
  const double reach = triple ? 28 : 25;
  const double x = AlongX(part.mapX, reach, part.aimAngle), y = AlongY(part.mapY, reach, part.aimAngle);
  if (!IsOutsideInnerView(8, x, y)) {
    if (triple) {
      for (double speed : {3.2, 2.8, 2.4}) FirePartShot(2, speed, x, y, part.aimAngle);
      part.recoil = 6.0;
    } else {
      FirePartShot(3, 2.4, x, y, part.aimAngle);
      part.recoil = 4.0;
    }
  }
  part.phase = 0;
}

// Position and angle are refreshed first because the muzzle point in FireBayGun is computed from
// them.
void RunBayOrGun(EnemyPart& part) {
  const Enemy& owner = *part.owner;
  const bool bay = IsBay(part);
  if (bay) {
    AttachPartToOwner(part);
    part.angle = WrapAngle(part.workAngle + owner.angle);
  } else {
    AttachPartToParentPart(part);
    if (part.parentPart != nullptr) part.angle = WrapAngle(part.workAngle + part.parentPart->angle);
  }
  const bool fighting = owner.phase >= 0 && owner.phase <= 3;
  // Twelve shots make a round. counterC values 6 to 11 choose the short interval (6 before
  // difficulty scaling), so shots 7 to 12 come quickly. The twelfth sets the long interval (48)
  // again and restarts the count.
  if (!bay && fighting && ++part.counterA == part.counterB) {
    if (part.phase == 0) part.phase = 1;
    ++part.counterC;
    part.counterA = 0;
    part.counterB = ScaleCountByDifficulty(2, part.counterC >= 6 && part.counterC <= 11 ? 6 : 48, 1);
    if (part.counterC > 11) part.counterC = 0;
  }
  if (!bay && part.phase == 1 && stageCleared == 0) FireBayGun(part);
  part.placed = owner.phase >= -1 ? 1 : 0;
  // A gun is placed only when its bay is, and a gun without a parent part never is.
  if (!bay && (part.parentPart == nullptr || part.parentPart->placed == 0)) part.placed = 0;
  if (bay && owner.phase == -1) {
    const double before = part.offsetY;
    // The step is auxA, which grows by 0.2 a frame, so the bay starts from rest and gathers speed
    // until it stops at -48 or 48.
    part.offsetY = StepToward(part.offsetY, part.auxA, part.frame == UPPER_BAY ? -48 : 48);
    part.auxA += 0.2;
    // The sound needs a crossing from above 48 to 48 or less. A bay already resting at 48 fails
    // the first test, so it isn't repeated.
    if (before > 48 && part.offsetY <= 48) RequestSound(1, SOUND_BOSS_DOCKING);
  }
}

// The three blast points are given in the bay's own axes and rotated with it. The sign mirrors the
// first two for the lower bay.
void EndBay(const EnemyPart& part) {
  const double sign = part.frame == UPPER_BAY ? -1 : 1;
  const double offsets[3][2] = {{-64, 9 * sign}, {0, 16 * sign}, {64, 0}};
  for (const auto& o : offsets)
    SpawnExplosionSmaller(0, 1, RotateOffsetX(part.mapX, o[0], o[1], part.angle),
                          RotateOffsetY(part.mapY, o[0], o[1], part.angle));
}

// At 16 units a frame of a 1024-unit circle the disc turns once in 64 frames. It grows from 0 to
// 100 in ten frames once the fighter has reached phase 1.
void RunDisc(EnemyPart& part) {
  if (part.state == 1) {
    part.drawMargin = 40;
    part.scale = 0;
    part.state = 2;
  }
  AttachPartToOwner(part);
  part.angle = WrapAngle(part.angle - 16);
  if (part.owner->phase >= 1) part.scale = StepToward(part.scale, 10, 100);
}

// Turns toward the dive once the fighter is released, else toward the aim target.
void AimTurret(EnemyPart& part, bool followAim) {
  const Enemy& owner = *part.owner;
  if (owner.phase >= FIGHTER_RELEASED) part.angle = TurnAngleToward(owner.heading, part.angle, 8);
  else if (followAim) part.angle = TurnAngleToward(AimObjectAtPlayer(part), part.angle, 8);
}

// The opening cells, three frames a step; true once fully open.
bool OpenTurret(EnemyPart& part, int32_t openCell) {
  // Each opening step zeroes fireCount and counterA, so the waits on fireCount in the turret
  // routines are measured from the last step, not from the order to open.
  if (part.frame < openCell) {
    if (part.frameCount % 3 == 0) {
      ++part.frame;
      part.fireCount = 0;
      part.counterA = 0;
    }
    if (part.frame < openCell) return false;
  }
  part.aimAngle = part.angle;
  return true;
}

void CloseTurret(EnemyPart& part, int32_t closedCell) {
  if (part.frameCount % 3 == 0 && part.frame > closedCell) --part.frame;
}

void RunGunTurret(EnemyPart& part) {
  Enemy& owner = *part.owner;
  if (part.state == 1) {
    part.drawMargin = 40;
    part.state = 2;
  }
  AttachPartToOwner(part);
  AimTurret(part, true);
  // The order is repeated while the fighter waits in phase 1. Moving the fighter on after the
  // fifth shot is what keeps the turret from opening again.
  if (owner.phase == 1) part.phase = 1;
  if (part.phase <= 0) {
    CloseTurret(part, 6);
    return;
  }
  if (!OpenTurret(part, 9)) return;
  if (part.fireCount > 16 && CheckPartFireTiming(4, 2, part, 2, 0)) {
    ++part.counterA;
    FirePartShot(STAGE7_BULLET_MEDIUM_SHOT, 0.9, AlongX(part.mapX, 10, part.aimAngle), AlongY(part.mapY, 10, part.aimAngle),
                 part.aimAngle);
    part.recoil = 4.0;
  }
  if (part.counterA >= 5) {
    part.phase = 0;
    owner.phase = FIGHTER_RELEASED;
  }
}

constexpr int16_t LASER_COUNTDOWN = 70;

void RunLaserTurret(EnemyPart& part) {
  Enemy& owner = *part.owner;
  if (part.state == 1) {
    part.drawMargin = 40;
    part.state = 2;
  }
  AttachPartToOwner(part);
  // The turret follows the aim target only while idle. Once it begins to open, its angle stays
  // fixed until the fighter is released.
  AimTurret(part, part.phase == 0);
  // Phase later serves as the countdown, so it may be set to 1 only from 0. Without that test the
  // waiting fighter would reset the countdown every frame.
  if (owner.phase == 1 && part.phase == 0) part.phase = 1;
  if (part.phase <= 0) {
    CloseTurret(part, 10);
    return;
  }
  if (!OpenTurret(part, 13)) return;
  if (part.fireCount == 16) part.phase = LASER_COUNTDOWN;
  if (part.fireCount < 16) return;
  // The beam is laid on the frame the countdown is set to 70. The decrement below makes it 69 at
  // once, and the fighter is released when it reaches 0.
  if (part.phase == LASER_COUNTDOWN) {
    RequestSound(1, SOUND_ENEMY_BEAM2);
    SpawnPartBeam(part, STAGE7_BULLET_LASER, 16, 8, 0, 15.0, BeamSpawnPoint::FIXED);
  }
  if (--part.phase <= 0) {
    part.phase = 0;
    owner.phase = FIGHTER_RELEASED;
  }
}

}  // namespace

void UpdateStage7Boss2Part(EnemyPart& part) {
  if (part.state == 3) {
    if (IsBay(part)) EndBay(part);
    part.state = 0;
    return;
  }
  // Each turret animates strictly inside its own frame range, for example 6 to 9. A cell outside
  // it would hand the part to another routine.
  if (part.frame >= 4 && part.frame <= 5) RunDisc(part);
  else if (part.frame >= 6 && part.frame <= 9) RunGunTurret(part);
  else if (part.frame >= 10 && part.frame <= 13) RunLaserTurret(part);
  else {
    if (part.state == 1) SetUpBayOrGun(part);
    if (part.state == 2) RunBayOrGun(part);
  }
}
