/*
 * Flies the common enemy shots, one call per bullet per pass, steered by the bullet's state: 1
 * sets it up, 2 flies it, 3 and above play the vanish (burning debris flies on instead), and 0
 * ends it. Straight and steered shots add velocity to the view position and derive the map
 * position from it, while lobbed shells do the reverse. After the handler returns, the dispatcher
 * draws the bullet, advances frameCount and does the hit tests. The aux and counter fields are
 * scratch space whose meaning differs from kind to kind.
 */
#include <cmath>

#include "core/balance.h"
#include "core/camera.h"
#include "core/effects.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/sound.h"
#include "core/view.h"
#include "enemies/bullets.h"

void MapPositionFromView(EnemyBullet& b) {
  b.mapX = ConvertX(CONVERT_VIEW_TO_MAP, b.viewX);
  b.mapY = ConvertY(CONVERT_VIEW_TO_MAP, b.viewY);
}

void ViewFromMap(EnemyBullet& b) {
  b.viewX = ConvertX(CONVERT_MAP_TO_VIEW, b.mapX);
  b.viewY = ConvertY(CONVERT_MAP_TO_VIEW, b.mapY);
}

void MapFromView(EnemyBullet& b) {
  MapPositionFromView(b);
  b.originMapX = ConvertX(CONVERT_VIEW_TO_MAP, b.originViewX);
  b.originMapY = ConvertY(CONVERT_VIEW_TO_MAP, b.originViewY);
}

void MoveScreenCarried(EnemyBullet& b) {
  b.viewX += b.velX;
  b.viewY += b.velY;
  MapFromView(b);
}

namespace {

constexpr int SOUND_SHOT0 = 22;
constexpr int SOUND_SHOT1 = 23;
constexpr int SOUND_SHOT2 = 24;
constexpr int SOUND_GRENADE = 26;
// Dividing gravity by this gives exactly 1 or -1 when gravity holds the widened 0.24f or -0.24f; a
// plain double 0.24 would leave the ratio slightly off.
constexpr double STAGE_GRAVITY = static_cast<double>(0.24f);  // the single-precision constant

// How a shot looks and starts: hit radius, culling size, launch sound, flight
// frame period, whether the sprite keeps the direction of fire.
struct ShotStyle {
  int16_t radius;
  double size;  // below 0: keep the spawned size
  int sound;
  int period;
  bool alongFire;
};

// The origin keeps its map place and gets a new view position, so the muzzle flash scrolls away
// with the map. Under MapFromView it stands still on the screen instead.
void MoveMapFixed(EnemyBullet& b) {
  b.mapX += b.velX;
  b.mapY += b.velY;
  ViewFromMap(b);
  b.originViewX = ConvertX(CONVERT_MAP_TO_VIEW, b.originMapX);
  b.originViewY = ConvertY(CONVERT_MAP_TO_VIEW, b.originMapY);
}

void VelocityFromAngle(EnemyBullet& b) {
  int a = WrapAngleShort(b.angle);
  b.velX = b.speed * cosTable[a];
  b.velY = b.speed * sinTable[a];
}

// Leaves the state at 2, so set-up runs once. Handlers that then test for 2 in a separate if
// already fly on this pass; those that use else wait for the next.
void SetUpShot(EnemyBullet& b, const ShotStyle& style) {
  b.state = 2;
  RequestSound(1, style.sound);
  SetBulletCircle(b, 0, style.radius);
  if (style.size >= 0) b.size = style.size;
  if (!style.alongFire) b.drawAngle = 0;
}

void VanishFrom(EnemyBullet& b, int32_t firstFrame) {
  MapFromView(b);
  // A bullet still in a flight cell jumps to the first vanish cell. From cell 8 it takes four
  // steps to pass 11, which is 10 to 12 passes depending on where frameCount stands.
  if (b.frame < firstFrame) b.frame = firstFrame;
  if (b.frameCount % 3 == 0) ++b.frame;
  if (b.frame > 11) b.state = 0;
}

// Set-up, then a straight screen-carried flight from the next pass on.
void RunStraightShot(EnemyBullet& b, const ShotStyle& style) {
  if (b.state == 1) {
    SetUpShot(b, style);
  } else if (b.state == 2) {
    MoveScreenCarried(b);
    LoopFlightFrames(b, style.period);
  } else {
    AnimateBulletVanish(b);
  }
}

void SetAdditive(EnemyBullet& b) {
  b.blendMode = 1;
  b.blendParam = 255;
}

// The lobbed shells of both sets: map-fixed, falling by the difficulty.
void RunLobbedShell(EnemyBullet& b, const ShotStyle& style, double fallDivisor, bool turnAlongArc) {
  if (b.state == 1) {
    SetUpShot(b, style);
    // Difficulty 2 keeps the launch velocity and difficulty 0 cuts it to 0.6. The fall below grows
    // with the same difficulty + 3, so a shell needs equal time to rise and return at each
    // difficulty, while its arc gets larger.
    double factor = (difficulty + 3) / 5.0;
    b.velX *= factor;
    b.velY *= factor;
  } else if (b.state == 2) {
    b.velY += (difficulty + 3) * gravity / fallDivisor;
    MoveMapFixed(b);
    b.drawAngle = turnAlongArc ? ComputeAngle(0.0, 0.0, b.velX, b.velY) : int16_t(0);
    LoopFlightFrames(b, style.period);
  } else {
    AnimateBulletVanish(b);
  }
}

}  // namespace

