// Lone flyers: the hover drone (5), the weaving flyer of the second set (8),
// the ram pod that launcher hatches release (9), the tile-guided flyer (11),
// the retreating sprayer (14, first set) and the spread gunship (15, second set).
#include <algorithm>
#include <cmath>

#include "core/explosions.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/spawn.h"
#include "core/view.h"
#include "enemies/bullets.h"
#include "enemies/common_kinds.h"
#include "enemies/enemy_routines.h"
#include "enemies/kinds_rules.h"

namespace {

// The tile-guided flyer and the sprayer count frames in counterA up to this value. Writing the
// value straight into counterA sends them off early.
constexpr int32_t FLYER_LEAVE_FRAMES = 400;
constexpr int32_t DRONE_LEAVE_FRAMES = 480;

// Waits at the view edge with the same margin on both axes; true once in.
bool CameIn(Enemy& e, double distance, double margin) { return WaitAtViewEdge(distance, margin, e, margin) == 1; }

// A lone flyer has no leader to report to, so it goes straight to state 0 instead of passing
// through state 5 as formation members do.
void DieTinyWithSound(Enemy& e, int16_t selector) {
  SpawnExplosionTiny(selector, e.mapX, e.mapY);
  e.state = 0;
  RequestDeathSound(DEATH_SOUND_LIGHT);
}

// Call this only after the edge wait is over: it clears subtype, which holds the wait distance
// until then. It leaves heading and angle alone, and a caller that wants another box sets it
// afterwards.
void SetUpFlyer(Enemy& e, double drawMargin, double removeMargin, int32_t hp, double speed) {
  e.drawMargin = drawMargin;
  e.removeMargin = removeMargin;
  SetEnemyHp(e, hp);
  SetBox(e, 16, 16, 16, 16);
  e.speed = speed;
  e.subtype = 0;
  e.state = 2;
}

// Steering of the tile-guided flyer and of the sprayer while it closes in:
// along a direction tile, else toward the aim target. True while on a tile.
bool SteerByTiles(Enemy& e) {
  int16_t tile = DirectionTileUnder(e);
  double goal;
  // counterB remembers whether a tile is steering. Callers pass it to FlyAlongHeading before
  // steering again, so each move uses the previous frame's answer.
  if (tile >= 0) {
    e.counterB = 1;
    goal = tile;
  } else {
    e.counterB = 0;
    goal = AimAtPlayer(e.mapX, e.mapY);
  }
  // Angles run 1024 to a full turn, so at 4 units a frame a complete reversal takes 128 frames.
  e.heading = TurnAngleToward(goal, e.heading, 4);
  e.angle = int16_t(TruncateToInt(e.heading));
  ++e.counterA;
  // A boss uses up the remaining time at once, but the callers still wait until the flyer is off
  // the tiles before they change phase.
  if (bossPresent == 1) e.counterA = FLYER_LEAVE_FRAMES;
  return tile >= 0;
}

// The offset follows angle, not heading, so the sprayer's muzzle stays on the side it faces while
// it flies backwards.
double AheadX(const Enemy& e, double distance) { return RotateOffsetX(e.mapX, distance, 0, e.angle); }
double AheadY(const Enemy& e, double distance) { return RotateOffsetY(e.mapY, distance, 0, e.angle); }

}  // namespace

