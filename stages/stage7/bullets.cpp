// Stage 7's own bullet kinds: the big blast and the shield burst that grow in
// place, the laser laid from a fighter's turret, the homing orb of the last
// boss's rear gun, the re-aiming bullet of its blades and the long bullet of
// boss 1's hands. Kinds 18, 22, 23 and 25 run the common handlers.
#include "core/balance.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/sound.h"
#include "core/view.h"
#include "enemies/beams.h"
#include "enemies/bullets.h"
#include "stages/stage7/stage7.h"

namespace {

void VelocityAlong(EnemyBullet& b, double angle) {
  b.velX = RotateOffsetX(0.0, b.speed, 0.0, angle);
  b.velY = RotateOffsetY(0.0, b.speed, 0.0, angle);
}

bool PartIsAlive(const EnemyPart* part) { return part != nullptr && part->kind >= 0 && part->state != 0; }

// Clears counter B of the owner of a bullet's part (the boss that waits on it).
void ClearOwnerWait(const EnemyBullet& b) {
  if (b.owner != nullptr && b.owner->owner != nullptr) b.owner->owner->counterB = 0;
}

// Past its set-up a bullet either flies (state 2: true) or, in state 3,
// plays the common vanishing cells.
bool InFlight(EnemyBullet& b) {
  if (b.state == 3) {
    AnimateBulletVanish(b);
    return false;
  }
  return b.state == 2;
}

// Braking steps of the re-aiming bullet and the turn of the homing orb follow
// balance column 2 of the difficulty's row.
int32_t BalanceColumnTwo() { return balanceTable[BalanceRow()][2]; }

}  // namespace

// ---- kind 16: big blast ----

int16_t BigBlastTarget() { return int16_t(80 + 10 * difficulty); }

int16_t BigBlastRadius(int32_t cell, double scale) {
  if (cell == 0) return TruncateToShort(scale * 130 / 100);
  if (cell <= 2) return TruncateToShort(scale * 144 / 100);
  return 0;
}

void UpdateStage7BigBlast(EnemyBullet& b) {
  if (b.state == 1) {
    RequestSound(1, SOUND_ENEMY_SHOT2);
    SetBulletCircle(b, 0, 3);
    b.speed = 0;
    b.velX = b.velY = 0;
    b.frame = 0;
    b.size = 320.0;
    b.removeMargin = -1.0;
    b.drawAngle = 0;
    b.age = 99;
    b.scale = 10.0;
    b.blendMode = 1;
    b.blendParam = 255;
    b.counterA = b.counterB = 0;
    b.terrainMode = 0;
    b.state = 2;
  }
  if (b.state != 2 && b.state != 3) return;
  const double target = BigBlastTarget();
  b.scale = StepToward(b.scale, target / 12, target);
  MapFromView(b);  // it stays where it is on the screen
  const bool grown = b.state == 3 || b.scale > target / 2;
  if (grown && b.frameCount % 3 == 0) ++b.frame;
  if (b.frame > 5) {
    b.state = 0;
    return;
  }
  if (b.state != 2) return;
  b.hitRadius[0] = BigBlastRadius(b.frame, b.scale);
  if (b.frame >= 3) b.harmful = 0;
}

// ---- kind 17: shield burst ----

int16_t ShieldBurstRadius(int32_t cell, double scale) {
  const int percent = cell <= 0 ? 50 : cell == 1 ? 60 : cell == 2 ? 70 : 80;
  return TruncateToShort(scale * percent / 100);
}

void UpdateStage7ShieldBurst(EnemyBullet& b) {
  if (b.state == 1) {
    RequestSound(1, SOUND_BOSS_SHIELD_BURST);
    b.scale = 10.0;
    SetBulletCircle(b, 0, 0);
    b.size = 192.0;
    b.removeMargin = -1.0;
    b.age = 99;
    b.blendMode = 1;
    b.blendParam = 255;
    b.counterA = 0;
    b.state = 2;
  }
  if (b.state != 2 && b.state != 3) return;
  const double target = 120 + 20 * difficulty;
  b.scale = StepToward(b.scale, 0.075 * target, target);
  const EnemyPart* part = b.owner;
  const bool onPart = PartIsAlive(part);
  if (onPart) {
    b.viewX = part->viewX;
    b.viewY = part->viewY;
  }
  MapFromView(b);
  if (b.state == 3) {
    if (b.frameCount % 2 == 0) ++b.frame;
    if (b.frame > 7) b.state = 0;
    return;
  }
  if (!onPart || part->state >= 3) {
    b.state = 3;
    ClearOwnerWait(b);
    return;
  }
  if (b.frameCount % 3 == 0) ++b.frame;
  if (b.counterA < 12) {
    if (b.frame > 4) {
      b.frame = 3;
      ++b.counterA;
    }
  } else {
    // Harmful through its cell 5; the last two cells are only the fading cloud.
    if (b.frame > 5) b.harmful = 0;
    if (b.frame > 7) {
      b.state = 0;
      return;
    }
  }
  b.hitRadius[0] = ShieldBurstRadius(b.frame, b.scale);
}

