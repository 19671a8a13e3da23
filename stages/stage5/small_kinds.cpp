// The small kinds that live by gravity and water: the gravity dasher with its
// turret, the swimmer released by waterfalls, the spin-bomb launcher and its
// bombs.
#include <cmath>
#include <initializer_list>

#include "core/explosions.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/hit_test.h"
#include "core/services.h"
#include "core/spawn.h"
#include "core/view.h"
#include "enemies/bullets.h"
#include "enemies/enemy_routines.h"
#include "enemies/kinds_rules.h"
#include "enemies/missiles.h"
#include "enemies/part_routines.h"
#include "stages/stage5/stage5_shared.h"

namespace {

// Runs small enemies whose motion depends on the shared gravity, waterLevel and stageLink. Each
// Update function sends state 1 to a set-up and later states to a run, and phase then picks the
// stage of movement. The dasher flies, lands, grows a turret and drops when gravity turns; the
// turret follows its owner's phase to open, fire and close. The launcher and its bombs share one
// kind, so UpdateStage5SpinBomb tells them apart by sub-type before set-up and by counterA after
// it. stageLink is the carrier's index in enemies, negative when there is none.
constexpr int32_t SPIN_BOMB_SPAWN_CODE = 95;  // kind 31 in band 2
constexpr int SWIM_FRAMES = 560;

bool CarrierLives() { return stageLink >= 0; }

// On the easiest skill no swimmer or bomb comes while the carrier lives: the
// record ends at its set-up (true).
bool HeldBackByCarrier(Enemy& e) {
  if (difficulty != 0 || !CarrierLives()) return false;
  e.state = 0;
  return true;
}

// ---- Gravity dasher ----

void SetUpDasher(Enemy& e) {
  SetEnemyHp(e, 640);
  SetHitCircles(e, {{24, 0, 0}});
  SetBox(e, 16, 16, 16, 16);
  e.drawMargin = 32;
  e.removeMargin = 48;
  e.speed = 9.6;
  int d = WrapAngleShort(TruncateToInt(e.heading));
  e.velX = cosTable[d] * e.speed;
  e.velY = sinTable[d] * e.speed;
  e.subtype = 0;
  // The image faces against the throw: a dasher thrown downward gets 768. ClingDasher later reads
  // this value as the sign of a ceiling landing, since such a dasher is turned round by gravity
  // first.
  e.angle = e.heading < 512 ? 768 : 256;
  e.auxA = gravity;
  e.state = 2;
}

void LandDasher(Enemy& e, bool bottom) {
  e.viewY = bottom ? 155 : -155;
  MapFromView(e);
  e.phase = 1;
  AttachFrontPart(0, STAGE5_PART_DASHER_TURRET, e, -12, 0, bottom ? 768 : 256, nullptr, 0);
  // Restarted so that the unfolding steps in ClingDasher are timed from the landing.
  e.frameCount = 0;
}

void FlyDasher(Enemy& e) {
  const double oldVelY = e.velY;
  e.mapX += e.velX;
  e.mapY += e.velY;
  ViewFromMap(e);
  e.velY += gravity;
  // True on the call where gravity stops or reverses the vertical motion: -0.1 becoming 0.1 gives
  // a negative product. Landing is left to a later call.
  if (oldVelY * e.velY <= 0) {
    MoveEnemyToBand4(e);
    return;
  }
  if (gravity > 0 && e.viewY >= 153) LandDasher(e, true);
  else if (gravity <= 0 && e.viewY <= -153) LandDasher(e, false);
}

void ClingDasher(Enemy& e) {
  e.mapX += e.velX;
  if (e.frameCount % 3 == 0 && e.subtype < 3) ++e.subtype;
  e.viewX = ConvertX(CONVERT_MAP_TO_VIEW, e.mapX);
  // Each of the three steps lifts the body 7 units off its wall, from 155 to 134 on the floor and
  // from -155 to -134 on the ceiling.
  e.viewY = e.angle == 768 ? 7.0 * e.subtype - 155 : 155 - 7.0 * e.subtype;
  MapFromView(e);
  e.velX = 0;
  e.velY = 0;
  // auxA keeps the gravity seen at set-up, so a negative product means it has turned since. A
  // gravity of 0 gives 0 and the dasher stays on.
  if (e.auxA * gravity < 0) e.phase = 2;
}

void DropDasher(Enemy& e) {
  if (e.frameCount % 3 == 0 && e.subtype > 0) --e.subtype;
  e.mapX += e.velX;
  e.mapY += e.velY;
  ViewFromMap(e);
  e.velY += gravity;
  if ((gravity > 0 && e.viewY >= 137) || (gravity <= 0 && e.viewY <= -137)) e.state = 3;
}

// ---- Swimmer ----

void SetUpSwimmer(Enemy& e) {
  if (HeldBackByCarrier(e)) return;
  SetEnemyHp(e, 420);
  SetHitCircles(e, {{23, 0, 0}});
  SetBox(e, 6, 6, 6, 6);
  e.drawMargin = 32;
  e.removeMargin = 48;
  e.speed = 3.2;
  e.subtype = 0;
  e.counterD = 0;
  e.state = 2;
}

void SteerSwimmer(Enemy& e) {
  double t = AimAtPlayer(e.mapX, e.mapY);
  int16_t surface = int16_t(ProbeTerrainAhead(e, 12));
  if (surface >= 0) {
    e.heading = ReflectAngle(int16_t(TruncateToInt(e.heading)), surface);
    // Taking the reflected heading as the goal keeps the turn below from steering straight back
    // into the surface.
    t = e.heading;
    e.speed *= 0.75;
  }
  const double targetX = GetTargetViewX(), targetY = GetTargetViewY();
  // The two tests keep the swimmer above the water. Within 80 of it, a player below is followed
  // sideways only; within 40, the goal must lie between 576 and 960, which points up. A goal of 0
  // with the player to the right becomes 960.
  if (e.viewY > waterLevel - 80 && targetY > e.viewY) t = targetX > e.viewX ? 0 : 512;
  if (e.viewY > waterLevel - 40) {
    if (e.heading > 0 && e.heading < 512) t = ReflectAngle(int16_t(TruncateToInt(e.heading)), 0);
    if (t < 576 || t > 960) t = targetX > e.viewX ? 960 : 576;
  }
  e.heading = TurnAngleToward(t, e.heading, 6);
  e.speed = StepToward(e.speed, 0.8, (512 - std::fabs(SubtractAngles(e.heading, t))) * 4 / 512);
  if (++e.counterA >= SWIM_FRAMES) e.phase = 2;
}

void RunSwimmer(Enemy& e) {
  int d = WrapAngleShort(TruncateToInt(e.heading));
  e.velX = cosTable[d] * e.speed;
  e.velY = sinTable[d] * e.speed;
  const double oldX = e.viewX, oldY = e.viewY;
  // Destroyed by a contact or by being stuck, it still steps its phase and
  // its image on that frame.
  MoveAndCollide(6, e.phase != 1 ? 1 : 0, e, e.phase == 0 ? 1 : 0);
  // counterD is not cleared when the swimmer moves again, so nine motionless calls in total
  // destroy it, even if they are spread out.
  if (e.viewX == oldX && e.viewY == oldY && ++e.counterD > 8) e.state = 3;
  if (e.phase == 0) {
    if (waterMode < 0 && e.viewY < waterLevel - 16) {
      e.speed = StepToward(e.speed, 0.8, 0);
      if (e.speed == 0) {
        e.phase = 1;
        e.heading = AimAtPlayer(e.mapX, e.mapY);
      }
    } else {
      // Gravity adds to the speed whichever way it points, so the size is taken and the heading
      // decides the direction.
      e.speed += std::fabs(gravity * 0.5);
    }
  } else if (e.phase == 1) {
    SteerSwimmer(e);
  } else {
    if (e.viewY > waterLevel - 32) {
      e.viewY = waterLevel - 32;
      MapFromView(e);
      e.heading = ReflectAngle(int16_t(TruncateToInt(e.heading)), 0);
      e.speed *= 0.75;
    }
    e.speed = StepToward(e.speed, 0.1, 4.8);
  }
  if (e.frameCount % 6 == 0 && ++e.subtype > 3) e.subtype = 0;
}

// ---- Spin bombs ----

void ReleaseMissiles(const Enemy& e) {
  for (double d : {576.0, 960.0, 768.0}) SpawnEnemyMissile(MISSILE_KIND_HOMING, e.mapX, e.mapY, d);
}

bool TouchesCarrier(const Enemy& e) {
  // stageLink is used as an index below, so both ends of the pool are checked first, and then that
  // the slot is in use.
  if (stageLink < 0 || stageLink >= ENEMY_POOL_SIZE) return false;
  Enemy& carrier = enemies[stageLink];
  if (carrier.kind < 0) return false;
  int part = -1;
  double x = 0, y = 0;
  int16_t r = 0;
  // The contact form: it meets the carrier's hull, launchers and core too,
  // which take shots for themselves and so count for no weapon test.
  return TestCircleHitsEnemy(1, 24, part, 0, x, y, r, e.mapX, e.mapY, carrier) >= -1;
}

void RunLauncher(Enemy& e) {
  if (e.state == 1) {
    // Saved before the sub-type becomes -1, because from state 2 on a counterA of 0 or more is
    // what marks a launcher.
    e.counterA = e.subtype;
    e.drawMargin = 0;
    if (WaitAtViewEdge(0, 0, e, 0) == 0) return;
    e.viewY += 16;
    MapFromView(e);
    e.hitMode = 0;
    e.subtype = -1;
    e.state = 2;
    return;
  }
  if (e.state != 2) {
    e.state = 0;
    return;
  }
  ViewFromMap(e);
  if (e.counterB > 0) --e.counterB;
  if (e.counterB == 0) {
    e.counterB = 245 - 21 * difficulty;
    // On difficulty 2 the wait is 245 - 42 = 203 calls, and 304 while the carrier lives.
    if (CarrierLives()) e.counterB = e.counterB * 3 / 2;
    SpawnEnemy(0, SPIN_BOMB_SPAWN_CODE, e.angle, nullptr, 0, 0, -1, e.mapX, e.mapY);
  }
  if (e.viewX < -384) e.state = 0;
}

void SetUpBomb(Enemy& e) {
  // Set before the early return, so the record counts as a bomb from its first call on; 0 would
  // mark it as a launcher.
  e.counterA = -1;
  if (HeldBackByCarrier(e)) return;
  SetEnemyHp(e, 200);
  SetHitCircles(e, {{24, 0, 7}});
  SetBox(e, 12, 12, 12, 12);
  e.drawMargin = 48;
  e.removeMargin = 72;
  e.speed = 0;
  e.heading = 256.0;
  e.subtype = -1;
  e.hitMode = 0;
  e.angle = 0;
  e.phase = 0;
  e.state = 2;
}

void RunBomb(Enemy& e) {
  int d = WrapAngleShort(TruncateToInt(e.heading));
  // The heading swings just the sideways motion, while velY takes the speed directly, so the bomb
  // weaves as it sinks. At 16 a call, one swing lasts 64 calls.
  e.velX = cosTable[d] * e.speed * 0.5;
  e.velY = e.speed;
  // Struck by terrain, the bomb releases its missiles and is destroyed, but
  // its unfolding or spin still steps on that frame; only the carrier test
  // is left out (it would release three more for the same bomb).
  const bool struck = MoveAndCollide(12, 1, e, 1) >= 0;
  if (struck) ReleaseMissiles(e);
  if (e.phase == 0) {
    // The sub-type climbs from -1 to 4 in five steps, during which the speed is 0 and the bomb
    // hangs in place. hitMode changes when it is unfolded, and frames 4 to 6 then repeat.
    if (e.frameCount % 4 == 0 && ++e.subtype >= 4) {
      e.phase = 1;
      e.hitMode = 2;
    }
  } else {
    e.speed = StepToward(e.speed, 0.1, e.viewY > waterLevel ? 3.2 : 1.6);
    e.heading = WrapAngle(e.heading + 16);
    if (e.frameCount % 4 == 0 && ++e.subtype >= 7) e.subtype = 4;
  }
  if (!struck && TouchesCarrier(e)) {
    ReleaseMissiles(e);
    e.state = 3;
  }
}

}  // namespace