// In phase 0 the drone chases a point beside the target, and in phase 1 it flies away from that
// point. counterB is a signed timer: above zero it counts down a dash, below zero it counts up
// through a slow approach.
void UpdateHoverDrone(Enemy& e) {
  if (e.state == 1) {
    if (!CameIn(e, e.subtype, 32)) return;
    SetUpFlyer(e, 32, 48, 64, 1.6);
    SetHitCircles(e, {{12, 0, -3}});
    e.angle = 0;
    UseSetOneHitSound(e);
    AttachFrontPart(0, PART_KIND_DRONE_CANNON, e, 0, 0, AimAtPlayer(e.mapX, e.mapY), nullptr, 0);
    return;
  }
  if (e.state == 3) {
    SpawnExplosionSmaller(1, SetOneSelector(), e.mapX, e.mapY);
    e.state = 0;
    return;
  }
  if (e.state != 2) return;
  FlyAlongHeading(e, 0);
  int16_t frame = e.subtype;  // the drone animates its own frame below
  UpdateWalkerFacing(e, 1, PartPhase(FrontPartAt(e, 0)) == 0 ? 1 : 0);
  e.subtype = frame;

  double targetSpeed = 2.0, distance = 256;
  if (e.counterB > 0) {
    targetSpeed = 3.2, distance = 384;  // a dash
    --e.counterB;
  } else if (e.counterB < 0) {
    targetSpeed = 0.8, distance = 32;  // a slow approach
    ++e.counterB;
  }
  e.speed = StepToward(e.speed, 0.1, targetSpeed);

  double goalX = GetTargetMapX() + (e.facing <= 1 ? distance : -distance);
  double goalY = GetTargetMapY();
  double goalViewX = ConvertX(CONVERT_MAP_TO_VIEW, goalX);
  // A goal too far sideways is pulled back to the limit, so a goalViewX of 456 becomes 384.
  // Setting counterB to -20 also cancels a running dash and gives 20 frames with the short 32
  // distance.
  if (goalViewX > 384 || goalViewX < -384) {
    goalX = ConvertX(CONVERT_VIEW_TO_MAP, goalViewX > 384 ? 384 : -384);
    e.counterB = -20;
  }
  int16_t goalAngle = ComputeAngle(e.mapX, e.mapY, goalX, goalY);

  bool bounced = false;
  if (e.phase == 0) {
    int surface = ProbeTerrainAhead(e, int16_t(2 * e.boxHalfWidth));
    // A negative result means no surface ahead. On a hit the heading is mirrored at once instead
    // of turned gradually, and speed then climbs back from 0.8 by 0.1 a frame.
    if (surface >= 0) {
      e.heading = ReflectAngle(int16_t(TruncateToInt(e.heading)), int16_t(surface));
      e.speed = 0.8;
      bounced = true;
    } else {
      e.heading = TurnAngleToward(goalAngle, e.heading, 4);
    }
    ++e.counterA;
    if (bossPresent == 1) e.counterA = DRONE_LEAVE_FRAMES;
    if (e.counterA >= DRONE_LEAVE_FRAMES) e.phase = 1;
    // Dashes of 60 frames begin at counts 120, 240 and 360. If a slow approach is running at that
    // moment, the dash is skipped until the next multiple.
    if (e.counterA % 120 == 0 && e.counterB == 0) e.counterB = 60;
  } else {
    e.heading = TurnAngleToward(WrapAngle(goalAngle + 512.0), e.heading, 4);
    // This is the second speed step of the frame. It makes up for the earlier pull toward 2.0 or
    // 0.8, so a fleeing drone holds 3.2: down to 3.1, then back up.
    e.speed = StepToward(e.speed, 0.1, 3.2);
  }

  if (e.facing == 1) {
    e.subtype = 5;
  } else if (e.facing == 2) {
    e.subtype = 6;
  } else if (e.frameCount % 4 == 0) {
    int16_t toward;
    // Frames 0 to 4 belong to facing 0 and 7 to 11 to the opposite facing. The frame moves one
    // step every fourth frame, and a bounce counts as moving forward.
    if (e.facing == 0) toward = bounced || e.velX >= 0 ? 4 : 0;
    else toward = bounced || e.velX < 0 ? 7 : 11;
    e.subtype = StepTowardShort(e.subtype, 1, toward);
  }
}

// The path is a straight flight along heading plus a swaying velocity whose phase is auxC. At 8
// units a frame, one sway takes 128 frames.
void UpdateCycloidFlyer(Enemy& e) {
  if (e.state == 1) {
    e.drawMargin = 24;
    e.removeMargin = 36;
    if (!CameIn(e, e.subtype, 24)) return;
    SetUpFlyer(e, 24, 36, 120, 2.4);
    SetHitCircles(e, {{13, 0, 0}, {4, -17, -15}, {4, 17, -15}, {4, 0, 19}});
    SetBox(e, 12, 12, 12, 12);
    // The sway's shape is fixed here because angle spins from the next frame on. An angle of 0
    // gives auxA 0 and auxB 2.4, a purely vertical sway.
    int16_t a = WrapAngleShort(e.angle);
    e.auxA = 2.4 * sinTable[a];
    e.auxB = 2.4 * cosTable[a];
    e.auxC = 256;
    AttachFrontPart(0, PART_KIND_CYCLOID_FLYER_TURRET, e, 0, 0, e.angle, nullptr, 0);
    return;
  }
  if (e.state == 3) {
    DieTinyWithSound(e, 1);
    return;
  }
  if (e.state != 2) return;
  int16_t h = WrapAngleShort(TruncateToInt(e.heading));
  e.velX = e.speed * cosTable[h] + RotateOffsetX(0, e.auxA, 0, e.auxC);
  e.velY = e.speed * sinTable[h] + RotateOffsetY(0, e.auxB, 0, e.auxC);
  FlyWithVelocity(e, 0);
  e.auxC = WrapAngle(e.auxC + 8);
  e.angle = WrapAngleShort(e.angle + 5);
  if (e.frameCount % 6 == 0 && ++e.subtype > 3) e.subtype = 0;
}

