// Stage 6's bullets: the bouncer's plain bullet, the snake's napalm shell and
// the blast it leaves, the mid-boss's trail and long shots, the airship's
// charge orb and its cannons' main shot. counterA is the kind's flag word
// (burn cycles, braking, held or released), counterB its second one.
#include <cmath>

#include "core/camera.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/services.h"
#include "core/sound.h"
#include "core/spawn.h"
#include "core/view.h"
#include "enemies/bullets.h"
#include "stages/stage6/stage6.h"

namespace {

// The map position moves by the velocity; the muzzle flash keeps its place on the screen.
void MoveKeepingFlash(EnemyBullet& b) {
  b.mapX += b.velX;
  b.mapY += b.velY;
  ViewFromMap(b);
  b.originMapX = ConvertX(CONVERT_VIEW_TO_MAP, b.originViewX);
  b.originMapY = ConvertY(CONVERT_VIEW_TO_MAP, b.originViewY);
}

void LoopFrames(EnemyBullet& b, int period, int32_t first, int32_t last) {
  if (b.frameCount % period == 0 && ++b.frame > last) b.frame = first;
}

// The mid-boss's straight shots: armed with the second shot sound (arm sets
// the hit circles and size), then flying with the flash kept on the screen and
// cells 4..7 turning every framePeriod frames, then vanishing.
template <typename Arm>
void FlyStraightShot(EnemyBullet& b, int framePeriod, Arm arm) {
  switch (b.state) {
    case 1:
      b.state = 2;
      RequestSound(1, SOUND_ENEMY_SHOT2);
      arm(b);
      break;
    case 2:
      MoveKeepingFlash(b);
      LoopFrames(b, framePeriod, 4, 7);
      break;
    default: AnimateBulletVanish(b); break;
  }
}

double NapalmBlastSize() { return difficulty <= 1 ? 75.0 : 100.0; }

// The airship that holds the orb's core: only while the core and the airship
// are still the live records the orb was given.
Enemy* OrbAirship(const EnemyBullet& b) {
  const EnemyPart* core = b.owner;
  if (core == nullptr || core->kind != STAGE6_PART_BOSS_CORE || core->state == 0) return nullptr;
  Enemy* ship = core->owner;
  if (ship == nullptr || ship->kind != STAGE6_ENEMY_BOSS || ship->state == 0) return nullptr;
  return ship;
}

void ClearBaySignal(const EnemyBullet& b) {
  if (Enemy* ship = OrbAirship(b)) ship->counterB = 0;
}

void StepBlast(EnemyBullet& b) {
  ViewFromMap(b);
  const double full = NapalmBlastSize();
  b.scale = StepToward(b.scale, 3.5, full);
  if (b.scale == full) b.counterB = 1;
  if (b.frameCount % 2 == 0 && ++b.frame > 7) {
    b.frame = 4;
    if (++b.counterA >= 4) b.state = 3;
  }
  SetBulletCircle(b, 0, int16_t(TruncateToInt(b.scale * 120.0 / 100.0)));
}

// Braking starts once the shell has reached or passed the target along its line.
bool ShellPassedTarget(const EnemyBullet& b) {
  const double tx = GetTargetViewX(), ty = GetTargetViewY();
  switch (b.angle) {
    case 0: return tx <= b.viewX;
    case 256: return ty <= b.viewY;
    case 512: return tx >= b.viewX;
    default: return ty >= b.viewY;
  }
}

void StepShell(EnemyBullet& b) {
  const int a = WrapAngleShort(b.angle);
  b.velX = b.speed * cosTable[a];
  b.velY = b.speed * sinTable[a];
  MoveKeepingFlash(b);
  b.auxB += b.speed;
  LoopFrames(b, 3, 4, 7);
  b.drawAngle = 0;
  if (b.counterA == 1) {
    b.speed = StepToward(b.speed, b.auxA, 0.0);
    if (b.speed <= 0) b.state = 3;
  } else if ((b.auxB > 96 && ShellPassedTarget(b)) || b.auxB > 256) {
    b.counterA = 1;
  }
}

// A held orb sits in front of its core along the core's aim and grows; grown
// full, it is released.
void HoldOrb(EnemyBullet& b, const EnemyPart& core) {
  const int16_t dir = WrapAngleShort(TruncateToInt(core.aimAngle) + TruncateToInt(b.auxA));
  b.drawAngle = dir;
  b.viewX = RotateOffsetX(core.viewX, b.muzzleOffsetX, b.muzzleOffsetY, dir);
  b.viewY = RotateOffsetY(core.viewY - 32.0, b.muzzleOffsetX, b.muzzleOffsetY, dir);
  MapPositionFromView(b);
  b.velX = b.speed * cosTable[dir];
  b.velY = b.speed * sinTable[dir];
  b.scale = StepToward(b.scale, 4.0, 100.0);
  if (b.scale == 100.0) {
    b.counterA = 1;
    ClearBaySignal(b);
    RequestSound(0, SOUND_BOSS_CHARGE_SHOT);
  }
}

void StepOrb(EnemyBullet& b) {
  if (b.counterA == 0) {
    const EnemyPart* core = b.owner;
    // A freed core's record no longer says where the core was.
    const bool coreRecord = core != nullptr && core->kind >= 0 && core->state != 0;
    if (coreRecord) HoldOrb(b, *core);
    if (!coreRecord || core->state >= 3) {
      // The core is destroyed: the orb shrinks away where it is.
      b.state = 3;
      ClearBaySignal(b);
    }
  } else {
    b.removeMargin = b.size;
    b.viewX += b.velX;
    b.viewY += b.velY;
    MapPositionFromView(b);
  }
  SetBulletCircle(b, 0, int16_t(TruncateToInt(b.scale * 18.0 / 100.0)));
  b.drawAngle = WrapAngleShort(b.drawAngle + 32);
  LoopFrames(b, 3, 0, 3);
}

}  // namespace

