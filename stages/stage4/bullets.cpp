// Stage 4's bullets: the scroll-carried shot of the burst pods, the
// brake-then-home shot of the extending arms, the mid-boss's falling bomb,
// the boss's charge orb and the long shot of its spikes.
#include "core/balance.h"
#include "core/camera.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/sound.h"
#include "core/view.h"
#include "enemies/bullets.h"
#include "core/services.h"
#include "stages/stage4/stage4.h"

namespace {

constexpr double ORB_FULL_CHARGE = 200.0;
constexpr double ORB_CHARGE_STEP = 2.0;
constexpr double ORB_SHRINK_STEP = 10.0;
constexpr int16_t ORB_MAX_RADIUS = 80;
constexpr double HOMING_TURN_RATE = 9.6;
constexpr double HOMING_TURN_DECAY = 0.06;
constexpr int32_t HOMING_STEADY_FRAMES = 32;

// The common first frame: state 2 with the launch sound.
void StartShot(EnemyBullet& b, int set, int slot) {
  b.state = 2;
  RequestSound(set, slot);
}

// The brake-then-home shot's fields.
int32_t& HomingPhase(EnemyBullet& b) { return b.counterB; }
int32_t& HomingFrames(EnemyBullet& b) { return b.counterC; }

// The charge orb's: released flag and the owner part it hangs on.
int32_t& OrbReleased(EnemyBullet& b) { return b.counterB; }

// The orb's owner part while it is still a live record of its enemy.
EnemyPart* LiveOrbOwner(const EnemyBullet& b) {
  EnemyPart* owner = b.owner;
  if (owner == nullptr || owner->kind < 0 || owner->state == 0 || owner->owner == nullptr) return nullptr;
  return owner;
}

// Clears the boss's orb-in-progress word, only through a live owner part: a
// freed part's owner pointer may point at whatever took its enemy's slot.
void ClearOrbWord(const EnemyBullet& b) {
  if (EnemyPart* owner = LiveOrbOwner(b)) owner->owner->counterB = 0;
}

void FlyBrakeHoming(EnemyBullet& b) {
  int a = WrapAngleShort(b.angle);
  b.velX = b.speed * cosTable[a];
  b.velY = b.speed * sinTable[a];
  b.viewX += b.velX;
  b.viewY += b.velY;
  MapPositionFromView(b);
  if (HomingPhase(b) == 0) {
    b.speed = StepToward(b.speed, b.auxC, 0.0);
    if (b.speed == 0.0) HomingPhase(b) = 1;
  } else {
    b.speed = StepToward(b.speed, b.auxC, b.auxD);
    ++HomingFrames(b);
    int16_t target = AimAtPlayer(b.mapX, b.mapY);
    b.angle = WrapAngleShort(TruncateToInt(b.auxA));
    double step = ScalePeriodByDifficulty(b.auxB, 0, 1);
    if (step > 0) b.auxA = TurnAngleToward(target, b.auxA, step);
    if (HomingFrames(b) > HOMING_STEADY_FRAMES) b.auxB = StepToward(b.auxB, HOMING_TURN_DECAY, 0.0);
  }
  b.drawAngle = 0;
}

void AnimateOrb(EnemyBullet& b) {
  int16_t radius = int16_t(TruncateToInt(b.scale * 40.0 / 100.0));
  SetBulletCircle(b, 0, radius < ORB_MAX_RADIUS ? radius : ORB_MAX_RADIUS);
  b.drawAngle = WrapAngleShort(b.drawAngle + 32);
  if (b.frameCount % 3 == 0 && ++b.frame > 3) b.frame = 0;
}

void FlyOrb(EnemyBullet& b) {
  if (OrbReleased(b) == 0) {
    EnemyPart* owner = LiveOrbOwner(b);
    if (owner == nullptr) {
      // The core is gone: nothing holds the orb any more.
      b.state = 3;
      AnimateOrb(b);
      return;
    }
    b.viewX = RotateOffsetX(owner->viewX, b.muzzleOffsetX, b.muzzleOffsetY, owner->aimAngle);
    b.viewY = RotateOffsetY(owner->viewY, b.muzzleOffsetX, b.muzzleOffsetY, owner->aimAngle);
    MapPositionFromView(b);
    int a = WrapAngleShort(TruncateToInt(owner->aimAngle));
    b.velX = b.speed * cosTable[a];
    b.velY = b.speed * sinTable[a];
    b.scale = StepToward(b.scale, ORB_CHARGE_STEP, ORB_FULL_CHARGE);
    if (b.scale >= ORB_FULL_CHARGE) {
      OrbReleased(b) = 1;
      owner->owner->counterB = 0;
      RequestSound(0, STAGE4_SOUND_CHARGE_SHOT);
    }
    if (owner->state >= 3) {
      b.state = 3;
      owner->owner->counterB = 0;
    }
  } else {
    b.removeMargin = b.size;
    b.viewX += b.velX;
    b.viewY += b.velY;
    MapPositionFromView(b);
  }
  AnimateOrb(b);
}

}  // namespace