// The pod starts without an edge wait, flies out for 48 frames, brakes from 3.2 to zero in four
// steps, then rams.
void UpdateRamPod(Enemy& e) {
  if (e.state == 1) {
    SetUpFlyer(e, 24, 36, 1, 3.2);
    SetHitCircles(e, {{14, 0, 0}});
    UseSetOneHitSound(e);
    AttachFrontPart(0, PART_KIND_AIMING_GUN, e, 0, 0, ComputeAngle(e.mapX, e.mapY, GetTargetMapX(), GetTargetMapY()),
                    nullptr, 1);
    return;
  }
  if (e.state == 3) {
    DieTinyWithSound(e, SetOneSelector());
    return;
  }
  if (e.state != 2) return;
  FlyAlongHeading(e, e.phase == 2 ? 0 : 1);
  if (e.phase == 0) {
    if (++e.counterA > 47) e.phase = 1;
  } else if (e.phase == 1) {
    e.speed = StepToward(e.speed, 0.8, 0.0);
    if (e.speed == 0) {
      e.phase = 2;
      // The aim is taken once, at standstill. Phase 2 never turns, so the ram runs straight at
      // where the target was.
      e.heading = AimAtPlayer(e.mapX, e.mapY);
    }
  } else {
    double ram = difficulty == 0 ? 2.2 : difficulty == 1 ? 3.3 : 4.4;
    e.speed = StepToward(e.speed, 0.8, ram);
  }
  e.angle = WrapAngleShort(e.angle + 48);
}

void UpdateTileGuidedFlyer(Enemy& e) {
  if (e.state == 1) {
    if (!CameIn(e, e.subtype, 16)) return;
    SetUpFlyer(e, 32, 48, 1, 2.4);
    SetHitCircles(e, {{13, 5, 0}});
    return;
  }
  if (e.state == 3) {
    DieTinyWithSound(e, 1);
    return;
  }
  if (e.state != 2) return;
  FlyAlongHeading(e, e.counterB == 1 ? 1 : 0);
  if (e.phase == 0) {
    bool onTile = SteerByTiles(e);
    // A flyer on a tile keeps following the path past the limit. Once in phase 1 it no longer
    // steers or fires and speeds up along its last heading.
    if (!onTile && e.counterA >= FLYER_LEAVE_FRAMES) e.phase = 1;
  } else {
    e.speed = StepToward(e.speed, 0.8, 4.4);
  }
  if (e.phase == 0) {
    double x = AheadX(e, 17), y = AheadY(e, 17);
    if (CheckEnemyFireTiming(32, e, 0, 0) == 1 && difficulty > 0 && IsInsideView(x, y, 8) && stageCleared == 0)
      FireEnemyShot(BULLET_KIND_ROUND, 2.8, x, y, e.angle);
  }
  if (e.frameCount % 4 == 0 && ++e.subtype > 5) e.subtype = 0;
}