void UpdateStage6PlainBullet(EnemyBullet& b) {
  switch (b.state) {
    case 1:
      b.state = 2;
      RequestSound(1, SOUND_ENEMY_SHOT1);
      SetBulletCircle(b, 0, 3);
      b.removeMargin = 16;
      b.size = 16;
      b.age = 99;
      break;
    case 2:
      b.mapX += b.velX;
      b.mapY += b.velY;
      ViewFromMap(b);
      LoopFrames(b, 3, 0, 3);
      break;
    default:
      ViewFromMap(b);
      if (b.frame < 4) b.frame = 4;
      if (b.frameCount % 3 == 0) ++b.frame;
      if (b.frame > 7) b.state = 0;
      break;
  }
}

void UpdateStage6NapalmBlast(EnemyBullet& b) {
  if (b.state == 1) {
    b.state = 2;
    RequestSound(0, SOUND_NAPALM_BLAST);
    SetBulletCircle(b, 0, 3);
    b.speed = 0;
    b.velX = b.velY = 0;
    b.drawAngle = 0;
    b.size = 160;
    b.age = 99;
    b.scale = 10;
    b.blendMode = 1;
    b.blendParam = 192;
    b.frame = 0;
    b.counterA = 0;
    b.counterB = 0;
    b.terrainMode = 0;
  }
  if (b.state == 2) {
    StepBlast(b);
    return;
  }
  // Burning out (or cut short by the ship): a blast not yet grown grows first.
  ViewFromMap(b);
  LoopFrames(b, 2, 4, 7);
  const double full = NapalmBlastSize();
  if (b.counterB == 0) {
    b.scale = StepToward(b.scale, 3.5, full);
    if (b.scale == full) b.counterB = 1;
  } else {
    b.scale = StepToward(b.scale, 5.0, 0.0);
    if (b.scale <= 0) b.state = 0;
  }
}

void UpdateStage6NapalmShell(EnemyBullet& b) {
  switch (b.state) {
    case 1:
      b.state = 2;
      RequestSound(0, SOUND_NAPALM_SHOT);
      SetBulletCircle(b, 0, 4);
      b.size = 16;
      b.counterA = 0;
      b.counterB = 0;
      b.auxA = b.speed / 20.0;
      b.auxB = 0;
      break;
    case 2: StepShell(b); break;
    default:
      // Stopped, or ended by the ship or the terrain: it leaves a blast where it was.
      if (b.counterB == 0) {
        b.counterB = 1;
        if (stageCleared == 0 && !IsOffView(b.mapX, b.mapY, 16.0, -1.0)) {
          if (EnemyBullet* blast = SpawnEnemyBullet(STAGE6_BULLET_NAPALM_BLAST, 0, 1, 0, 0, b.mapX, b.mapY, 0.0,
                                                    0.0, -1.0))
            blast->removeMargin = 64;
        }
      }
      AnimateBulletVanish(b);
      break;
  }
}

void UpdateStage6TrailBullet(EnemyBullet& b) {
  FlyStraightShot(b, 3, [](EnemyBullet& shot) {
    SetBulletCircle(shot, 0, 3);
    shot.size = 32;
  });
}

void UpdateStage6LongShot(EnemyBullet& b) {
  FlyStraightShot(b, 5, [](EnemyBullet& shot) {
    SetBulletCircle(shot, 0, 6);
    SetBulletCircle(shot, 1, 6, 6);
    shot.size = 64;
    shot.removeMargin = 244;
  });
}

void UpdateStage6ChargeOrb(EnemyBullet& b) {
  if (b.state == 1) {
    b.state = 2;
    RequestSound(0, SOUND_BOSS_CHARGE);
    b.scale = 0;
    SetBulletCircle(b, 0, 0);
    b.size = 32;
    b.removeMargin = -1;
    b.age = 99;
    b.auxA = b.drawAngle;
  }
  if (b.state == 2) {
    StepOrb(b);
    return;
  }
  if (b.state == 3) ClearBaySignal(b);
  b.state = 4;
  MapPositionFromView(b);
  b.scale -= 10;
  if (b.scale < 2) b.state = 0;
}
