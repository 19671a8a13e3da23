// The airship boss and the escort's release: the airship comes down from
// above, hovers over the ship and fights with its core and cannon arms
// (boss_weapons.cpp). Two swaying arms hang under the hull; the last link of
// the left one holds the captured ship, which the wreck lets go of 80 frames
// into its death glide: that ship, the escort, is what sets goodEnding.
#include <cmath>

#include "core/camera.h"
#include "core/effects.h"
#include "core/explosions.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/hud.h"
#include "core/services.h"
#include "core/spawn.h"
#include "core/view.h"
#include "enemies/enemy_routines.h"
#include "enemies/kinds_rules.h"
#include "enemies/part_routines.h"
#include "stages/boss_pattern.h"
#include "stages/stage6/stage6.h"

namespace {

// The values are ordered, not just distinct: tests such as phase >= PHASE_RAISE_ARM here, and the
// core's tests against 0 and 100, depend on the entry phases being negative and the leaving ones
// coming last.
constexpr int16_t PHASE_DESCEND = -4, PHASE_WAIT = -3, PHASE_RAISE_ARM = -2, PHASE_STOP = -1;
constexpr int16_t PHASE_FIGHT = 0, PHASE_FIGHT_ON = 1, PHASE_HOLD = 10, PHASE_BRAKE = 100, PHASE_LEAVE = 101;
constexpr int SLOT_LEFT_ARM_ROOT = 1;
constexpr int SLOT_CORE = 9;
constexpr int SLOT_LEFT_DOOR = 10;
constexpr int SLOT_RIGHT_DOOR = 11;
constexpr int SLOT_LEFT_TIP = 15;
constexpr int SLOT_RIGHT_TIP = 19;
// Counted in the wreck's frameCount, which restarts at 0 when the glide begins. It has to stay
// below the 128 frames that the wreck burns at least, or the wreck could be gone before the
// release.
constexpr int32_t RELEASE_FRAME = 80;
constexpr int32_t FRAME_CAPTIVE = 6;
constexpr int32_t FRAME_JET = 10;

// The airship's parts in creation order (a parent before its children).
struct PartSpec {
  int16_t listSlot, kind;
  double x, y;
  int32_t angle;
  int16_t parentSlot;  // -1 none
  int16_t frame;
};
// The parent column names list slots, so the swaying arms run 8, 1, 2, 3, 0 on the left and 8, 5,
// 6, 7, 4 on the right. The cannon arms are 12 to 15 and 16 to 19, each with a rail (20 and 21) on
// its tip, and 22 lies over the captive's link in slot 0.
constexpr PartSpec PARTS[23] = {
    {8, STAGE6_PART_BOSS_HULL, 0, 80, 0, -1, 0},
    {1, STAGE6_PART_BOSS_SWING_ARM, -160, 320, 448, 8, 0},
    {2, STAGE6_PART_BOSS_SWING_ARM, 152, 0, 960, 1, 2},
    {3, STAGE6_PART_BOSS_SWING_ARM, 152, 0, 960, 2, 4},
    {0, STAGE6_PART_BOSS_SWING_ARM, 152, 0, 960, 3, 6},
    {5, STAGE6_PART_BOSS_SWING_ARM, 160, 40, 64, 8, 1},
    {6, STAGE6_PART_BOSS_SWING_ARM, 152, 0, 64, 5, 3},
    {7, STAGE6_PART_BOSS_SWING_ARM, 152, 0, 64, 6, 5},
    {4, STAGE6_PART_BOSS_SWING_ARM, 152, 0, 64, 7, 7},
    {9, STAGE6_PART_BOSS_CORE, 0, 128, 0, -1, 0},
    {10, STAGE6_PART_BOSS_CORE, 0, 135, 256, -1, 4},
    {11, STAGE6_PART_BOSS_CORE, 0, 135, 768, -1, 5},
    {12, STAGE6_PART_BOSS_CANNON_ARM, -183, 73, 512, -1, 0},
    {13, STAGE6_PART_BOSS_CANNON_ARM, 202, 0, 896, 12, 2},
    {14, STAGE6_PART_BOSS_CANNON_ARM, 202, 0, 896, 13, 4},
    {15, STAGE6_PART_BOSS_CANNON_ARM, 202, 0, 924, 14, 6},
    {16, STAGE6_PART_BOSS_CANNON_ARM, 183, 73, 0, -1, 1},
    {17, STAGE6_PART_BOSS_CANNON_ARM, 202, 0, 128, 16, 3},
    {18, STAGE6_PART_BOSS_CANNON_ARM, 202, 0, 128, 17, 5},
    {19, STAGE6_PART_BOSS_CANNON_ARM, 202, 0, 100, 18, 7},
    {20, STAGE6_PART_BOSS_CANNON_ARM, 672, 0, 0, 15, 10},
    {21, STAGE6_PART_BOSS_CANNON_ARM, 672, 0, 0, 19, 10},
    {22, STAGE6_PART_GUN_TURRET, 0, 0, 0, 0, 3},
};

// Swing-arm links 0..7: sway amplitude, phase, step.
struct Sway {
  int32_t amplitude;
  double phase;
  int32_t step;
};
// Indexed by a link's frame, not by its list slot: even entries are the left arm from the hull
// outward, odd ones the right arm.
constexpr Sway LINK_SWAY[8] = {{32, 0, 4},   {32, 512, -4}, {40, 256, 5}, {40, 256, -5},
                               {48, 512, 6}, {48, 0, -6},   {40, 768, 5}, {40, 256, -5}};

// The created array maps list slots to parts so that a child finds its parent. If a parent could
// not be made, its entry stays null and the child is attached without one.
void CreateParts(Enemy& e) {
  EnemyPart* created[ENEMY_PART_LIST_SIZE] = {};
  bool failed = false;
  for (const PartSpec& s : PARTS) {
    EnemyPart* parent = s.parentSlot >= 0 ? created[s.parentSlot] : nullptr;
    const int32_t index = AttachBackPart(s.listSlot, s.kind, e, s.x, s.y, s.angle, parent, s.frame);
    // The remaining creations are still attempted; the airship goes with the parts it has.
    if (index < 0) failed = true;
    else created[s.listSlot] = &enemyParts[index];
  }
  if (failed) e.state = 0;
}

void SetUpAirship(Enemy& e) {
  // Cleared as the fight begins; SetUpEscort sets it once the captive is free.
  goodEnding = 0;
  e.drawMargin = 256;
  e.removeMargin = -1;
  e.state = 2;
  // The body itself carries -1; RunAirship decides the end of the fight by the state of the core
  // part.
  e.hp = e.maxHp = -1;
  SetHitCircles(e, {{110, -121, 23}, {110, 121, 23}, {127, 0, -54}});
  e.speed = 6.4;
  e.heading = 256;
  SetBox(e, 64, 64, 64, 64);
  e.subtype = 0;
  e.angle = 0;
  e.viewX = 0;
  // At 6.4 a frame down the view, the 400 units from here to -752, where PHASE_DESCEND ends, take
  // about 63 frames.
  e.viewY = -1152;
  MapFromView(e);
  CreateParts(e);
  // These two fields hold the point, in view coordinates, that RunAirship computes the goal
  // direction to. StepPhase rewrites them when the fight begins and on each frame of it.
  e.platformPrevX = 320;
  e.platformPrevY = 0;
  e.phase = PHASE_DESCEND;
  e.timeLimit = BOSS_TIME_LIMIT;
  e.counterA = e.counterB = 0;
  // Without all its parts the airship is gone at once: it counts as a boss
  // that left, so that the stage still clears (without the release).
  if (e.state == 0) AbandonBossSetUp(e, true);
  else JoinBossGroup(e);
}

void MoveAlongHeading(Enemy& e) {
  const int h = WrapAngleShort(TruncateToInt(e.heading));
  e.velX = e.speed * cosTable[h];
  e.velY = e.speed * sinTable[h];
  MoveAndCollide(-1, 0, e, 0);
}

// The angle is stored in whole units, so steps should be whole too: a step of 0.5 up from 10 would
// give 10.5 and be stored as 10 again.
void TiltToward(Enemy& e, double target, double step) {
  e.angle = int16_t(TruncateToInt(TurnAngleToward(target, e.angle, step)));
}

// The speed depends on how well the heading fits the goal: 1.5 when they agree, 0.75 when they are
// 256 apart and 0 when they are opposite. The airship thus slows down to turn instead of sweeping
// wide.
void Steer(Enemy& e, double goalDirection) {
  e.heading = TurnAngleToward(goalDirection, e.heading, 8.0);
  const double off = std::fabs(SubtractAngles(e.heading, goalDirection));
  e.speed = StepToward(e.speed, 0.8, (512.0 - off) * 1.5 / 512.0);
}

// Frames between the bay's closing and the next request to open it: 240, plus 80 for each cannon
// tip still intact. Both tips give 400, one gives 320, and none gives 240, because a broken tip
// changes its frame to 8 or 9 and no longer matches.
int32_t DoorInterval(const Enemy& e) {
  int32_t interval = 240;
  const EnemyPart* left = BackPartAt(e, SLOT_LEFT_TIP);
  const EnemyPart* right = BackPartAt(e, SLOT_RIGHT_TIP);
  if (left != nullptr && left->frame == 6) interval += 80;
  if (right != nullptr && right->frame == 7) interval += 80;
  return interval;
}

// Runs after MoveAlongHeading, so a speed or heading set here moves the airship from the next
// frame on. The tests for speed == 0 rely on StepToward landing exactly on its target.
void StepPhase(Enemy& e, double tiltTarget, double goalDirection, int32_t interval) {
  switch (e.phase) {
    case PHASE_DESCEND:
      if (e.viewY > -752) {
        e.phase = PHASE_WAIT;
        e.counterA = 0;
      }
      break;
    case PHASE_WAIT:
      e.speed = StepToward(e.speed, 0.4, 0.0);
      // counterA runs only once the airship stands still, so the pause is 101 frames on top of the
      // braking.
      if (e.speed == 0 && ++e.counterA > 100) e.phase = PHASE_RAISE_ARM;
      break;
    case PHASE_RAISE_ARM: {
      EnemyPart* root = BackPartAt(e, SLOT_LEFT_ARM_ROOT);
      // The left arm's root starts at offset 320 and rises 2.5 a frame, so the 280 units to 40
      // take 112 frames. The phase waits for this as well as for the position, but a missing root
      // does not hold it up.
      if (root != nullptr) root->offsetY = StepToward(root->offsetY, 2.5, 40.0);
      e.speed = StepToward(e.speed, 0.4, 4.8);
      if (e.viewY > -192 && (root == nullptr || root->offsetY <= 40)) {
        e.phase = PHASE_STOP;
        e.counterA = 0;
      }
      break;
    }
    case PHASE_STOP:
      e.speed = StepToward(e.speed, 0.4, 0.0);
      if (e.speed == 0) {
        e.platformPrevX = 0;
        e.platformPrevY = 0;
        e.phase = PHASE_FIGHT;
      }
      break;
    case PHASE_FIGHT:
    case PHASE_FIGHT_ON: {
      Steer(e, goalDirection);
      // The goal lies on the other side of the view's centre from the target, at a third of its
      // distance: a target at 150 gives -50. Vertically it is 440 above the target but no higher
      // than -270, so a target at 100 gives -270 and one at 200 gives -240.
      e.platformPrevX = -GetTargetViewX() / 3.0;
      const double y = GetTargetViewY() - 440.0;
      e.platformPrevY = y > -270.0 ? y : -270.0;
      // One unit every second frame makes half a unit a frame, which a whole-number angle could
      // not take as a step.
      if (e.frameCount % 2 == 0) TiltToward(e, tiltTarget, 1.0);
      // The hold happens once: the links end it by setting PHASE_FIGHT_ON, which this test does
      // not accept.
      if (e.phase == PHASE_FIGHT && e.frameCount > 1800) e.phase = PHASE_HOLD;
      ++e.counterA;
      // counterB is shared with the bay doors: 0 closed, 1 asked, 2 open. Only a closed bay is
      // asked to open; the left door moves the value on to 2 and finally puts both counters back
      // to 0, so the interval is measured from the closing.
      if (e.counterB == 0 && e.counterA >= interval) e.counterB = 1;
      break;
    }
    // There is no timer here. The airship stays level and heads for a fixed point until SwingLink
    // has swung the arms out and sets the next phase.
    case PHASE_HOLD:
      Steer(e, goalDirection);
      e.platformPrevX = 0;
      e.platformPrevY = -312;
      TiltToward(e, 0, 1.0);
      break;
    case PHASE_BRAKE:
      TiltToward(e, 0, 1.0);
      e.speed = StepToward(e.speed, 1.6, 0.0);
      if (e.speed == 0) e.phase = PHASE_LEAVE;
      break;
    case PHASE_LEAVE:
      TiltToward(e, 0, 1.0);
      e.speed = StepToward(e.speed, 0.4, 8.0);
      // The boss is marked finished only when the airship has really been freed. The heading of
      // 768 points straight up the view, while the speed grows from 0 to 8 in 20 frames.
      if (FreeEnemyIfAllOffView(e) == 1) MarkBossFinished();
      e.heading = 768;
      break;
    default: break;
  }
}

void RunAirship(Enemy& e) {
  EnemyPart* leftDoor = BackPartAt(e, SLOT_LEFT_DOOR);
  EnemyPart* rightDoor = BackPartAt(e, SLOT_RIGHT_DOOR);
  // The left door leads: its phase and timer are copied to the right one each frame, so the two
  // cannot drift apart.
  if (leftDoor != nullptr && rightDoor != nullptr) {
    rightDoor->phase = leftDoor->phase;
    rightDoor->counterA = leftDoor->counterA;
  }
  const int32_t interval = DoorInterval(e);
  const EnemyPart* core = BackPartAt(e, SLOT_CORE);
  // A core that is missing or in state 3 or later ends the fight. Returning at once keeps the time
  // limit and the phases from acting on an airship that is already lost.
  if (core == nullptr || core->state >= 3) {
    e.state = 3;
    return;
  }
  CountDownBossTimeLimit(e);
  MoveAlongHeading(e);
  // Subtracting 256 makes straight down 0, and the result is held within 64 to either side: a
  // player at angle 300 gives a tilt of 44, one at 400 gives 64.
  const double tiltTarget = ClampAngleToArc(0, -64, 64, WrapAngle(AimAtPlayer(e.mapX, e.mapY) - 256));
  const double goalDirection = ComputeAngle(e.viewX, e.viewY, e.platformPrevX, e.platformPrevY);
  StepPhase(e, tiltTarget, goalDirection, interval);
  // StepPhase may just have freed the airship, so the state is tested again before the gauge is
  // fed.
  if (e.state == 2) AddBossGauge(core->hp, core->maxHp);
}

void BurnWreck(Enemy& e) {
  if (e.frameCount % 2 == 0) {
    const int32_t dy = RandomSpread(221);
    const int32_t dx = RandomSpread(401);
    SpawnEffect(16, RandomRotation(), 0, 0, e.mapX + dx, e.mapY + dy, 0.0, 1.0);
  }
  if (e.frameCount % 8 == 4) {
    const int32_t dy = RandomSpread(181);
    const int32_t dx = RandomSpread(241);
    SpawnExplosionHuge(1, 1, e.mapX + dx, e.mapY + dy);
  }
}

void FinishWreck(Enemy& e) {
  SpawnExplosionHuge(1, 1, e.mapX, e.mapY + 40);
  static const int16_t PIECES[8][2] = {{-120, 65}, {120, 65},   {-200, 130}, {200, 130},
                                       {-230, 160}, {230, 160}, {-260, 100}, {260, 100}};
  for (const auto& p : PIECES) SpawnEffect(16, RandomRotation(), 0, 0, e.mapX + p[0], e.mapY + p[1], 0.0, 1.0);
  SpawnBossDeathBurst(e.mapX, e.mapY + 80, BOSS_DEATH_POINTS, WHITE_FLASH_ON_TOP);
  e.state = 0;
}

// auxA is the distance to cover and auxB the distance covered. Braking starts only when the goal
// is reached, so from 3.2 the wreck still slides 3.0 + 2.8 + ... + 0.2 = 24 units beyond it.
void Glide(Enemy& e) {
  MoveAlongHeading(e);
  e.auxB += e.speed;
  if (e.auxB >= e.auxA) e.speed = StepToward(e.speed, 0.2, 0.0);
  if (e.frameCount == 64) MarkBossFinished();
  // Back in the group a frame later, so that the framework counts the wreck
  // as destroyed and clears the stage.
  if (e.frameCount == 65) e.inBossGroup = 1;
  // Both conditions must hold before the final burst: a long glide keeps burning past frame 128
  // until it stops, and a short one burns on at rest until then.
  if (e.frameCount <= 128 || e.speed != 0) BurnWreck(e);
  else FinishWreck(e);
}

void RunWreck(Enemy& e) {
  TiltToward(e, 0, 2.0);
  // State 4 brakes whatever motion the fight left. Only at rest are the course and distance to the
  // view point (0, -256) taken, once, for the whole glide of state 5.
  if (e.state == 4) {
    e.speed = StepToward(e.speed, 0.5, 0.0);
    MoveAlongHeading(e);
    if (e.speed == 0) {
      e.heading = ComputeAngle(e.viewX, e.viewY, 0, -256);
      const double dx = 0 - e.viewX, dy = -256 - e.viewY;
      e.auxA = std::sqrt(dx * dx + dy * dy);
      e.auxB = 0;
      e.speed = 3.2;
      // Glide and the links' release test count their frames from this reset.
      e.frameCount = 0;
      // Out of the group until Glide puts the wreck back at frame 65.
      e.inBossGroup = 0;
      e.state = 5;
    }
  } else {
    Glide(e);
  }
}

void SetUpEscort(Enemy& e) {
  e.drawMargin = 180;
  e.removeMargin = 360;
  e.state = 2;
  e.hitMode = 0;
  e.wipeExempt = 1;
  goodEnding = 1;
  e.phase = 0;
  e.velX = e.velY = 0;
  AttachFrontPart(0, STAGE6_PART_GUN_TURRET, e, 65, -12, e.angle, nullptr, 2);
}

// The escort centres itself, then flies off to the right.
void RunEscort(Enemy& e) {
  if (e.phase == 0) {
    e.angle = int16_t(TruncateToInt(TurnAngleToward(0, e.angle, 2.0)));
    // Between -112 and 112 the vertical speed eases to 0; outside, the escort drifts back at 1.6.
    // Horizontally it is pushed only when left of -304.
    const double targetY = e.viewY < -112 ? 1.6 : e.viewY > 112 ? -1.6 : 0.0;
    e.velY = StepToward(e.velY, 0.4, targetY);
    e.velX = StepToward(e.velX, 0.4, e.viewX < -304 ? 1.6 : 0.0);
    // The jet is lit only when the escort is level and at rest and more than 96 frames have
    // passed.
    if (e.angle == 0 && e.velX == 0 && e.velY == 0 && e.frameCount > 96) {
      e.phase = 1;
      AttachBackPart(0, STAGE6_PART_BOSS_SWING_ARM, e, -27, -17, 512, nullptr, FRAME_JET);
    }
  } else {
    e.velX = StepToward(e.velX, 0.2, 16.0);
  }
  e.viewX += e.velX;
  e.viewY += e.velY;
  MapFromView(e);
  // The growing scale also drives the fade of the escort's picture, see
  // UpdateStage6BossPicturePart.
  e.scale = StepToward(e.scale, 0.25, 125.0);
}

// Links 6 and 7 (frames 8 and 9 once swung out) by their role.
int32_t LinkRole(int32_t frame) { return frame >= 8 ? frame - 2 : frame; }

double SwingOutTarget(int32_t role) {
  switch (role) {
    case 6: return 24;
    case 7: return -24;
    default: return role % 2 == 0 ? -92 : 92;
  }
}

void SmokeLink(EnemyPart& p) {
  // counterD counts every call, not just the puffs, and also serves SwingLink as the burning time
  // of the end links.
  if (++p.counterD % 4 != 0) return;
  const int32_t dy = RandomSpread(61);
  const int32_t dx = RandomSpread(101);
  SpawnEffect(2, RandomRotation(), 0, 0, p.mapX + dx, p.mapY + dy, 0.0, 1.0);
}

// Each link runs the same timers: sway, swing out when the airship holds, swing in, then sway
// again. auxB is the swing added to the rest angle in workAngle and to the parent's angle, so a
// bend near the hull carries the links below it.
void SwingLink(EnemyPart& p, Enemy& ship) {
  const int32_t role = LinkRole(p.frame);
  switch (p.phase) {
    case 0:
      p.auxB = StepSway(p);
      if (ship.phase == PHASE_HOLD) {
        p.phase = 1;
        p.counterC = 0;
      }
      break;
    case 1:
      p.auxB = StepToward(p.auxB, 3.0, SwingOutTarget(role));
      if (++p.counterC > 160) {
        p.phase = 2;
        p.counterC = 0;
        if (role == 6) {
          SpawnExplosionMedium(1, 2, RotateOffsetX(p.mapX, 30, -15, p.angle), RotateOffsetY(p.mapY, 30, -15, p.angle));
        }
        // Frame 6 becomes 8, so RunWreckedLink no longer finds FRAME_CAPTIVE and no escort is
        // spawned. The core therefore has to break before the 161 frames of this swing are over.
        if (role >= 6) p.frame += 2;  // the captured ship is lost
      }
      break;
    case 2:
      if (role >= 6) {
        p.auxB = StepToward(p.auxB, 3.0, role == 6 ? -16.0 : 16.0);
        SmokeLink(p);
      } else {
        p.auxB = StepToward(p.auxB, 2.0, role % 2 == 0 ? -80.0 : 80.0);
      }
      if (++p.counterC > 80) {
        p.phase = 3;
        p.counterC = 0;
        // All links started together on the hold, so they get here together and repeat the same
        // write.
        ship.phase = PHASE_FIGHT_ON;
      }
      break;
    default:
      // Following the sway by at most 4.8 a frame avoids a jump from the swung-in position.
      p.auxB = StepToward(p.auxB, 4.8, StepSway(p));
      if (role >= 6) {
        SmokeLink(p);
        // The 81 frames of the swing-in already count, so an end link burns for about 120 more
        // before it blows up.
        if (p.counterD > 200) {
          SpawnExplosionMedium(1, 1, p.mapX, p.mapY);
          // A frame of -1 marks a link that is gone; UpdateStage6BossSwingArm skips it while it
          // stays in state 2.
          p.frame = -1;
          return;
        }
      }
      break;
  }
  const double parentAngle = p.parentPart != nullptr ? p.parentPart->angle : ship.angle;
  p.angle = WrapAngle(p.workAngle + p.auxB + parentAngle);
  AttachPartToParentPart(p);
}

// Fixed angles the wreck's links turn to (by frame); -1 keeps the sway formula.
double WreckAngle(int32_t frame) {
  switch (frame) {
    case 0: return 448;
    case 2: return 192;
    case 4: return 32;
    case 6: return 896;
    default: return -1;
  }
}

void RunWreckedLink(EnemyPart& p, Enemy& ship) {
  switch (p.state) {
    case 3: {
      if (p.frame >= 0) {
        const double fixed = WreckAngle(p.frame);
        const double parentAngle = p.parentPart != nullptr ? p.parentPart->angle : ship.angle;
        // auxB is no longer stepped in this state, so with the sway formula a link keeps its last
        // bend and just follows its parent.
        if (ship.state >= 3 && fixed >= 0) p.angle = TurnAngleToward(fixed, p.angle, 3.0);
        else p.angle = WrapAngle(p.workAngle + p.auxB + parentAngle);
        AttachPartToParentPart(p);
      }
      // All links let go on this one frame; each bursts, but only the link still showing the
      // captive spawns the escort, at its own place and angle.
      if (ship.state >= 3 && ship.frameCount == RELEASE_FRAME && ship.kind == STAGE6_ENEMY_BOSS) {
        if (p.frame == FRAME_CAPTIVE)
          SpawnEnemy(0, STAGE6_ESCORT_SPAWN_CODE, TruncateToInt(p.angle), nullptr, 0, 0, STAGE6_ESCORT_SUBTYPE,
                     p.mapX, p.mapY);
        SpawnExplosionSmall(0, 1, p.mapX, p.mapY);
        p.state = 4;
      }
      break;
    }
    case 4: {
      // The captive has become the escort; link 7 and a link already gone
      // (frame -1) have no flight of their own.
      const int16_t direction = BrokenArmDirection(p.frame, false);
      if (direction < 0) p.state = 0;
      else StartFlyingApart(p, direction);
      break;
    }
    case 5: StepFlyingPiece(p, gravity / 3.0, 27); break;
    default: break;
  }
}

void RunJet(EnemyPart& p) {
  if (p.state == 1) {
    p.drawMargin = 128;
    p.angle = 512;
    p.blendMode = 1;
    p.blendParam = 255;
    // counterA is the last frame of the current run. The jet first plays 10 to 15, three game
    // frames each, then the limit drops to 11 and it flickers between 10 and 11.
    p.counterA = 15;
    p.state = 2;
  }
  AttachPartToOwner(p);
  if (p.frameCount % 3 == 0 && ++p.frame > p.counterA) {
    p.frame = FRAME_JET;
    p.counterA = 11;
  }
}

}  // namespace

