// Stage 1's walker: a body braced on four three-segment legs (two reaching
// down from its upper edge, two up from its lower edge) with a twin-barrel
// turret on top that turns to the player's side and sweeps a stream of
// shots. It keeps its distance from the aim target and stands while firing.
#include <initializer_list>
#include <cmath>

#include "core/balance.h"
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
#include "enemies/legs.h"
#include "enemies/part_routines.h"
#include "stages/stage1/stage1_kinds.h"

namespace {

// Drives the walker by its state number: 1 waits and builds the parts, 2 walks, 3 settles the body
// and 4 explodes. Legs and turret run as parts of their own and share fields with the body. The
// turret base's phase is above 0 during a burst, which halts the body and lets the barrels fire,
// and the lower barrel puts it back to 0 when the sweep is done. The first hip's angle in turn
// gives the body its bob. Angles count 1024 to the turn, with 256 pointing down.
constexpr int32_t WALKER_HP = 1600;
constexpr double WALK_DISTANCE = 160.0;
constexpr int16_t RAIL_STOP = 64;
constexpr int16_t LEG_SLOTS = 12;
constexpr int16_t UPPER_BARREL_SLOT = 12;
constexpr int16_t LOWER_BARREL_SLOT = 13;
// The base has the highest slot although it is created before the barrels, so the part count it
// sets, 15, already covers slots 12 and 13.
constexpr int16_t BASE_SLOT = 14;
constexpr int16_t LEG_FLIPPED_FRAMES = 6;  // frames 6-11: the legs reaching up
constexpr int16_t TIP_SEGMENT = 4;
constexpr int16_t BARREL_FRAME = 1;
constexpr double BARREL_MUZZLE = 33.0;

const HitCircle WALKER_CIRCLES[] = {{24, 0, 0}, {15, -26, -26}, {15, -26, 26}, {15, 26, -26}, {15, 26, 26}};

// Balance column 1 of the row in use; the sweep rates are computed from it in floating point.
double SweepFactor() {
  const int32_t f = balanceTable[BalanceRow()][1];
  // A zero or negative entry becomes 1000, which keeps the divisions in RunBarrel finite: 4000 /
  // 1000 sweeps 4 units a call and 12000 / 1000 returns 12.
  return f > 0 ? double(f) : 1000.0;
}

// Builds each leg from hip to tip, because a segment needs the one before it as its parent. Leg 3,
// for example, gets slots 9, 10 and 11 with frames 7, 9 and 11.
bool CreateLegs(Enemy& e) {
  struct Root {
    double x, y;
    int32_t angle;
    int16_t firstFrame;
  };
  const Root roots[4] = {{26, -20, 256, 0}, {-26, -20, 256, 1}, {26, 20, 768, 6}, {-26, 20, 768, 7}};
  for (int16_t leg = 0; leg < 4; ++leg) {
    EnemyPart* parent = nullptr;
    for (int16_t s = 0; s < 3; ++s) {
      const int16_t slot = int16_t(leg * 3 + s);
      const int16_t frame = int16_t(roots[leg].firstFrame + 2 * s);
      const double x = s == 0 ? roots[leg].x : 31.0;
      const double y = s == 0 ? roots[leg].y : 0.0;
      const int32_t index =
          slot == 0 ? AttachFrontPart(slot, STAGE1_PART_WALKER_LEG, e, x, y, roots[leg].angle, parent, frame)
                    : CreateEnemyPart(slot, STAGE1_PART_WALKER_LEG, x, y, roots[leg].angle, parent, frame, 0, e);
      if (index < 0) return false;
      e.frontParts[slot] = int16_t(index);
      if (e.frontPartCount < slot + 1) e.frontPartCount = int16_t(slot + 1);
      parent = &enemyParts[index];
    }
  }
  return true;
}

bool CreateTurret(Enemy& e) {
  const int32_t base = CreateEnemyPart(BASE_SLOT, STAGE1_PART_WALKER_TURRET, 0, 0, 256, nullptr, 0, 0, e);
  if (base < 0) return false;
  e.frontParts[BASE_SLOT] = int16_t(base);
  e.frontPartCount = BASE_SLOT + 1;
  const double barrels[2][3] = {{20, -20, 896}, {20, 20, 128}};
  for (int16_t i = 0; i < 2; ++i) {
    const int16_t slot = int16_t(UPPER_BARREL_SLOT + i);
    const int32_t index = CreateEnemyPart(slot, STAGE1_PART_WALKER_TURRET, barrels[i][0], barrels[i][1],
                                          int32_t(barrels[i][2]), &enemyParts[base], BARREL_FRAME, 0, e);
    if (index < 0) return false;
    e.frontParts[slot] = int16_t(index);
  }
  return true;
}

void SetUpWalker(Enemy& e) {
  // Nothing below runs until this answers 1. It is given the spawned sub-type, so that field may
  // be cleared only afterwards.
  if (WaitAtViewEdge(e.subtype, 96, e, -1) != 1) return;
  e.drawMargin = 48.0;
  e.state = 2;
  e.removeMargin = 96.0;
  SetEnemyHp(e, WALKER_HP);
  SetHitCircles(e, WALKER_CIRCLES);
  e.speed = 0.0;
  SetBox(e, 8, 64, 80, 8);
  e.subtype = 0;
  e.mapY -= 64;
  ViewFromMap(e);
  FaceAimTarget(e);
  if (!CreateLegs(e) || !CreateTurret(e)) e.state = 0;
}

void Walk(Enemy& e) {
  const double goalX = GetWalkGoalX(int16_t(2 * e.boxHalfWidth), e.mapX, WALK_DISTANCE);
  e.platformPrevX = GetTargetMapX();
  e.platformPrevY = GetTargetMapY();
  const int16_t before = e.walkDir;
  SetWalkDirection(goalX, e);
  // A gap of 16 to the goal stops the walker, 17 lets it walk. The airborne test comes after this
  // one so that it can put the former direction back over either result.
  if (std::fabs(goalX - e.mapX) <= 16) e.walkDir = 0;
  if (e.endedAirborne == 1) e.walkDir = before;
  const EnemyPart* base = FrontPartAt(e, BASE_SLOT);
  // Zero during a burst; otherwise slots 0, 1 and 2 modulo 3 give 2.8, 3.2 and 3.6, so walkers in
  // neighbouring slots differ in pace.
  const double top = PartPhase(base) > 0 ? 0.0 : (e.slot % 3 - 1) * 0.4 + 3.2;
  const double oldX = e.mapX, oldY = e.mapY;
  WalkOnTerrain(e, 0, 0, top);
  // The cell is tested after the move, so a stop rail is handled by going back to the saved
  // position and refreshing the view position from it.
  if (Stage1AttributeAt(e.mapX, e.mapY) == RAIL_STOP) {
    e.mapX = oldX;
    e.mapY = oldY;
    ViewFromMap(e);
    e.speed = 0.0;
    e.velX = 0.0;
  }
  const EnemyPart* hip = FrontPartAt(e, 0);
  const int16_t a = WrapAngleShort(hip != nullptr ? hip->workAngle : 0);
  // Ranges from -4 to 0: a hip at 256 has cosine 0 and lifts the body by 4, one at 128 gives 2.83,
  // cut to 2, and so -2. Without a hip the angle 0 gives no offset.
  e.yOffset = int16_t(int32_t(std::fabs(4 * cosTable[a])) - 4);
}

// ---- Parts ----

void RunLeg(EnemyPart& part, Enemy& walker) {
  const bool flipped = part.frame >= LEG_FLIPPED_FRAMES;
  const int32_t segment = flipped ? part.frame - LEG_FLIPPED_FRAMES : part.frame;
  if (part.state == 1) {
    part.state = 2;
    part.workAngle = TruncateToShort(part.angle);
    part.drawMargin = 64.0;
    part.showWhileTurning = 1;
    if (segment >= TIP_SEGMENT) {
      // Four circles of radius 12 sit at 0, 18, 36 and 54 along the tip, close enough to overlap,
      // and the -1 after them closes the list.
      for (int i = 0; i < 4; ++i) {
        part.hitRadius[i] = 12;
        part.hitOffsetX[i] = int16_t(18 * i);
        part.hitOffsetY[i] = 0;
      }
      part.hitRadius[4] = -1;
      part.hitMode = 2;
      part.takesDamage = 0;
      part.auxD = 64.0;
    }
  }
  if (part.state != 2 && part.state != 3) return;
  part.frame = segment;  // the pose reads the segment as 0..5
  StepJointedLeg(part, walker, 6, -1, flipped ? 1 : 0, 48.0);
  // The full frame has to be put back, or the next call would take an upward leg for a downward
  // one: 9 is posed as 3 and becomes 9 again.
  part.frame = flipped ? segment + LEG_FLIPPED_FRAMES : segment;
  if (part.state != 3) return;
  part.frameCount = 0;
  if (segment >= TIP_SEGMENT)
    for (const double along : {16.0, 48.0})
      SpawnEffect(2, int16_t(GameRand() % 1024), 0, 0, RotateOffsetX(part.mapX, along, 0, part.angle),
                  RotateOffsetY(part.mapY, along, 0, part.angle), 0.0, 1.0);
  part.state = 0;
}

void RunBase(EnemyPart& part) {
  AttachPartToOwner(part);
  ApplyPartDisplayOffset(0, 0.0, part);
  if (part.phase == 0)
    part.angle = TurnAngleToward(GetTargetMapX() <= part.mapX ? 512 : 0, part.angle, 16);
  // The exact comparison works because steps of 16 from 256 land on 0 or 512. The timing check
  // stands before the phase test, so it is also called while a burst is running.
  if ((part.angle == 512.0 || part.angle == 0.0) && CheckPartFireTiming(80, 1, part, 20, 0) && part.phase == 0)
    part.phase = 1;
  else if (part.phase > 0)
    ++part.phase;
}

// Expects a parent, which CreateTurret supplies. The barrel's own angle auxB is relative to the
// base and moves between its rest auxA and the sweep's end auxC.
void RunBarrel(EnemyPart& part) {
  EnemyPart& base = *part.parentPart;
  AttachPartToParentPart(part);
  ShiftPartByRecoil(part);
  part.angle = WrapAngle(base.angle + part.auxB);
  part.aimAngle = part.angle;
  const double f = SweepFactor();
  if (base.phase <= 0) {
    part.auxB = TurnAngleToward(part.auxA, part.auxB, 12000.0 / f);
    part.counterA = 0;
    part.counterB = 0;
    return;
  }
  if (CheckPartFireTiming(3, 1, part, 1, 0)) {
    const double x = RotateOffsetX(part.mapX, BARREL_MUZZLE, 0, part.angle);
    const double y = RotateOffsetY(part.mapY + part.yOffset, BARREL_MUZZLE, 0, part.angle);
    FirePartShot(BULLET_KIND_LONG, 2.8, x, y, WrapAngle(TruncateToInt(part.angle)));
    part.recoil = 8.0;
    part.counterA = 1;
    // Set by a shot fired with the barrel already at the end of its sweep, so the burst closes
    // with a shot along that last line.
    if (part.auxB == part.auxC) part.counterB = 1;
  }
  part.auxB = TurnAngleToward(part.auxC, part.auxB, 4000.0 / f);
  if (part.counterB == 1 && part.listSlot == LOWER_BARREL_SLOT) base.phase = 0;
}

}  // namespace

