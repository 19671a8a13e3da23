// The small fighters that boss 1's hatches launch: they shoot out, brake,
// take their disc and turret (part kind 31), wait while the turret fires and
// then dive at the aim target. Fighter A carries a gun turret, fighter B a
// laser turret.
#include "core/explosions.h"
#include "core/game_math.h"
#include "core/spawn.h"
#include "enemies/enemy_routines.h"
#include "enemies/kinds_rules.h"
#include "stages/stage7/stage7.h"

namespace {

constexpr int16_t LAUNCHED = 0, WAITING = 1, DIVE_STARTS = 2, DIVING = 3;
constexpr double LAUNCH_FACTOR = 1.45;

void RunFighter(Enemy& e, int16_t discSubtype, int16_t turretSubtype) {
  if (e.state == 1) {
    SetEnemyHp(e, 320);
    const HitCircle circles[] = {{16, 5, 0}};
    SetHitCircles(e, circles);
    SetBox(e, 16, 16, 16, 16);
    e.drawMargin = 24.0;
    e.removeMargin = 36.0;
    e.hitSoundType = 2;
    e.speed = LAUNCH_FACTOR * e.angle;
    e.heading = 512;
    e.subtype = 0;
    e.angle = AimObjectAtPlayer(e);
    e.state = 2;
  }
  if (e.state == 3) {
    SpawnExplosionSmaller(0, 2, e.mapX, e.mapY);
    RequestDeathSound(SOUND_ENEMY_DEATH2);
    e.state = 0;
    return;
  }
  if (e.state != 2) return;
  e.angle = TruncateToShort(TurnAngleToward(AimObjectAtPlayer(e), e.angle, 8));
  e.velX = RotateOffsetX(0.0, e.speed, 0.0, e.heading);
  e.velY = RotateOffsetY(0.0, e.speed, 0.0, e.heading);
  MoveAndCollide(16, 0, e, 1);
  switch (e.phase) {
    case LAUNCHED:
      if (e.frameCount >= 26) e.speed = StepToward(e.speed, 0.1, 0.0);
      if (e.speed == 0.0) {
        e.phase = WAITING;
        e.counterA = 0;
        MoveEnemyToBand4(e);
      }
      break;
    case WAITING:
      if (e.subtype == 0) {
        if (AttachFrontPart(0, STAGE7_PART_BOSS2, e, 0, 0, 0, nullptr, discSubtype) < 0) return;
        if (AttachFrontPart(1, STAGE7_PART_BOSS2, e, 0, 0, e.angle, nullptr, turretSubtype) < 0) return;
        e.subtype = -1;
      }
      break;
    case DIVE_STARTS:
      e.heading = AimObjectAtPlayer(e);
      e.phase = DIVING;
      break;
    default: e.speed = StepToward(e.speed, 0.05, 4.8); break;
  }
}

}  // namespace

void UpdateStage7FighterA(Enemy& e) { RunFighter(e, 4, 6); }
void UpdateStage7FighterB(Enemy& e) { RunFighter(e, 5, 10); }