void UpdateStage4ScrollShot(EnemyBullet& b) {
  if (b.state == 1) {
    StartShot(b, 1, SET_SOUND_SHOT2);
    SetBulletCircle(b, 0, 3);
    b.size = 8;
    b.drawAngle = 0;
    return;
  }
  if (b.state >= 3) {
    AnimateBulletVanish(b);
    return;
  }
  int d = WrapAngleShort(scrollDirection);
  b.viewX += b.velX - scrollSpeed * cosTable[d];
  b.viewY += b.velY - scrollSpeed * sinTable[d];
  MapPositionFromView(b);
  LoopFlightFrames(b, 3);
}

void UpdateStage4BrakeHomingShot(EnemyBullet& b) {
  if (b.state == 1) {
    StartShot(b, 1, SET_SOUND_SHOT2);
    SetBulletCircle(b, 0, 3);
    b.drawAngle = 0;
    HomingPhase(b) = 0;
    HomingFrames(b) = 0;
    b.auxA = b.angle;
    b.auxB = HOMING_TURN_RATE;
    b.auxC = b.speed / 50.0;
    b.auxD = b.speed;
  } else if (b.state >= 3) {
    AnimateBulletVanish(b);
    return;
  }
  FlyBrakeHoming(b);
  LoopFlightFrames(b, 3);
}

void UpdateStage4FallingBomb(EnemyBullet& b) {
  if (b.state == 1) {
    StartShot(b, 1, SET_SOUND_LAUNCH);
    SetBulletCircle(b, 0, 9);
    b.size = 24;
    b.removeMargin = -1;
    b.velX = b.velX * (difficulty + 3) / 5;
    b.velY = b.velY * (difficulty + 3) / 5;
    return;
  }
  if (b.state >= 3) {
    AnimateBulletVanish(b);
    return;
  }
  // Removed only once it falls back into the view and out again.
  if (b.velY > 0 && b.viewY > -192.0) b.removeMargin = b.size;
  b.velY += (difficulty + 3) * gravity / 35.0;
  b.mapX += b.velX;
  b.mapY += b.velY;
  ViewFromMap(b);
  b.drawAngle = 0;
  LoopFlightFrames(b, 3);
}

void UpdateStage4ChargeOrb(EnemyBullet& b) {
  switch (b.state) {
    case 1:
      b.state = 2;
      RequestSound(0, STAGE4_SOUND_CHARGE);
      b.scale = 0;
      SetBulletCircle(b, 0, 0);
      b.size = 64;
      b.removeMargin = -1;
      b.age = 99;
      FlyOrb(b);
      break;
    case 2: FlyOrb(b); break;
    case 3:
      ClearOrbWord(b);
      b.state = 4;
      MapPositionFromView(b);
      break;
    default:
      // It shrinks away where it is on the screen.
      MapPositionFromView(b);
      b.scale = StepToward(b.scale, ORB_SHRINK_STEP, 0.0);
      if (b.scale < 2.0) b.state = 0;
      break;
  }
}

void UpdateStage4LongShot(EnemyBullet& b) {
  if (b.state == 1) {
    StartShot(b, 1, SET_SOUND_SHOT2);
    SetBulletCircle(b, 0, 8);
    b.size = 32;
    return;
  }
  if (b.state >= 3) {
    AnimateBulletVanish(b);
    return;
  }
  b.viewX += b.velX;
  b.viewY += b.velY;
  MapPositionFromView(b);
  LoopFlightFrames(b, 3);
}
