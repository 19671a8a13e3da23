// The fixed fittings: breakable pipes (solid until shot to pieces) and wall
// guns, whose turret slides out of the wall, aims within a half turn and
// comes back 160 frames after the gun was destroyed.
#include <cmath>

#include "core/effects.h"
#include "core/explosions.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/services.h"
#include "core/sound.h"
#include "core/spawn.h"
#include "core/view.h"
#include "enemies/bullets.h"
#include "enemies/enemy_routines.h"
#include "enemies/kinds_rules.h"
#include "enemies/part_routines.h"
#include "enemies/solid_objects.h"
#include "stages/stage6/stage6.h"

namespace {

constexpr int32_t PIPE_HP = 964;
constexpr int16_t HIT_SOUND_OTHER_SET = 2;
constexpr int16_t DEBRIS_EFFECT = 30;
constexpr int32_t WALL_GUN_REVIVAL = 160;
constexpr double TURRET_HIDDEN = -32.0;

// The pipe's length in cells: 3..8, any other sub-type as 8.
int32_t PipeCells(const Enemy& e) { return e.subtype >= 3 && e.subtype <= 8 ? e.subtype : 8; }

void SetUpPipe(Enemy& e) {
  const int32_t n = PipeCells(e);
  e.state = 2;
  e.velX = e.velY = 0;
  SetBox(e, int16_t(16 * n + 2), 16, 16, int16_t(16 * n + 2));
  e.drawMargin = 16 * n;
  // From the centre of the first cell to the pipe's centre.
  if (e.angle == 0) e.viewX += 16 * (n - 1);
  else e.viewY += 16 * (n - 1);
  MapFromView(e);
  e.removeMargin = 24 * n;
  MakeEnemySolid(e);
  if (e.state == 0) return;
  e.platformPrevX = e.mapX;
  e.platformPrevY = e.mapY;
  e.hp = e.maxHp = PIPE_HP;
  e.score = 0;
  e.blendMode = 2;
  e.blendParam = 128;
  e.hitSoundType = HIT_SOUND_OTHER_SET;
}

// Three pieces of bouncing debris from every cell, five draws each (and a
// sixth for the picture of a piece that was made).
void BreakPipe(Enemy& e) {
  RequestSound(0, SOUND_PIPE);
  const int32_t n = PipeCells(e);
  for (int32_t i = 0; i < n; ++i) {
    const double along = -16.0 * (n - 1) + 32.0 * i;
    const double px = RotateOffsetX(e.mapX, along, 0, e.angle);
    const double py = RotateOffsetY(e.mapY, along, 0, e.angle);
    for (int k = 0; k < 3; ++k) {
      const int16_t direction = WrapAngleShort(1088 - GameRand() % 192);
      const double speed = (GameRand() % 5 + 5) / 5.0;
      const double y = py + GameRand() % 25 - 12;
      const double x = px + GameRand() % 25 - 12;
      const int16_t rotation = int16_t(GameRand() % 1024);
      const int16_t slot = SpawnEffect(DEBRIS_EFFECT, rotation, direction, 0, x, y, speed, 1.0);
      if (slot >= 0) effects[slot].frame = int16_t(GameRand() % 4);
    }
  }
  e.state = 4;
}

void SetUpWallGun(Enemy& e) {
  if (difficulty == 0) {
    e.state = 0;
    return;
  }
  e.drawMargin = 16;
  e.angleOffset = e.angle;
  e.removeMargin = 32;
  e.state = 2;
  MapFromView(e);
  SetEnemyHp(e, 48);
  SetHitCircles(e, {{16, 0, 0}});
  e.hitMode = 0;
  AttachBackPart(0, STAGE6_PART_GUN_TURRET, e, TURRET_HIDDEN, 0, 0, nullptr, 1);
  e.hitSoundType = HIT_SOUND_OTHER_SET;
}

void RunWallGun(Enemy& e) {
  ViewFromMap(e);
  switch (e.state) {
    case 2: {
      const EnemyPart* turret = BackPartAt(e, 0);
      if (turret != nullptr && turret->offsetX >= 0) e.hitMode = 2;
      break;
    }
    case 3:
      SpawnExplosionTiny(0, e.mapX, e.mapY);
      e.state = 4;
      e.frameCount = 0;
      break;
    case 4:
      if (e.frameCount >= WALL_GUN_REVIVAL) {
        e.hp = e.maxHp;
        e.hitMode = 0;
        e.state = 2;
      }
      break;
    default: break;
  }
}

// The wall gun's turret lives as long as its gun and follows it through every revival.
void RunTurret(EnemyPart& p) {
  Enemy& gun = *p.owner;
  p.state = 2;
  p.drawMargin = 32;
  AttachPartToOwner(p);
  if (gun.state != 2) {
    p.offsetX = TURRET_HIDDEN;
    p.angle = gun.angle;
    return;
  }
  if (p.offsetX < 0) {
    p.offsetX = StepToward(p.offsetX, 1.6, 0.0);
    p.angle = gun.angle;
    return;
  }
  const int16_t raw = AimPartAtTarget(p);
  const double mx = RotateOffsetX(p.mapX, 23, 0, p.aimAngle);
  const double my = RotateOffsetY(p.mapY, 23, 0, p.aimAngle);
  if (CheckPartFireTiming(30, 1, p, 0, 0) == 1 && std::fabs(SubtractAngles(raw, p.aimAngle)) < 16 &&
      IsOutsideInnerView(8, mx, my) == 0) {
    if (stageCleared == 0)
      SpawnEnemyBullet(BULLET_KIND_MEDIUM_SHOT, 1, 0, 0, 0, mx, my, 2.4, WrapAngleShort(TruncateToInt(p.aimAngle)),
                       16.0);
    p.recoil = 4;
  }
}

}  // namespace

void UpdateStage6BreakablePipe(Enemy& e) {
  switch (e.state) {
    case 1: SetUpPipe(e); break;
    case 2:
      e.platformPrevX = e.mapX;
      e.platformPrevY = e.mapY;
      ViewFromMap(e);
      break;
    case 3: BreakPipe(e); break;
    case 4:
    case 5: e.state = 0; break;
    default: break;
  }
}

void UpdateStage6WallGun(Enemy& e) {
  switch (e.state) {
    case 1: SetUpWallGun(e); break;
    case 5: e.state = 0; break;
    default: RunWallGun(e); break;
  }
}

void UpdateStage6GunTurret(EnemyPart& p) {
  if (p.frame == 2 || p.frame == 3) UpdateStage6BossPicturePart(p);
  else RunTurret(p);
}
