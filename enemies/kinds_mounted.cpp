// Mounted guns: the gun turret (6) and the launcher hatch (7), which sit on
// terrain or ride on another enemy (their parent).
#include <cmath>
#include <cstdlib>

#include "core/explosions.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/spawn.h"
#include "enemies/bullets.h"
#include "enemies/common_kinds.h"
#include "enemies/enemy_routines.h"
#include "enemies/kinds_rules.h"

namespace {

constexpr int32_t RAM_POD_SPAWN_CODE = 64 + ENEMY_KIND_RAM_POD;  // band 2
constexpr int16_t HATCH_OPEN_FRAME = 5;
constexpr int16_t HATCH_CIRCLE = 2;  // the third circle covers the closed lid

int32_t PodsPerOpening() { return stageNumber == 1 ? 4 : stageNumber == 2 ? 6 : 8; }
int32_t HatchPeriod() { return difficulty == 0 ? 256 : difficulty == 1 ? 192 : 128; }

// A turret with a parent keeps its starting angle as an offset and is placed by FollowParentEnemy,
// so angleOffset, velX and velY must be set before that call. The first aim at the end needs the
// resulting position.
void SetUpTurret(Enemy& e) {
  e.drawMargin = 16;
  e.removeMargin = 32;
  if (e.parent != nullptr) {
    e.removeMargin = -1;
    e.angleOffset = e.angle;
    e.velX += 16;
    e.velY += 16;
    FollowParentEnemy(e);
    AimTurretSprite(e);
  }
  SetEnemyHp(e, 48);
  SetHitCircles(e, {{14, -5, 0}});
  e.subtype = 0;
  // The aim stays within the half turn the gun points into.
  e.auxA = ClampAngleToArc(e.angle, 769, 255, ComputeAngle(e.mapX, e.mapY, GetTargetMapX(), GetTargetMapY()));
  UseSetOneHitSound(e);
  e.state = 2;
}

void AimAndFireTurret(Enemy& e) {
  ViewFromMap(e);
  FollowParentEnemy(e);
  int16_t raw = AimTurretSprite(e);
  // This is integer arithmetic: frame 7 gives 12, frame 10 gives 3 * 5 / 7 + 12 = 14 and frame 0
  // gives 17, so the muzzle is nearest at frame 7.
  e.auxB = std::abs(e.subtype - 7) * 5 / 7 + 12;  // the muzzle distance
  double x = RotateOffsetX(e.mapX, e.auxB, 0, e.auxA);
  double y = RotateOffsetY(e.mapY, e.auxB, 0, e.auxA);
  // auxA has to be within 16 units of the angle AimTurretSprite returned, so no shot leaves while
  // the gun points elsewhere.
  if (CheckEnemyFireTiming(24, e, 0, 0) == 1 && std::fabs(SubtractAngles(raw, e.auxA)) < 16 &&
      IsInsideView(e.mapX, e.mapY, 8) && stageCleared == 0)
    FireEnemyShot(BULLET_KIND_SMALL_SHOT, 2.1, x, y, e.auxA);
}

void SetUpHatch(Enemy& e) {
  e.drawMargin = 32;
  e.removeMargin = 96;
  if (e.parent == nullptr) {
    AlignMountedEnemy(0, e);
  } else {
    e.angleOffset = e.angle;
    e.removeMargin = -1;
    // With the extra 16, angle 0 adds (0, 32) to velX and velY, angle 256 adds (32, 0) and other
    // angles add (32, 32).
    double dx = e.angle == 0 ? -16 : 16, dy = e.angle == 256 ? -16 : 16;
    e.velX += dx + 16;
    e.velY += dy + 16;
    FollowParentEnemy(e);
  }
  SetEnemyHp(e, 360);
  SetHitCircles(e, {{12, 4, -12}, {12, 4, 12}});  // the lid's circle comes with its first active frame
  e.subtype = 0;
  UseSetOneHitSound(e);
  e.state = 2;
}

void OpenHatchAndRelease(Enemy& e) {
  ViewFromMap(e);
  FollowParentEnemy(e);
  // The lid's circle has a radius while fully closed and loses it with the first opening frame.
  e.hitRadius[HATCH_CIRCLE] = e.subtype == 0 ? 18 : 0;
  e.hitOffsetX[HATCH_CIRCLE] = 16;
  e.hitOffsetY[HATCH_CIRCLE] = 0;
  if (e.fireCount == HatchPeriod() && e.phase == 0) {
    e.phase = 1;
    e.counterA = 0;
  }
  if (e.phase >= 1) {
    ++e.phase;
    // fireCount is held at 0 until the last pod is out, so the wait of HatchPeriod starts over
    // from there.
    e.fireCount = 0;
    if (e.subtype < HATCH_OPEN_FRAME && e.phase % 3 == 0) ++e.subtype;
    // From closed, the lid steps at phase 3, 6, 9, 12 and 15, and pods leave at 24, 36 and so on.
    // With 4 pods the last goes at 60, and phase 0 then lets the lid close.
    if (e.subtype == HATCH_OPEN_FRAME && e.phase % 12 == 0) {
      ++e.counterA;
      SpawnEnemy(0, RAM_POD_SPAWN_CODE, e.angle, nullptr, 0, 0, 0, RotateOffsetX(e.mapX, 16, 0, e.angle),
                 RotateOffsetY(e.mapY, 16, 0, e.angle));
      if (e.counterA >= PodsPerOpening()) e.phase = 0;
    }
  } else if (e.subtype > 0 && e.frameCount % 3 == 0) {
    --e.subtype;
  }
}

}  // namespace

void UpdateGunTurret(Enemy& e) {
  switch (e.state) {
    case 1: SetUpTurret(e); break;
    case 2: AimAndFireTurret(e); break;
    case 3:
      SpawnExplosionTiny(SetOneSelector(), e.mapX, e.mapY);
      e.state = 0;
      // Stage 1 counts the turrets destroyed on its carriers.
      if (e.parent != nullptr && stageNumber == 1) ++e.parent->counterA;
      RequestDeathSound(DEATH_SOUND_LIGHT);
      break;
    case 5: e.state = 0; break;  // its parent has finished
    default: break;
  }
}

void UpdateLauncherHatch(Enemy& e) {
  switch (e.state) {
    case 1: SetUpHatch(e); break;
    case 2: OpenHatchAndRelease(e); break;
    case 3:
      // A hatch destroyed beyond its draw margin ends without a blast.
      if (!IsOffViewBy(e, e.drawMargin)) SpawnExplosionSmall(1, SetOneSelector(), e.mapX, e.mapY);
      e.state = 0;
      break;
    case 5: e.state = 0; break;
    default: break;
  }
}