void UpdateStage6Boss(Enemy& e) {
  // The escort is the same enemy kind as the airship, told apart by its subtype alone, so this
  // test has to come before the airship's states.
  if (e.subtype == STAGE6_ESCORT_SUBTYPE) {
    if (e.state == 1) SetUpEscort(e);
    else if (e.state == 2) RunEscort(e);
    else e.state = 0;
    return;
  }
  switch (e.state) {
    case 1: SetUpAirship(e); break;
    case 2: RunAirship(e); break;
    case 3:
      SpawnExplosionHuge(1, 1, e.mapX + 32, e.mapY);
      e.state = 4;
      // The wreck's frames start anew here, and again when the glide begins.
      e.frameCount = 0;
      break;
    case 4:
    case 5: RunWreck(e); break;
    default: break;
  }
}

void UpdateStage6BossHull(EnemyPart& p) {
  if (p.state == 1) {
    p.drawMargin = 224;
    p.state = 2;
  }
  if (p.state >= 2) {
    AttachPartToOwnerSmoothed(p);
    p.angle = p.owner->angle;
  }
}

void UpdateStage6BossSwingArm(EnemyPart& p) {
  // The jet shares this part kind and must branch off before the link code, whose sway table ends
  // at frame 7.
  if (p.frame >= FRAME_JET) {
    RunJet(p);
    return;
  }
  Enemy& ship = *p.owner;
  if (p.state == 1) {
    // The creation angle is kept as the rest angle, because p.angle is overwritten on each
    // placement.
    p.workAngle = int16_t(TruncateToInt(p.angle));
    const Sway& s = LINK_SWAY[p.frame >= 0 && p.frame < 8 ? p.frame : 0];
    SetSway(p, s.amplitude, s.phase, s.step);
    p.auxB = 0;
    p.phase = 0;
    p.counterC = p.counterD = 0;
    p.drawMargin = 192;
    p.state = 2;
  }
  if (p.state == 2) {
    if (p.frame >= 0) SwingLink(p, ship);
  } else {
    RunWreckedLink(p, ship);
  }
}