void AnimateBulletVanish(EnemyBullet& b) { VanishFrom(b, 8); }

void LoopFlightFrames(EnemyBullet& b, int period) {
  // Cell 7 steps to 8 and drops back to 4; a bullet still below 4 climbs into the loop first. The
  // period must not be 0.
  if (b.frameCount % period == 0 && ++b.frame > 7) b.frame = 4;
}

void SetBulletCircle(EnemyBullet& b, int i, int16_t radius, int16_t x, int16_t y) {
  b.hitRadius[i] = radius;
  b.hitOffsetX[i] = x;
  b.hitOffsetY[i] = y;
}

void UpdateSmallShot(EnemyBullet& b) { RunStraightShot(b, {3, 8, SOUND_SHOT2, 3, true}); }
void UpdateBigShot(EnemyBullet& b) { RunStraightShot(b, {4, 16, SOUND_SHOT1, 3, true}); }
void UpdateLongShot(EnemyBullet& b) { RunStraightShot(b, {5, 32, SOUND_SHOT2, 3, true}); }
void UpdateRoundShot(EnemyBullet& b) { RunStraightShot(b, {3, 8, SOUND_SHOT2, 3, false}); }
void UpdateMediumShot(EnemyBullet& b) { RunStraightShot(b, {4, 12, SOUND_SHOT2, 3, true}); }
void UpdateHeavyShot(EnemyBullet& b) { RunStraightShot(b, {6, 32, SOUND_SHOT2, 5, true}); }

void UpdateGlowBallShot(EnemyBullet& b) {
  // Read before the call, because the set-up inside it already turns state 1 into 2.
  bool setUp = b.state == 1;
  RunStraightShot(b, {5, 32, SOUND_SHOT0, 3, false});
  if (setUp) {
    b.removeMargin = 80;
    SetAdditive(b);
  }
}

void UpdateGiantGlowShot(EnemyBullet& b) {
  bool setUp = b.state == 1;
  RunStraightShot(b, {11, 48, SOUND_SHOT1, 3, true});
  if (setUp) SetAdditive(b);
}