void UpdateStage1Walker(Enemy& e) {
  switch (e.state) {
    case 1: SetUpWalker(e); break;
    case 2: Walk(e); break;
    case 3:
      // The bob is moved into the map position before yOffset is cleared below, so the body does
      // not jump by up to 4 units.
      e.mapY += e.yOffset;
      e.velY = 0.0;
      e.auxA = 0.0;
      e.airborne = 1;
      e.boxBottom = 0;
      e.frameCount = 0;
      e.yOffset = 0;
      e.footY = 0;
      e.counterA = 0;
      e.state = 4;
      break;
    case 4:
      SpawnExplosionLarge(1, 1, e.mapX, e.mapY);
      e.state = 0;
      break;
    default: break;
  }
}

void UpdateStage1WalkerLeg(EnemyPart& part) { RunLeg(part, *part.owner); }

void UpdateStage1WalkerTurret(EnemyPart& part) {
  const bool barrel = part.frame == BARREL_FRAME;
  if (part.state == 1) {
    part.state = 2;
    part.drawMargin = barrel ? 48.0 : 64.0;
    if (barrel) {
      // Each barrel sweeps from its rest angle toward the facing line.
      part.auxA = part.angle;
      part.auxB = part.auxA;
      // Both barrels stop 16 short of the facing line after 112 units: the upper goes from 896 to
      // 1008, the lower from 128 to 16.
      part.auxC = part.auxA >= 512 ? 1008 : 16;
      part.counterA = 0;
      part.counterB = 0;
    }
  }
  if (part.state == 3) {
    part.state = 0;
    return;
  }
  if (part.state != 2) return;
  if (barrel) RunBarrel(part);
  else RunBase(part);
}
