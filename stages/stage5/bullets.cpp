// Stage 5's own bullets: the spiral of the boss's ring gun (16), the stop-aim
// shot of its guns (17), the fast-start shot of its arms (18) and the homing
// shot of the mid-boss (19).
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/services.h"
#include "core/sound.h"
#include "core/view.h"
#include "enemies/bullets.h"
#include "stages/stage5/stage5_shared.h"

namespace {

constexpr double HOMING_TURN_START = 12.8;
constexpr double HOMING_TURN_FADE = 0.04;

void SetOneCircle(EnemyBullet& b, int16_t radius) {
  SetBulletCircle(b, 0, radius);
  b.hitRadius[1] = 0;
}

// The spiral's animation column runs 0-2, its growth step up to 3.
void AnimateSpiral(EnemyBullet& b) {
  b.frame = b.counterB + 3 * b.counterA;
  if (b.frameCount % 2 == 0 && ++b.counterB > 2) b.counterB = 0;
}

}  // namespace

// The growth step lives in counterA (0..3), the animation column in counterB.
void UpdateStage5SpiralBullet(EnemyBullet& b) {
  switch (b.state) {
    case 1:
      b.state = 2;
      RequestSound(1, SET_SOUND_SHOT2);
      SetOneCircle(b, 5);
      b.removeMargin = 512.0;
      b.size = 32.0;
      b.frame = 0;
      b.drawAngle = 0;
      b.auxA = b.angle;
      b.auxB = ScaleTurnByBalance(stageLinkValue, 0);
      b.auxC = b.auxB / 64;
      b.auxD = 0;
      b.age = 99;
      break;
    case 2:
      b.auxA = WrapAngle(b.auxA + b.auxB);
      b.angle = int16_t(TruncateToInt(b.auxA));
      StepBulletStraight(b);
      b.auxD += b.speed;
      if (b.auxD > 256) b.auxB = StepToward(b.auxB, b.auxC, 0);
      AnimateSpiral(b);
      if (b.frameCount % 3 == 0 && b.counterA < 3) ++b.counterA;
      SetOneCircle(b, int16_t(3 * b.counterA + 2));
      b.drawAngle = WrapAngleShort(b.drawAngle + (b.auxB > 0 ? 32 : -32));
      break;
    case 3:
      ViewFromMap(b);
      AnimateSpiral(b);
      if (b.frameCount % 3 == 0 && --b.counterA < 0) b.state = 0;
      break;
    default: break;
  }
}

namespace {

// The set-up of the shots that ease their speed: step = launch speed / steps,
// the launch speed kept, the start speed a multiple of it.
void SetUpEasingShot(EnemyBullet& b, double steps, double startFactor) {
  b.state = 2;
  RequestSound(1, SET_SOUND_SHOT2);
  SetOneCircle(b, 10);
  b.drawAngle = 0;
  b.auxA = b.speed / steps;
  b.auxB = b.speed;
  b.speed *= startFactor;
  b.size = 16.0;
  b.removeMargin = 16.0;
}

}  // namespace

// Brakes to a stop while it keeps aiming, then speeds back up along its last aim.
void UpdateStage5StopAimBullet(EnemyBullet& b) {
  if (b.state == 1) SetUpEasingShot(b, 40, 1);
  if (b.state == 2) {
    if (b.counterC == 0) {
      b.speed = StepToward(b.speed, b.auxA, 0);
      b.angle = AimAtPlayer(b.mapX, b.mapY);
      if (b.speed <= 0) b.counterC = 1;
    } else {
      b.speed = StepToward(b.speed, b.auxA, b.auxB);
    }
    StepBulletStraight(b);
    LoopFlightFrames(b, 3);
  } else if (b.state == 3) {
    AnimateBulletVanish(b);
  }
}

// Starts at twice its speed and eases back to it.
void UpdateStage5FastStartBullet(EnemyBullet& b) {
  if (b.state == 1) SetUpEasingShot(b, 5, 2);
  if (b.state == 2) {
    b.speed = StepToward(b.speed, b.auxA, b.auxB);
    StepBulletStraight(b);
    LoopFlightFrames(b, 3);
  } else if (b.state == 3) {
    AnimateBulletVanish(b);
  }
}

// Turns toward the aim target at a rate that fades out after frame 32.
void UpdateStage5HomingBullet(EnemyBullet& b) {
  switch (b.state) {
    case 1:
      b.state = 2;
      RequestSound(1, SET_SOUND_SHOT1);
      SetBulletCircle(b, 0, 8);
      SetBulletCircle(b, 1, 6, 14);
      b.hitRadius[2] = 0;
      b.auxA = b.speed / 5;
      b.auxB = b.speed;
      b.auxC = b.angle;
      b.auxD = HOMING_TURN_START;
      b.speed *= 3;
      b.removeMargin = 32.0;
      b.size = 32.0;
      b.age = 99;
      break;
    case 2: {
      int16_t target = AimAtPlayer(b.mapX, b.mapY);
      b.speed = StepToward(b.speed, b.auxA, b.auxB);
      StepBulletStraight(b);
      b.angle = int16_t(TruncateToInt(b.auxC));
      b.drawAngle = b.angle;
      b.auxC = TurnAngleToward(target, b.auxC, ScaleTurnByBalance(b.auxD, 2));
      if (b.frameCount > 32) b.auxD = StepToward(b.auxD, HOMING_TURN_FADE, 0);
      if (b.frameCount % 3 == 0 && ++b.frame > 3) b.frame = 0;
      break;
    }
    case 3:
      ViewFromMap(b);
      if (b.frame < 4) b.frame = 4;
      if (b.frameCount % 3 == 0 && ++b.frame > 7) b.state = 0;
      break;
    default: break;
  }
}