void UpdateAcceleratingShot(EnemyBullet& b) {
  if (b.state == 1) {
    SetUpShot(b, {3, 8, SOUND_SHOT2, 3, false});
    // The shot starts at rest and gains a hundredth of its spawned speed per pass, so a speed of 5
    // grows by 0.05 and is reached after about 100 passes.
    b.auxA = b.speed / 100.0;
    b.auxB = b.speed;
    b.speed = 0.0;
  }
  if (b.state == 2) {
    b.speed = StepToward(b.speed, b.auxA, b.auxB);
    VelocityFromAngle(b);
    MoveScreenCarried(b);
    LoopFlightFrames(b, 3);
  } else if (b.state >= 3) {
    AnimateBulletVanish(b);
  }
}

void UpdateHomingShot(EnemyBullet& b) {
  if (b.state == 1) {
    SetUpShot(b, {3, -1, SOUND_SHOT2, 3, false});
    // The heading is kept as a double, because angle is a whole number and would lose the
    // fractional turn steps.
    b.auxA = b.angle;
    b.auxB = 9.6;   // turn rate
    b.auxC = 0.03;  // its decay
  }
  if (b.state == 2) {
    b.drawAngle = 0;
    int16_t toTarget = ComputeAngle(b.mapX, b.mapY, GetTargetMapX(), GetTargetMapY());
    // Moves along the old angle before the new heading is stored, so a turn worked out on one pass
    // first bends the path two passes later.
    VelocityFromAngle(b);
    MoveScreenCarried(b);
    b.angle = int16_t(b.auxA);
    // A balance value of 1000 keeps the turn rate as it is and 2000 halves it.
    double step = b.auxB == 0 ? 0.0 : b.auxB * 1000.0 / balanceTable[BalanceRow()][1];
    b.auxA = TurnAngleToward(toTarget, b.auxA, step);
    // From frameCount 33 on the rate loses 0.03 per pass, so 9.6 is used up after about 320 passes
    // and the shot then flies straight.
    if (b.frameCount >= 33) b.auxB = StepToward(b.auxB, b.auxC, 0.0);
    LoopFlightFrames(b, 3);
  } else if (b.state >= 3) {
    AnimateBulletVanish(b);
  }
}

void UpdateLobbedShell(EnemyBullet& b) { RunLobbedShell(b, {4, 24, SOUND_GRENADE, 3, true}, 6.0, true); }

void UpdateSlowLobbedShell(EnemyBullet& b) { RunLobbedShell(b, {9, 24, SOUND_GRENADE, 3, false}, 17.2, false); }

void UpdateDelayedAimShot(EnemyBullet& b) {
  if (b.state == 1) {
    SetUpShot(b, {3, 8, SOUND_SHOT2, 3, false});
    // Spawned at 8, the shot flies at 4 until it has covered 96, brakes by 0.4 per pass for about
    // ten passes, waits, then leaves at 16 towards the player.
    b.auxA = b.speed / 20.0;  // braking step
    b.auxB = 2.0 * b.speed;   // leaving speed
    b.auxC = 0.0;             // distance flown
    b.counterA = 0;           // phase
    b.counterB = 0;           // wait counter
    b.frame = 3;
    b.speed /= 2.0;
  }
  if (b.state >= 3) {
    // The last flight phase uses cells up to 8, so the vanish starts one cell later than for the
    // other shots.
    VanishFrom(b, 9);
    return;
  }
  if (b.state != 2) return;
  if (b.age > 2) b.age = 99;  // the muzzle flash shows only its first three cells
  // The cells follow the phase the pass began with, so the pass that re-aims still plays the 3 to
  // 5 loop.
  const int32_t phaseAtStart = b.counterA;
  if (b.counterA == 0) {
    b.auxC += b.speed;
    if (b.auxC >= 96.0) {
      b.speed = StepToward(b.speed, b.auxA, 0.0);
      if (b.speed == 0.0) b.counterA = 1;
    }
  } else {
    ++b.counterB;
    if (b.counterA == 1 && b.counterB > 64) {
      b.speed = b.auxB;
      b.counterB = 0;
      b.counterA = 2;
      b.angle = AimAtPlayer(b.mapX, b.mapY);
      b.drawAngle = b.angle;
    }
  }
  if (phaseAtStart < 2) {
    if (b.frameCount % 3 == 0 && ++b.frame > 5) b.frame = 3;
  } else if (b.counterB % 3 == 0 && ++b.frame > 8) {
    b.frame = 7;
  }
  VelocityFromAngle(b);
  MoveScreenCarried(b);
}

