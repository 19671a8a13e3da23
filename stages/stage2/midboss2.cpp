// The second mid-boss: waits for the map to stop the scroll, glides in, then
// wanders ahead of the ship while its two guns fire and, after a pause with
// its arms spread, dashes left across the view and returns. Its body smashes
// wall blocks (it is stageLink while it lives); it dies with its core.
#include <cmath>

#include "core/camera.h"
#include "core/effects.h"
#include "core/explosions.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/services.h"
#include "core/spawn.h"
#include "core/view.h"
#include "enemies/bullets.h"
#include "enemies/enemy_routines.h"
#include "enemies/guns.h"
#include "enemies/kinds_rules.h"
#include "enemies/part_routines.h"
#include "stages/boss_pattern.h"
#include "stages/stage2/stage2_kinds.h"

namespace {

constexpr int16_t FRAME_GUN = 4;
constexpr int16_t FRAME_UPPER_TIP = 7;
constexpr int16_t FRAME_LOWER_TIP = 8;
constexpr int32_t CORE_HP = 1280;
constexpr int32_t DASH_PAUSE = 80;
// Frames spent wandering before a dash. The first wander always takes 240; later ones draw one of
// the four at random.
constexpr int32_t WANDER_LENGTHS[4] = {240, 160, 280, 320};

// Entry uses the negative values. A value outside this list falls to the default branch of
// StepPhase, which handles the time-out.
enum Phase : int16_t {
  ENTERING = -2,
  BRAKING_IN = -1,
  WANDERING = 0,
  PAUSING = 1,
  DASHING = 2,
  BRAKING_DASH = 3,
  RETURNING = 4,
  BRAKING_RETURN = 5,
};

double X(double viewX) { return ConvertX(CONVERT_VIEW_TO_MAP, viewX); }
double Y(double viewY) { return ConvertY(CONVERT_VIEW_TO_MAP, viewY); }

// The parts in creation order; a segment's parent is the one before it.
struct PartSpec {
  bool back;
  int16_t slot;
  double x, y;
  int32_t angle;
  int16_t parentSlot;  // back slot of the parent segment, -1 none
  int16_t frame;
};
// Two arms of four segments fill back slots 0-3 and 4-7, followed by the guns in 8 and 9 and the
// core in the front list. A parent must stand before its child, because set-up looks it up among
// the parts already attached.
constexpr PartSpec PARTS[] = {
    {true, 0, 32, -32, 832, -1, 5},  {true, 1, 56, 0, 576, 0, 5},   {true, 2, 56, 0, 512, 1, 5},
    {true, 3, 56, 0, 384, 2, 7},     {true, 4, 32, 32, 192, -1, 6}, {true, 5, 56, 0, 448, 4, 6},
    {true, 6, 56, 0, 512, 5, 6},     {true, 7, 56, 0, 640, 6, 8},   {true, 8, -52, -21, 512, -1, 4},
    {true, 9, -52, 21, 512, -1, 4},  {false, 0, -24, 0, 0, -1, 0},
};

// The body has hp -1 and is not worn down itself; its life is the core's, which RunMidBoss2
// watches.
void SetUpMidBoss2(Enemy& e) {
  e.hp = -1;
  e.drawMargin = 64.0;
  e.removeMargin = -1.0;
  SetBox(e, 64, 64, 64, 64);
  e.timeLimit = BOSS_TIME_LIMIT;
  SetHitCircles(e, {{30, -1, -27}, {30, -1, 27}, {20, 30, 0}});
  e.speed = 0;
  e.heading = 512;
  e.subtype = 0;
  e.angle = 0;
  e.viewX += 192;
  e.viewY += 16;
  MapFromView(e);
  for (const PartSpec& p : PARTS) {
    EnemyPart* parent = p.parentSlot >= 0 ? BackPartAt(e, p.parentSlot) : nullptr;
    const int32_t index = p.back ? AttachBackPart(p.slot, STAGE2_PART_MIDBOSS2, e, p.x, p.y, p.angle, parent, p.frame)
                                 : AttachFrontPart(p.slot, STAGE2_PART_MIDBOSS2, e, p.x, p.y, p.angle, parent, p.frame);
    // Gives up before stageLink is claimed below, so a failed set-up leaves no link behind.
    if (index < 0) {
      AbandonMidBossSetUp(e);
      return;
    }
  }
  e.auxA = e.auxB = e.auxC = 0.0;
  e.auxD = 1.0;
  e.phase = ENTERING;
  e.counterB = WANDER_LENGTHS[0];
  stageLink = e.slot;
  extraHammerState = -1;
  e.state = 2;
}

// One frame of the wander's legs toward a goal in front of the ship: travel,
// brake near the goal, pause, then a new leg (none once the wander is over).
void StepWanderLeg(Enemy& e) {
  // The goal is 512 ahead of the target but no further than view x 352, with its height kept
  // between -64 and 64 in the view.
  double goalX = std::fmin(GetTargetMapX() + 512, X(352));
  double goalY = std::fmax(Y(-64), std::fmin(GetTargetMapY(), Y(64)));
  if (e.auxC > 0) {
    if (e.auxC <= 9) {
      e.auxC = StepToward(e.auxC, e.auxD, 0.0);
    } else if (e.auxC >= 11) {
      const double dx = e.auxA - e.viewX, dy = e.auxB - e.viewY;
      // Braking starts within 32 units of the goal; from 3.2 in steps of 0.2 it takes 16 frames.
      if (dx * dx + dy * dy <= 32.0 * 32.0) e.auxC = 10;
      // A leg interrupted by a dash is still marked as travelling when the wander resumes at speed
      // 0. This turns it into a pause; otherwise the body would wait for a goal it no longer moves
      // toward.
      if (e.speed <= 0) e.auxC = 9;
    } else {
      e.speed = StepToward(e.speed, 0.2, 0.0);
      if (e.speed <= 0) e.auxC = 9;
    }
    return;
  }
  // The goal is stored in view coordinates and the heading is set once, so a leg does not follow
  // the ship after it has begun.
  e.auxA = ConvertX(CONVERT_MAP_TO_VIEW, goalX);
  e.auxB = ConvertY(CONVERT_MAP_TO_VIEW, goalY);
  e.auxC = 11;
  e.heading = ComputeAngle(e.viewX, e.viewY, e.auxA, e.auxB);
  e.speed = 3.2;
  if (e.counterA == e.counterB) {
    e.speed = 0;
    e.auxC = 0;
  } else {
    // The pause step comes from a random draw: 910 gives 0.20, so counting down from 9 takes 45
    // frames, while a draw of 0 gives 0.10 and 90 frames.
    e.auxD = (GameRand() / 91 + 10) / 100.0;
  }
}

void TurnUpright(Enemy& e, double step) { e.angle = TruncateToShort(TurnAngleToward(0, e.angle, step)); }

void StepPhase(Enemy& e) {
  switch (e.phase) {
    case ENTERING:
    case BRAKING_IN:
      if (StepMidBossEntry(e, BRAKING_IN)) e.phase = WANDERING;
      break;
    case WANDERING:
      StepWanderLeg(e);
      TurnUpright(e, 2);
      if (++e.counterA == e.counterB) {
        e.counterA = 0;
        e.phase = PAUSING;
        // The coin toss is made before the pause, and both the body's tilt and the arms' dash pose
        // follow it.
        e.counterD = RandomBelow(2);
      }
      break;
    case PAUSING:
      e.speed = StepToward(e.speed, 0.8, 0.0);
      ++e.counterA;
      // The test needs both conditions on the same frame. Wandering is at most 3.2 fast, so the
      // body stops within four frames, long before the count reaches 80.
      if (e.speed == 0.0 && e.counterA == DASH_PAUSE) {
        e.phase = DASHING;
        e.counterA = 0;
        // Aiming at its own height makes the dash level. The speed is 6.4, 8.0 or 9.6 for
        // difficulty 0, 1 or 2.
        e.heading = ComputeAngle(e.mapX, e.mapY, X(-192), e.mapY);
        e.speed = 6.4 + 1.6 * difficulty;
        RequestStageSound(SOUND_MIDBOSS_DASH);
      }
      break;
    case DASHING:
      // Angle 992 is -32 on the 1024-unit circle, so the body tilts equally far either way, in
      // four frames from upright.
      e.angle = TruncateToShort(TurnAngleToward(e.counterD == 1 ? 32 : 992, e.angle, 8));
      if (e.mapX < X(-192)) {
        e.phase = BRAKING_DASH;
        e.counterA = 0;
      }
      break;
    case BRAKING_DASH:
      e.speed = StepToward(e.speed, 0.8, 0.0);
      // The count is reached only when the speed is 0, so the 16 frames are spent standing still,
      // after the braking.
      if (e.speed == 0.0 && ++e.counterA == 16) {
        e.phase = RETURNING;
        e.counterA = 0;
        e.heading = ComputeAngle(e.mapX, e.mapY, X(192), e.mapY);
      }
      break;
    case RETURNING:
      TurnUpright(e, 2);
      e.speed = StepToward(e.speed, 0.8, 4.8 + 1.2 * difficulty);
      if (e.mapX > X(192)) {
        e.phase = BRAKING_RETURN;
        e.counterA = 0;
      }
      break;
    case BRAKING_RETURN:
      TurnUpright(e, 2);
      e.speed = StepToward(e.speed, 0.8, 0.0);
      if (e.speed == 0.0) {
        e.phase = WANDERING;
        e.counterA = 0;
        e.counterB = WANDER_LENGTHS[RandomBelow(4)];
        e.heading = 0;
      }
      break;
    default:
      // When the time-out has finished, the scroll restarts and the stage link is released, as it
      // is after a defeat.
      if (UpdateBossTimeOut(e)) {
        scrollSpeed = 1.0;
        stageLink = -1;
      }
      break;
  }
}

// Moves with the speed and heading left by the previous frame, then lets StepPhase choose new
// ones. The gauge shows the core's hit points, since the body has none of its own.
void RunMidBoss2(Enemy& e) {
  EnemyPart* core = FrontPartAt(e, 0);
  // The core is checked before anything else: once it is gone or breaking, the body does not move
  // again and explodes on its next update.
  if (core == nullptr || core->state >= 3) {
    e.state = 3;
    return;
  }
  CountDownBossTimeLimit(e);
  const int16_t d = WrapAngleShort(TruncateToInt(e.heading));
  e.velX = cosTable[d] * e.speed;
  e.velY = sinTable[d] * e.speed;
  MoveAndCollide(-1, 0, e, 0);
  StepPhase(e);
  if (e.state == 2) AddBossGauge(core->hp, core->maxHp);
}

// ---- Parts ----

void RunCore(EnemyPart& part) { RunBodyCore(part, CORE_HP, {32, 0, 0}, 24.0, false); }

// Guns aim and fire only while the body wanders; in other phases they swing back to 512, straight
// left. They have no hit points of their own.
void RunGun(EnemyPart& part) {
  const Enemy& body = *part.owner;
  if (part.state == 1) {
    part.hp = -1;
    part.hitMode = 2;
    part.takesDamage = 1;
    part.drawMargin = 48.0;
    part.aimAngle = part.angle;
    part.state = 2;
    return;
  }
  if (part.state != 2) {
    part.state = 0;
    return;
  }
  AttachPartToOwner(part);
  const double muzzleX = RotateOffsetX(part.mapX, 44, 0, part.aimAngle);
  const double muzzleY = RotateOffsetY(part.mapY, 44, 0, part.aimAngle);
  const bool lower = part.offsetY > 0;
  // The two arcs meet at 512: the lower gun covers 64 units from there downward, the upper gun 64
  // upward.
  const double aimed = ClampAngleToArc(body.angle, lower ? 448 : 512, lower ? 512 : 576, AimAtPlayer(muzzleX, muzzleY));
  if (body.phase == WANDERING && CheckPartFireTiming(10, 2, part, 5, 0) && part.phase == 0) part.phase = 1;
  if (part.phase == 1 && stageCleared == 0) {
    FirePartShot(BULLET_KIND_LONG, 2.8, muzzleX, muzzleY, part.aimAngle);
    part.recoil = 6.0;
    part.phase = 0;
  }
  part.aimAngle = TurnAngleToward(body.phase == WANDERING ? aimed : 512.0, part.aimAngle, 8);
  part.angle = part.aimAngle;
}

// Joint targets of the arm segments (back slots 0-7) by the body's phase.
struct ArmPose {
  int16_t target[8];
  double step;
};
constexpr ArmPose SPREAD = {{960, 640, 576, 512, 64, 384, 448, 512}, 8};
constexpr ArmPose DASH_UP = {{960, 704, 576, 512, 320, 512, 576, 576}, 16};
constexpr ArmPose DASH_DOWN = {{704, 512, 448, 448, 64, 320, 448, 512}, 8};
constexpr ArmPose LOOSE = {{832, 576, 512, 384, 192, 448, 512, 640}, 2};

// Must return a reference to the constants themselves, because RunArmSegment recognises the loose
// pose by its address.
const ArmPose& PoseFor(const Enemy& body) {
  if (body.phase == PAUSING) return SPREAD;
  if (body.phase == DASHING || body.phase == BRAKING_DASH) return body.counterD == 1 ? DASH_UP : DASH_DOWN;
  return LOOSE;
}

const HitCircle ARM_CIRCLES[] = {{16, 16, 0}, {16, 48, 0}};
const HitCircle TIP_CIRCLES[] = {{16, 16, 0}, {16, 48, 0}, {12, 69, 0}, {13, 90, 0},
                                 {13, 115, 0}, {13, 139, 0}, {10, 158, 0}};

bool IsTip(const EnemyPart& part) { return part.frame == FRAME_UPPER_TIP || part.frame == FRAME_LOWER_TIP; }

// The drawn angle is a joint angle in auxD, which follows the pose, plus a sway: auxA swings
// between -16 and 16 by auxB, and auxC scales it.
void RunArmSegment(EnemyPart& part) {
  if (part.state == 1) {
    part.hp = -1;
    part.hitMode = 2;
    part.takesDamage = 1;
    part.drawMargin = 192.0;
    if (IsTip(part)) SetPartCircles(part, TIP_CIRCLES);
    else SetPartCircles(part, ARM_CIRCLES);
    // A random start from -16 to 16 keeps the segments from swaying in step.
    part.auxA = RandomBelow(33) - 16;
    part.auxB = 1.0;
    part.auxC = 0.5;
    part.auxD = part.angle;
    part.state = 2;
    return;
  }
  if (part.state == 3) {
    SpawnExplosionSmall(0, 1, part.mapX, part.mapY);
    if (IsTip(part))
      for (int k = 0; k < 6; ++k) {
        const double along = 60 + 20 * k;
        SpawnEffect(2, int16_t(RandomBelow(1024)), 0, 0, RotateOffsetX(part.mapX, along, 0, part.angle),
                    RotateOffsetY(part.mapY, along, 0, part.angle), 0.0, 1.0);
      }
    part.state = 0;
    return;
  }
  if (part.state != 2) return;
  // Each later segment hangs on the one before it, so a turn near the body carries the rest of the
  // arm along; the first of each arm hangs on the body.
  if (part.parentPart != nullptr) AttachPartToParentPart(part);
  else AttachPartToOwner(part);
  const ArmPose& pose = PoseFor(*part.owner);
  const int slot = part.listSlot >= 0 && part.listSlot < 8 ? part.listSlot : 0;
  part.auxD = TurnAngleToward(pose.target[slot], part.auxD, pose.step);
  // The sway fades out within ten frames when a fixed pose begins and grows back in the loose one.
  part.auxC = StepToward(part.auxC, 0.1, &pose == &LOOSE ? 1.0 : 0.0);
  // With a joint angle of 512, a sway of -10 and a scale of 0.5, the segment is drawn at 507.
  part.angle = WrapAngle(part.auxC * part.auxA + part.auxD);
  part.auxA += part.auxB;
  // The sign is set outright and not flipped, so the sway always heads back inward at a limit. A
  // full swing takes 64 frames.
  if (part.auxA >= 16) part.auxB = -std::fabs(part.auxB);
  if (part.auxA <= -16) part.auxB = std::fabs(part.auxB);
}

}  // namespace

void UpdateStage2MidBoss2(Enemy& enemy) {
  if (IsAbandonedMidBoss(enemy)) {
    WaitToGiveBackTheScroll(enemy);
    return;
  }
  switch (enemy.state) {
    case 1: SetUpMidBoss2(enemy); break;
    case 2: RunMidBoss2(enemy); break;
    // Defeat takes two updates: the large explosion here, then state 5 ends the fight and releases
    // stageLink.
    case 3:
      SpawnExplosionHuge(1, 1, enemy.mapX, enemy.mapY);
      enemy.state = 5;
      break;
    case 5:
      SpawnExplosionSmall(1, 1, enemy.mapX, enemy.mapY);
      EndMidBoss(enemy);
      stageLink = -1;
      break;
    default: enemy.state = 0; break;
  }
}

void UpdateStage2MidBoss2Part(EnemyPart& part) {
  // The core is told apart by list and slot as well as frame; whatever is neither core nor gun
  // runs as an arm segment.
  if (part.frame < FRAME_GUN && part.listSlot == 0 && part.inBackList == 0) RunCore(part);
  else if (part.frame == FRAME_GUN) RunGun(part);
  else RunArmSegment(part);
}