void UpdateRetreatSprayFlyer(Enemy& e) {
  if (e.state == 1) {
    if (!CameIn(e, e.subtype, 16)) return;
    SetUpFlyer(e, 32, 48, 80, 2.8);
    SetHitCircles(e, {{22, 0, 0}});
    return;
  }
  if (e.state == 3) {
    SpawnExplosionSmaller(1, 1, e.mapX, e.mapY);
    e.state = 0;
    RequestDeathSound(DEATH_SOUND_LIGHT);
    return;
  }
  if (e.state != 2) return;
  FlyAlongHeading(e, e.counterB == 1 ? 1 : 0);
  if (e.phase == 0) {
    e.subtype = 0;
    bool onTile = SteerByTiles(e);
    double dx = GetTargetMapX() - e.mapX, dy = GetTargetMapY() - e.mapY;
    // After 60 frames, coming within 160 of the target ends the approach early. The count stays at
    // the limit or above, so moving out of range again does not undo it.
    if (std::sqrt(dx * dx + dy * dy) <= 160 && e.counterA > 60) e.counterA = FLYER_LEAVE_FRAMES;
    if (!onTile && e.counterA >= FLYER_LEAVE_FRAMES) e.phase = 1;
  } else if (e.phase == 1) {
    e.heading = TurnAngleToward(AimAtPlayer(e.mapX, e.mapY), e.heading, 4);
    e.angle = int16_t(TruncateToInt(e.heading));
    e.speed = StepToward(e.speed, 0.8, 0.0);
    if (e.speed == 0) {
      // It keeps looking at the target and backs away.
      e.subtype = 1;
      e.phase = 2;
      e.counterA = 0;
      // Only heading is reversed; angle keeps the last aim and is not updated during the retreat.
      e.heading = WrapAngle(e.heading + 512);
    }
  } else {
    e.speed = StepToward(e.speed, 0.8, 4.8);
    ++e.counterA;
    // subtype goes from 1 to 5 at counts 4, 8, 12 and 16, so the first shot can come on the 16th
    // frame of the retreat.
    if (e.counterA % 4 == 0 && e.subtype < 5) ++e.subtype;
    double x = AheadX(e, 19), y = AheadY(e, 19);
    if (e.subtype == 5 && CheckEnemyFireTiming(4, e, 2, 0) == 1 && difficulty > 0 && IsInsideView(x, y, 4) &&
        stageCleared == 0) {
      // The remainder gives -32 to 32, about 11 degrees to either side of angle.
      int32_t spread = GameRand() % 65 - 32;  // drawn only for a shot
      FireEnemyShot(BULLET_KIND_ROUND, 2.8, x, y, WrapAngleShort(e.angle + spread));
    }
  }
}

void UpdateSpreadGunship(Enemy& e) {
  if (e.state == 1) {
    if (!CameIn(e, 0, 48)) return;
    SetUpFlyer(e, 48, 72, 640, 4.0);
    SetHitCircles(e, {{21, -10, 0}, {30, 16, 0}});
    e.heading = 512;
    e.angle = 512;  // it enters moving left
    // This is the view x where braking starts: 204 right of the target but at most 320. A target
    // at 50 gives 254, one at 200 gives 320.
    e.auxA = std::min(GetTargetViewX() + 204, 320.0);
    e.auxB = e.viewY;
    AttachFrontPart(0, PART_KIND_SPREAD_GUN, e, 0, 0, 512, nullptr, 0);
    return;
  }
  if (e.state == 3) {
    DieTinyWithSound(e, 1);
    return;
  }
  if (e.state != 2) return;
  FlyAlongHeading(e, 0);
  bool leavesRight = difficulty <= 1;
  switch (e.phase) {
    case 0:
      if (e.viewX <= e.auxA) e.phase = 1;
      break;
    case 1:
      e.speed = StepToward(e.speed, 0.8, 0.0);
      if (e.speed <= 0) {
        // From here auxA is the hover point's x, taken where the gunship really stopped, past the
        // braking line. auxB still holds its entry height.
        e.auxA = e.viewX;
        e.counterA = 0;
        e.phase = 2;
      }
      break;
    case 2: {
      // Hovers around the point: full speed heading at it, still heading away.
      int16_t toPoint = ComputeAngle(e.viewX, e.viewY, e.auxA, e.auxB);
      e.heading = TurnAngleToward(toPoint, e.heading, 8);
      double off = std::fabs(SubtractAngles(e.heading, toPoint));
      // Speed wanted is 1.5 when heading at the point, 0.75 at a right angle and 0 when heading
      // straight away, so an overshoot slows the gunship while it turns back.
      e.speed = StepToward(e.speed, 0.8, 1.5 * (512 - off) / 512);
      // The 360 frames are a minimum: it also waits for its gun part to be back in phase 0.
      if (++e.counterA > 360 && PartPhase(FrontPartAt(e, 0)) == 0) e.phase = 3;
      break;
    }
    case 3:
      e.speed = StepToward(e.speed, 0.8, 0.0);
      if (e.speed <= 0) {
        if (leavesRight) {
          // Turning from 512 to 0 by 8 takes 64 frames at standstill, and phase 4 waits for
          // exactly 0. On higher difficulties it skips the turn and leaves to the left.
          e.angle = int16_t(TurnAngleToward(0, e.angle, 8));
          if (e.angle == 0) e.phase = 4;
        } else {
          e.phase = 4;
        }
        e.heading = leavesRight ? 0 : 512;
      }
      break;
    default:
      e.speed = StepToward(e.speed, 0.8, 4.0);
      break;
  }
  if (e.frameCount % 4 == 0 && ++e.subtype > 3) e.subtype = 0;
}