void UpdateBurningDebris(EnemyBullet& b) {
  b.size = 0;
  b.frame = -1;
  if (b.state == 1) {
    b.state = 2;
    b.speed = std::fabs(b.speed);
    b.baseSpeed = std::fabs(b.baseSpeed);
    b.hitRadius[0] = 4;
    b.blendMode = 0;
    // The dispatcher's off-view removal waits for age 4, so this puts it in force at once.
    b.age = 99;
    b.harmful = 0;
    b.terrainMode = 1;
    if (IsOffViewCentred(b.viewX, b.viewY, 128.0, -1.0)) b.state = 0;
    const double s = b.speed;
    // On arrival removeMargin doubles as a style flag, so it must be read before it is overwritten
    // with 64 below.
    const bool secondStyle = b.removeMargin > 1000.0;
    const int32_t r = GameRand();
    int32_t divisor;
    if (s <= 8.6) {
      divisor = r % 6 + 15;
      b.counterB = 4;
      b.counterA = secondStyle ? 27 : 3;
    } else if (s == 9.2) {
      divisor = r % 8 + 25;
      b.counterB = 5;
      b.counterA = secondStyle ? 27 : 2;
    } else {
      divisor = r % 10 + 35;
      b.counterB = 6;
      b.counterA = secondStyle ? 17 : 1;
    }
    int a = WrapAngleShort(b.angle);
    b.auxA = s / divisor;  // the rise lost per pass
    b.velX = s * cosTable[a] * 2.0 / 3.0;
    b.velY = s * sinTable[a] * 1.5;
    b.auxC = b.velY;
    b.auxB = 0.0;
    b.removeMargin = 64;
    if (b.state == 0) return;  // launched too far off view: it does not move
  }
  // After a terrain hit the dispatcher sets state 3, yet the chunk flies on, no longer tested,
  // until its launch speed is used up.
  if (b.state != 2 && b.state != 3) return;
  double d = gravity / STAGE_GRAVITY * b.auxA;
  b.auxB += std::fabs(d);
  b.velY += d;
  // Water lies below the level in a positive mode and above it in a negative one. It slows the
  // step taken, not the stored velocity, so a chunk that leaves the water is fast again.
  bool underWater = (waterMode > 0 && b.viewY > waterLevel) || (waterMode < 0 && b.viewY < waterLevel);
  double divide = underWater ? 3.0 : 1.0;
  int dir = WrapAngleShort(scrollDirection);
  // The scroll is taken off the view position, so the chunk stays with the map although it is
  // moved in view space.
  b.viewX += b.velX / divide - cosTable[dir] * scrollSpeed;
  b.viewY += b.velY / divide - sinTable[dir] * scrollSpeed;
  MapFromView(b);
  b.drawAngle = ComputeAngle(0.0, 0.0, b.velX, b.velY);
  // Ends once the summed change matches the vertical launch speed, which is the top of the arc for
  // a rising chunk. Speed 8 straight up gives 12; with divisor 16 each pass takes 0.5, so it lasts
  // 24 passes. A level launch ends on its first pass.
  if (std::fabs(b.auxB) >= std::fabs(b.auxC)) b.state = 0;
  if (b.counterB > 0 && b.frameCount % b.counterB == 0)
    SpawnEffect(int16_t(b.counterA), int16_t(GameRand() % 1024), 0, 0, b.mapX, b.mapY, 0.0, 1.0);
}