// ---- kind 19: the laser laid from a turret ----

// Burning, it is drawn with the stage's own laser picture.
constexpr int16_t LASER_BEAM_IMAGE = 1;

void UpdateStage7LaserEmitter(EnemyBullet& b) {
  UpdateSlowLaserBeamOfStage(b, STAGE7_BULLET_LASER_SEGMENT, 64.0, LASER_BEAM_IMAGE);
}

// ---- kind 20: homing orb ----

void UpdateStage7HomingOrb(EnemyBullet& b) {
  const EnemyPart* gun = b.owner;
  if (b.state == 1) {
    RequestSound(1, SOUND_BOSS_CHARGE);
    b.scale = 0;
    SetBulletCircle(b, 0, 0);
    b.size = 32.0;
    b.removeMargin = -1.0;
    b.age = 99;
    b.auxA = b.drawAngle;
    b.auxB = b.drawAngle;
    b.counterA = 0;
    b.state = 2;
  }
  if (b.state == 3) {
    ClearOwnerWait(b);
    b.state = 4;
  }
  if (b.state == 4) {
    b.scale -= 10;
    if (b.scale < 2) b.state = 0;
    return;
  }
  if (b.state != 2) return;
  if (b.counterA == 0) {  // held on the gun
    if (!PartIsAlive(gun) || gun->state >= 3) {
      b.state = 3;
      ClearOwnerWait(b);
      return;
    }
    b.auxB = WrapAngle(gun->aimAngle + b.auxA);
    b.viewX = RotateOffsetX(gun->viewX, b.muzzleOffsetX, b.muzzleOffsetY, b.drawAngle);
    b.viewY = RotateOffsetY(gun->viewY, b.muzzleOffsetX, b.muzzleOffsetY, b.drawAngle);
    MapFromView(b);
    VelocityAlong(b, b.auxB);
    b.scale = StepToward(b.scale, 4, 100);
    if (b.scale >= 100) {
      b.counterA = 1;
      ClearOwnerWait(b);
      RequestSound(1, SOUND_BOSS_CHARGE_SHOT);
    }
  } else {
    b.removeMargin = b.size;
    VelocityAlong(b, b.auxB);
    b.auxB = TurnAngleToward(AimAtPlayer(b.mapX, b.mapY), b.auxB, 1600.0 / BalanceColumnTwo());
    MoveScreenCarried(b);
  }
  b.hitRadius[0] = TruncateToShort(b.scale * 33 / 100);
  b.drawAngle = WrapAngleShort(b.drawAngle + 32);
  if (b.frameCount % 3 == 0 && ++b.frame > 3) b.frame = 0;
}

// ---- kind 21: re-aiming bullet ----

int32_t ReaimBrakingSteps() {
  int32_t steps = BalanceColumnTwo() * 12 / 1000;
  return steps < 2 ? 2 : steps;
}

void UpdateStage7ReaimBullet(EnemyBullet& b) {
  if (b.state == 1) {
    RequestSound(1, SOUND_ENEMY_SHOT2);
    SetBulletCircle(b, 0, 3);
    b.auxA = b.speed / ReaimBrakingSteps();
    b.auxB = b.speed;
    b.counterA = b.counterB = 0;
    b.drawAngle = b.angle;
    b.size = 32.0;
    b.state = 2;
  }
  if (!InFlight(b)) return;
  if (b.counterA < 3) {
    ++b.counterB;
    if (b.counterB > 12 && b.counterB < 1000) {
      b.speed = StepToward(b.speed, b.auxA, 0.0);
      if (b.speed == 0.0) b.counterB = 1000;
    }
    if (b.counterB > 1024) {
      b.speed = b.auxB;
      ++b.counterA;
      b.counterB = 0;
      b.angle = AimAtPlayer(b.mapX, b.mapY);
      b.drawAngle = b.angle;
    }
  }
  VelocityAlong(b, b.angle);
  MoveScreenCarried(b);
  const bool resting = b.speed == 0.0;
  if (resting) b.drawAngle = 0;
  const int32_t first = resting ? 4 : 6;
  if (b.frame < first) b.frame = first;
  if (b.frameCount % 3 == 0) ++b.frame;
  if (b.frame > first + 1) b.frame = first;
}

// ---- kind 24: long bullet ----

void UpdateStage7LongBullet(EnemyBullet& b) {
  if (b.state == 1) {
    RequestSound(1, SOUND_ENEMY_SHOT2);
    SetBulletCircle(b, 0, 8);
    b.size = 64.0;
    b.removeMargin = 244.0;
    b.state = 2;
  }
  if (!InFlight(b)) return;
  MoveScreenCarried(b);
  LoopFlightFrames(b, 5);
}