void UpdateStage5GravityDasher(Enemy& e) {
  switch (e.state) {
    case 1: SetUpDasher(e); break;
    case 2:
      if (e.phase == 0) FlyDasher(e);
      else if (e.phase == 1) ClingDasher(e);
      else DropDasher(e);
      break;
    case 3:
      SpawnExplosionTiny(1, e.mapX, e.mapY);
      e.state = 0;
      RequestDeathSound(SET_SOUND_DEATH_LIGHT);
      break;
    default: e.state = 0; break;
  }
}

void UpdateStage5DasherTurret(EnemyPart& p) {
  if (p.state == 1) {
    p.drawMargin = 32;
    p.frame = 0;
    p.state = 2;
  }
  if (p.state != 2) {
    p.state = 0;
    return;
  }
  Enemy& owner = *p.owner;
  AttachPartToOwner(p);
  const double a = ComputeAngle(p.mapX, p.mapY, GetTargetMapX(), GetTargetMapY());
  if (p.frameCount == 0) p.aimAngle = a;
  if (owner.phase == 1) {
    ++p.counterA;
    if (p.frame < 3 && p.counterA % 3 == 0) ++p.frame;
  }
  if (p.phase == 0 && owner.phase == 2 && p.frameCount % 3 == 0 && p.frame > 0) --p.frame;
  // Counts calls with the turret fully open. From closed, frame 3 comes on the ninth call and the
  // count reaches 9 on the seventeenth, the earliest for a shot.
  if (p.frame == 3) ++p.counterB;
  if (CheckPartFireTiming(difficulty == 0 ? 40 : 20, 2, p, 10, 0) == 1 && p.counterB >= 9 && owner.phase == 1)
    p.phase = 1;
  if (p.phase > 0 && stageCleared == 0) {
    double x = RotateOffsetX(p.mapX, 21, 0, p.aimAngle), y = RotateOffsetY(p.mapY, 21, 0, p.aimAngle);
    FireEnemyShot(BULLET_KIND_MEDIUM_SHOT, 2.8, x, y, p.aimAngle);
    p.recoil = 6;
    p.phase = 0;
  }
  // Turned after the shot, so a bullet leaves along the aim the turret showed before this call.
  // The turn is limited to 8 a call, which lets a moving player outrun it.
  p.aimAngle = TurnAngleToward(a, p.aimAngle, 8);
  p.angle = p.aimAngle;
}

void UpdateStage5Swimmer(Enemy& e) { LiveSmallKind(e, SetUpSwimmer, RunSwimmer, 1); }

void UpdateStage5SpinBomb(Enemy& e) {
  const bool launcher = e.state == 1 ? e.subtype >= 0 : e.counterA >= 0;
  if (launcher) {
    RunLauncher(e);
    return;
  }
  LiveSmallKind(e, SetUpBomb, RunBomb, 1);
}
