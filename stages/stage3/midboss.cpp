// The mid-boss of the second maze and the reviving turrets of the maze cells
// (enemy kind 27, sub-types 0 and 1), and their parts (part kind 24): the
// core, the charging beam cannon, the six guns and the turret's gun.
#include <cmath>

#include "core/balance.h"
#include "core/camera.h"
#include "core/effects.h"
#include "core/explosions.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/sound.h"
#include "core/spawn.h"
#include "core/view.h"
#include "enemies/beams.h"
#include "enemies/bullets.h"
#include "enemies/enemy_routines.h"
#include "enemies/kinds_rules.h"
#include "enemies/part_dispatch.h"
#include "enemies/part_routines.h"
#include "stages/boss_pattern.h"
#include "stages/stage3/stage3.h"

namespace {

using namespace stage3;

constexpr int32_t TIME_LIMIT = 3600;
constexpr int16_t PHASE_TIMED_OUT = 100;
constexpr int32_t CORE_HP = 2800;
constexpr int32_t TURRET_HP = 48;
constexpr int32_t TURRET_REVIVAL = 160;
constexpr int32_t CANNON_FRAME = 0;
constexpr int32_t CORE_FIRST_FRAME = 1;
constexpr int32_t CORE_OPEN_FRAME = 4;
constexpr int32_t GUN_FRAME = 5;
constexpr int32_t TURRET_GUN_FRAME = 8;
constexpr int SOUND_CHARGE = 27;  // "enemy_charge"
constexpr int SOUND_BEAM = 30;    // "enemy_beam2"
constexpr int32_t BEAM_HALF_WIDTH = 24;
constexpr double BEAM_MUZZLE = 82.0;

struct GunPlace {
  double x, y;
  int32_t angle;
};
// The last three mirror the first three across the body's long axis: y changes sign and the angle
// becomes 1024 minus itself, as in 704 and 320.
const GunPlace GUNS[6] = {{-41, -42, 704}, {-11, -49, 768}, {18, -42, 832},
                          {-41, 42, 320},  {-11, 49, 256},  {18, 42, 192}};

EnemyPart* Core(const Enemy& boss) { return FrontPartAt(boss, 0); }
EnemyPart* Cannon(const Enemy& boss) { return BackPartAt(boss, 0); }

// The word that tells the second maze the mid-boss is finished. Once the
// maze has answered it (set it back after its half turn) the mid-boss never
// writes it again: the boss's missiles read the same word later.
void SignalMaze(Enemy& boss) {
  // The first call sets the word to 1 and counterB to 1. When the maze answers with -1, later
  // calls find counterB at 1 and the word changed, and return. RunMidBoss can therefore call this
  // every frame after the time limit.
  if (boss.counterB == 1 && stageLink != 1) return;
  stageLink = 1;
  boss.counterB = 1;
}

void SetUpMidBoss(Enemy& boss) {
  boss.hp = boss.maxHp = -1;
  SetHitCircles(boss, {{29, -36, -32}, {29, -36, 32}, {24, 15, -36}, {24, 15, 36}});
  boss.drawMargin = 96.0;
  boss.removeMargin = -1.0;
  boss.state = 2;
  boss.subtype = 0;
  // For a maze rider these hold the place relative to the hub, not a speed, so zero puts the
  // mid-boss at the hub's centre.
  boss.velX = boss.velY = 0.0;
  FollowParentEnemy(boss);
  AttachBackPart(0, STAGE3_PART_MIDBOSS, boss, 0, 0, 0, nullptr, CANNON_FRAME);
  for (int16_t k = 0; k < 6; ++k)
    AttachBackPart(int16_t(k + 1), STAGE3_PART_MIDBOSS, boss, GUNS[k].x, GUNS[k].y, GUNS[k].angle, nullptr, GUN_FRAME);
  AttachFrontPart(0, STAGE3_PART_MIDBOSS, boss, 0, 0, 0, nullptr, CORE_FIRST_FRAME);
  boss.timeLimit = TIME_LIMIT;
}

// Angles pass from the cannon to the body and from there to the other parts: the cannon aims, the
// boss copies its angle, and the core and guns add that angle to their own. The cannon's phase
// goes the same way through counterA, which keeps the guns quiet during a charge.
void RunMidBoss(Enemy& boss) {
  const EnemyPart* core = Core(boss);
  if (core != nullptr && core->state >= 3) {
    boss.state = 3;
    return;
  }
  // The scroll is held at 0 only while time is left. After that nothing here writes scrollSpeed,
  // so the speed of 1 that the maze sets at its half turn stays in force.
  if (boss.timeLimit > 0) {
    --boss.timeLimit;
    if (boss.viewX <= 0.0) scrollSpeed = 0.0;
  }
  if (boss.timeLimit == 0) {
    if (boss.phase < PHASE_TIMED_OUT) boss.phase = PHASE_TIMED_OUT;
    SignalMaze(boss);
  }
  const EnemyPart* cannon = Cannon(boss);
  boss.counterA = PartPhase(cannon);
  // The old position has to be saved before FollowParentEnemy moves the boss.
  boss.platformPrevX = boss.mapX;
  boss.platformPrevY = boss.mapY;
  FollowParentEnemy(boss);
  if (cannon != nullptr) boss.angle = TruncateToShort(cannon->angle);
  ViewFromMap(boss);
  if (core != nullptr && core->hp > 0 && core->maxHp > 0) AddBossGauge(core->hp, core->maxHp, 1);
}

// Signals the maze as the time limit does, so the scroll is given back after a kill too.
void FinishMidBoss(Enemy& boss) {
  SpawnExplosionHuge(1, 1, boss.mapX, boss.mapY);
  SpawnBossDeathBurst(boss.mapX, boss.mapY, MIDBOSS_DEATH_POINTS);
  boss.state = 0;
  SignalMaze(boss);
}

void SetUpTurret(Enemy& t) {
  t.drawMargin = 32.0;
  t.removeMargin = -1.0;
  t.state = 2;
  t.angleOffset = t.angle;
  // Moves the place from the corner of the 32-unit cell to its centre, which has to happen before
  // the turret follows the hub.
  t.velX += 16.0;
  t.velY += 16.0;
  FollowParentEnemy(t);
  SetEnemyHp(t, TURRET_HP);
  SetHitCircles(t, {{16, 0, 0}});
  // The turret starts with hitMode 0 and its gun drawn in at -32. UpdateTurret switches to 2 once
  // the gun has come out to 0, and a revived turret goes through the same steps.
  t.hitMode = 0;
  AttachBackPart(0, STAGE3_PART_MIDBOSS, t, -32.0, 0.0, 0, nullptr, TURRET_GUN_FRAME);
}

void UpdateTurret(Enemy& t) {
  switch (t.state) {
    case 1: SetUpTurret(t); break;
    case 2: {
      t.platformPrevX = t.mapX;
      t.platformPrevY = t.mapY;
      FollowParentEnemy(t);
      const EnemyPart* gun = BackPartAt(t, 0);
      if (gun != nullptr && gun->offsetX >= 0.0) t.hitMode = 2;
      ViewFromMap(t);
      break;
    }
    // A destroyed turret isn't freed. It keeps following the hub through states 3 and 4, so it
    // comes back in its own cell, with frameCount restarted here to time the 160 frames.
    case 3:
      FollowParentEnemy(t);
      SpawnExplosionTiny(1, t.mapX, t.mapY);
      t.state = 4;
      t.frameCount = 0;
      break;
    case 4:
      FollowParentEnemy(t);
      if (t.frameCount >= TURRET_REVIVAL) {
        t.state = 2;
        t.hp = t.maxHp;
        t.hitMode = 0;
      }
      break;
    case 5: t.state = 0; break;
    default: break;
  }
}

// Gives the map x of a point at the given reach from the part, used with AlongY for muzzles: at
// angle 256 the whole reach goes into y.
double AlongX(const EnemyPart& p, double reach, double angle) {
  return p.mapX + cosTable[WrapAngleShort(TruncateToInt(angle))] * reach;
}
double AlongY(const EnemyPart& p, double reach, double angle) {
  return p.mapY + sinTable[WrapAngleShort(TruncateToInt(angle))] * reach;
}

void RunTurretGun(EnemyPart& gun) {
  // Written every frame, so no other state lasts and the gun outlives each destruction of its
  // turret. While the turret is down the gun is put back to -32; afterwards it needs 20 frames at
  // 1.6 to come out.
  gun.state = 2;
  gun.drawMargin = 32.0;
  AttachPartToOwner(gun);
  const Enemy& t = *gun.owner;
  if (t.state != 2) {
    gun.offsetX = -32.0;
    gun.angle = t.angle;
    return;
  }
  if (gun.offsetX < 0.0) {
    gun.offsetX = StepToward(gun.offsetX, 1.6, 0.0);
    gun.angle = t.angle;
    return;
  }
  int16_t raw = AimPartAtTarget(gun);
  double x = AlongX(gun, 23, gun.aimAngle), y = AlongY(gun, 23, gun.aimAngle);
  // The barrel has to be within 16 of 1024 units of the true direction. The timing is asked first
  // and nothing is stored, so a beat that finds the gun out of line is lost.
  if (CheckPartFireTiming(30, 1, gun, 0, 0) == 1 && std::fabs(SubtractAngles(raw, gun.aimAngle)) < 16 &&
      IsOutsideInnerView(8, x, y) == 0) {
    gun.recoil = 4.0;
    FireEnemyShot(BULLET_KIND_MEDIUM_SHOT, 2.4, x, y, gun.aimAngle);
  }
}

void RunCore(EnemyPart& core) {
  switch (core.state) {
    case 1: SetUpClosedCore(core, 32, CORE_HP, 32.0); break;
    case 2: {
      AttachPartToOwner(core);
      const Enemy& boss = *core.owner;
      core.angle = WrapAngle(core.workAngle + boss.angle);
      // The time limit closes the core for good. Before that it opens only once the scroll stands
      // still.
      if (boss.phase >= PHASE_TIMED_OUT) CloseCore(core, CORE_FIRST_FRAME);
      else if (scrollSpeed == 0.0 && boss.phase >= 0) OpenCore(core, CORE_OPEN_FRAME);
      break;
    }
    case 3:
    case 5: EndBossCore(core); break;
    default: break;
  }
}

void RunGun(EnemyPart& gun) {
  if (gun.state == 1) {
    gun.drawMargin = 32.0;
    gun.state = 2;
    gun.workAngle = TruncateToShort(gun.angle);
  }
  if (gun.state != 2) {
    if (gun.state == 3) gun.state = 0;
    return;
  }
  AttachPartToOwner(gun);
  const Enemy& boss = *gun.owner;
  // workAngle is the mounting angle and stays fixed; adding the body's angle anew each frame
  // avoids drift. For example 704 on a body at 512 gives 1216, wrapped to 192.
  gun.angle = gun.aimAngle = WrapAngle(gun.workAngle + boss.angle);
  double x = AlongX(gun, 25, gun.angle), y = AlongY(gun, 25, gun.angle);
  if (scrollSpeed == 0.0 && boss.phase < PHASE_TIMED_OUT && boss.counterA == 0 &&
      CheckPartFireTiming(80, 1, gun, 0, 0) == 1) {
    FireEnemyShot(BULLET_KIND_HOMING, 1.2, x, y, gun.angle);
    gun.recoil = 8.0;
  }
}

// phase counts down from the charge length to 0. The first frame brings the sound and a beam of
// zero half width, and at 100 the real beam starts, so a charge of 140 gives 40 frames of warning.
// The length has to come from the same expression as in RunCannon, or the first test would never
// match. The cannon turns by only 1 unit a frame here, against 6 outside a charge.
void ChargeAndFire(EnemyPart& cannon, int16_t target) {
  const int32_t charge = StretchPeriodOnEasy(140);
  if (cannon.phase == charge) {
    RequestSound(1, SOUND_CHARGE);
    if (stageCleared == 0) SpawnPartBeam(cannon, BULLET_KIND_LASER, 0, BEAM_MUZZLE, 0.0, 15.0, BeamSpawnPoint::FIXED);
  }
  if (cannon.phase == 100) {
    cannon.counterD = 1;
    RequestSound(1, SOUND_BEAM);
    if (stageCleared == 0) SpawnPartBeam(cannon, BULLET_KIND_LASER, BEAM_HALF_WIDTH, BEAM_MUZZLE, 0.0, 15.0, BeamSpawnPoint::FIXED);
    cannon.recoil = 8.0;
  }
  --cannon.phase;
  cannon.aimAngle = TurnAngleToward(target, cannon.aimAngle, 1.0);
}

void RunCannon(EnemyPart& cannon) {
  const Enemy& boss = *cannon.owner;
  if (cannon.state == 1) {
    cannon.drawMargin = 96.0;
    cannon.state = 2;
    cannon.frame = CANNON_FRAME;
    cannon.aimAngle = boss.facing > 1 ? 0 : 512;
  }
  if (cannon.state == 3) {
    SpawnEffect(2, int16_t(GameRand() % 1024), 0, 0, cannon.mapX, cannon.mapY, 0.0, 1.0);
    cannon.state = 0;
    return;
  }
  if (cannon.state != 2) return;
  AttachPartToOwner(cannon);
  int16_t target = AimAtPlayer(cannon.mapX, cannon.mapY);
  const bool fighting = boss.phase < PHASE_TIMED_OUT && scrollSpeed <= 0.0;
  if (fighting) {
    if (CheckPartFireTiming(240, 1, cannon, 65, 0) == 1 && scrollSpeed == 0.0 && cannon.phase == 0 &&
        !IsOffView(cannon.mapX, cannon.mapY, 128, -1.0))
      cannon.phase = int16_t(StretchPeriodOnEasy(140));
  } else if (cannon.phase == 0) {
    // Outside the fight the turn at the end of this method applies as well, so an idle cannon
    // swings back to 512 by up to 12 units a frame.
    cannon.aimAngle = TurnAngleToward(512, cannon.aimAngle, 6.0);
  }
  // This doesn't ask for fighting, so a charge already begun runs to its end after the time limit.
  // The next test is no else branch: the frame that brings phase to 0 also clears counterD.
  if (cannon.phase > 0) ChargeAndFire(cannon, target);
  if (cannon.phase <= 0) {
    cannon.counterD = 0;
    cannon.aimAngle = TurnAngleToward(fighting ? target : 512, cannon.aimAngle, 6.0);
  }
  cannon.angle = cannon.aimAngle;
}

}  // namespace

void UpdateStage3MidBoss(Enemy& e) {
  if (e.subtype == 1) {
    UpdateTurret(e);
    return;
  }
  switch (e.state) {
    case 1: SetUpMidBoss(e); break;
    case 2: RunMidBoss(e); break;
    case 3:
      SpawnExplosionSmall(1, 1, e.mapX, e.mapY);
      e.state = 5;
      break;
    case 5: FinishMidBoss(e); break;
    default: break;
  }
}

// Frames 1 to 4 all belong to the core, whose frame changes as it opens; frame 0, the cannon, is
// reached through the last branch.
void UpdateStage3MidBossPart(EnemyPart& part) {
  const int32_t frame = part.frame;
  if (frame >= CORE_FIRST_FRAME && frame <= CORE_OPEN_FRAME) RunCore(part);
  else if (frame == GUN_FRAME) RunGun(part);
  else if (frame == TURRET_GUN_FRAME) RunTurretGun(part);
  else RunCannon(part);
}