void UpdateStage6BossPicturePart(EnemyPart& p) {
  Enemy& owner = *p.owner;
  if (p.frame == 2) {
    // The escort's own picture fades in over it as the ship grows.
    if (p.state == 1) {
      p.drawMargin = 128;
      p.scale = 80;
      p.blendMode = 2;
      p.blendParam = 0;
      p.state = 2;
    }
    AttachPartToOwner(p);
    p.angle = owner.angle;
    // Ten steps of alpha for each unit of scale above 100: 110 gives 100, and the final 125 gives
    // 250, which is raised to a full 255.
    const int32_t alpha = 10 * TruncateToInt(owner.scale - 100);
    p.blendParam = int16_t(alpha >= 250 ? 255 : alpha);
    return;
  }
  // The overlay on the captured ship fades once the airship has stopped.
  if (p.state == 1) {
    p.drawMargin = 176;
    p.blendMode = 2;
    p.blendParam = 255;
    p.state = 2;
  }
  AttachPartToParentPart(p);
  if (p.parentPart != nullptr) p.angle = p.parentPart->angle;
  if (owner.phase >= PHASE_RAISE_ARM || owner.state >= 3) {
    // From 255 at 4 a frame the overlay is gone after 64 frames, and the part is then removed.
    p.blendParam = StepTowardShort(p.blendParam, 4, 0);
    if (p.blendParam == 0) p.state = 0;
  }
}
