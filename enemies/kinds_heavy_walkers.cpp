// Heavy walkers: the bipeds with jointed legs (2 with a laser, 13 of the first
// set with a beam cannon) and the six-legged walker of the second set (4),
// which walks on floors or hangs from ceilings and throws fans of shells.
#include <cmath>

#include "core/explosions.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/spawn.h"
#include "enemies/bullets.h"
#include "enemies/common_kinds.h"
#include "enemies/enemy_routines.h"
#include "enemies/kinds_rules.h"

namespace {

// WalkBiped looks the weapon up by this number; the back leg's segments take slots 0 to 2 before
// it.
constexpr int16_t BIPED_WEAPON_SLOT = 3;  // in the back list
constexpr int16_t TURNING_RAISE = 96;     // turning frames are drawn boxBottom - 96 higher

// One row holds what sets a variant apart, so both bipeds share the code below. The knee and foot
// offsets are x distances from the parent segment; circleCount says how many of the four circles
// are filled.
struct BipedRule {
  int32_t hp;
  HitCircle circles[4];
  int circleCount;
  int32_t legKind;
  double kneeOffset, footOffset;
  int32_t weaponKind;
  double weaponX, weaponY;
  int32_t weaponAngle;
};

const BipedRule BIPED = {2400, {{33, -24, -30}, {27, 29, -38}, {25, -4, 2}}, 3, PART_KIND_BIPED_LEG, 74, 86,
                         PART_KIND_BIPED_LASER, -57, -24, 0};
const BipedRule HEAVY_BIPED = {3000, {{21, -69, -12}, {32, -22, -20}, {48, 15, -26}, {30, -38, -19}}, 4,
                               PART_KIND_HEAVY_BIPED_LEG, 32, 51, PART_KIND_HEAVY_BIPED_CANNON, -65, -32, 512};

// Builds one leg as a chain: hip on the body, knee on the hip, foot on the knee, with list slot
// and subtype both counting 0 to 2. A failed attach gives null and ends the chain, since a null
// parent is how the hip is tied to the body itself.
void AttachBipedLeg(Enemy& e, const BipedRule& rule, bool back) {
  int32_t angle = back ? 256 : 768;
  auto attach = [&](int16_t slot, double x, EnemyPart* parent) -> EnemyPart* {
    int32_t index = back ? AttachBackPart(slot, int16_t(rule.legKind), e, x, 0, angle, parent, slot)
                         : AttachFrontPart(slot, int16_t(rule.legKind), e, x, 0, angle, parent, slot);
    return index >= 0 ? &enemyParts[index] : nullptr;
  };
  EnemyPart* hip = attach(0, 0, nullptr);
  EnemyPart* knee = hip != nullptr ? attach(1, rule.kneeOffset, hip) : nullptr;
  if (knee != nullptr) attach(2, rule.footOffset, knee);
}

// While WaitAtViewEdge returns 0 this leaves the record in state 1, to ask again on its next
// update. StandUpWalker later sets state 2 and clears the subtype, so the wait has to read it
// first.
void SetUpBiped(Enemy& e, const BipedRule& rule) {
  if (WaitAtViewEdge(e.subtype, 80, e, -1) == 0) return;
  SetBox(e, 24, 16, 32, 64);
  e.drawMargin = 96;
  e.removeMargin = 144;
  StandUpWalker(e, -16);
  SetEnemyHp(e, rule.hp);
  SetHitCircles(e, rule.circles, rule.circleCount);
  AttachBipedLeg(e, rule, true);
  AttachBackPart(BIPED_WEAPON_SLOT, int16_t(rule.weaponKind), e, rule.weaponX, rule.weaponY, rule.weaponAngle,
                 nullptr, 0);
  AttachBipedLeg(e, rule, false);
  e.counterA = 1;  // free to pick a walk direction
  // Negative means no aim yet: the first side view with an idle weapon takes the clamped aim at
  // once.
  e.auxA = -1;
}

void WalkBiped(Enemy& e) {
  EnemyPart* weapon = BackPartAt(e, BIPED_WEAPON_SLOT);
  int16_t weaponPhase = PartPhase(weapon);
  bool left = e.facing <= 1;
  int16_t kept = e.walkDir;
  double goal = GetWalkGoalX(48, e.mapX, 320 + SlotSpread(e.slot));
  bool choseDirection = e.counterA == 1;
  if (choseDirection) {
    SetWalkDirection(goal, e);
    if (std::fabs(e.mapX - goal) <= 16) e.walkDir = 0;
    // With the target behind it the biped walks on the way it faces.
    if (left && GetTargetMapX() > e.mapX) e.walkDir = -1;
    if (!left && GetTargetMapX() < e.mapX) e.walkDir = 1;
    // A real direction takes the lock; standing still leaves counterA at 1, so the next frame
    // chooses again.
    if (e.walkDir != 0) e.counterA = 0;
  } else {
    e.walkDir = e.prevWalkDir;  // locked until the legs finish a stride
  }

  double speed = 3.8 + 0.4 * (e.slot % 3 - 1);
  int16_t hipPhase = PartPhase(FrontPartAt(e, 0));
  if (hipPhase > 0) speed = 0;
  if (hipPhase == 1) e.counterA = 1;
  EnemyPart* backKnee = BackPartAt(e, 1);
  EnemyPart* frontKnee = FrontPartAt(e, 1);
  // With both knees back at 0 the stride is over and the next frame may choose. If a knee is
  // missing, the hip's phase 1 is the other way out of the lock.
  if (backKnee != nullptr && frontKnee != nullptr && backKnee->counterA == 0 && frontKnee->counterA == 0)
    e.counterA = 1;

  UpdateBipedFacing(e, weaponPhase == 0 && e.groundAngle == 0 ? 1 : 0);
  if (e.facing == 1 || e.facing == 2) speed = 0;
  // choseDirection dates from before the legs could release the lock, so a busy weapon halts a
  // biped that was free to choose but lets a stride under way finish.
  if (weaponPhase > 0 && choseDirection) speed = 0;
  if (e.endedAirborne == 1) e.walkDir = kept;
  WalkOnTerrain(e, 8, 0, speed);

  left = e.facing <= 1;
  double fromX = weapon != nullptr ? weapon->mapX : e.mapX, fromY = weapon != nullptr ? weapon->mapY : e.mapY;
  int16_t aim = AimAtPlayer(fromX, fromY);
  // 1024 units make a turn, 512 is left and 768 up. The left arc reaches from 64 units below level
  // to 128 above, and the right arc, 896 through 0 to 64, mirrors it.
  double clamped = left ? ClampAngleToArc(0, 448, 640, aim) : ClampAngleToArc(0, 896, 64, aim);
  bool side = e.facing % 3 == 0;
  if (side) {
    e.footY = e.yOffset;
    e.yOffset = 0;
  } else {
    e.yOffset = int16_t(e.boxBottom - TURNING_RAISE);
    e.footY = e.yOffset;
  }
  if (PartPhase(weapon) == 0) {
    if (e.auxA < 0) e.auxA = clamped;
    e.auxA = TurnAngleToward(clamped, e.auxA, 4.8);
  }
  if (side) {
    e.angle = WrapAngleShort(TruncateToInt(e.auxA) + (left ? 512 : 0));
  } else {
    e.auxA = -1;
    e.angle = 0;
  }
}

// Destroyed: it drops (with small blasts every 16 frames) and bursts on landing.
void FellBiped(Enemy& e) {
  // The drawing offset moves into mapY before it is cleared, so the body doesn't jump; the fall
  // starts on the next update, in state 4.
  if (e.state == 3) {
    e.mapY += e.yOffset;
    e.yOffset = 0;
    e.footY = 0;
    e.velY = 0;
    e.airborne = 1;
    e.boxBottom = 0;
    e.frameCount = 0;
    ResetWalkFrames(e);
    e.state = 4;
    return;
  }
  uint8_t wasAirborne = e.airborne;
  FallWithTerrain(e);
  if (wasAirborne != 0 && e.airborne == 0) {
    SpawnExplosionLarge(1, 1, e.mapX, e.mapY);
    e.state = 0;
  } else if (e.airborne != 0 && e.frameCount % 16 == 0) {
    SpawnExplosionSmall(0, 1, e.mapX, e.mapY);
  }
}

void UpdateBiped(Enemy& e, const BipedRule& rule) {
  switch (e.state) {
    case 1: SetUpBiped(e, rule); break;
    case 2: WalkBiped(e); break;
    case 3:
    case 4: FellBiped(e); break;
    default: break;
  }
}

// The hexapod: subtype 0-3 walks the floor (frames 0 closed .. 3 open),
// 4 and up hangs from the ceiling (frames 4 .. 7).
constexpr int16_t CEILING_FIRST_FRAME = 4;
constexpr int16_t OPEN_FRAMES = 3;  // frames from closed to open
constexpr int HEXAPOD_FAN = 19;

// The subtype is variant and picture in one, so the animation must stay inside 0 to 3 or 4 to 7;
// crossing over would turn a floor walker into a ceiling walker.
bool OnCeiling(const Enemy& e) { return e.subtype >= CEILING_FIRST_FRAME; }
int16_t ClosedFrame(const Enemy& e) { return OnCeiling(e) ? CEILING_FIRST_FRAME : 0; }

void AttachHexapodSide(Enemy& e, bool back) {
  bool ceiling = OnCeiling(e);
  int16_t ySign = ceiling ? -1 : 1;
  int16_t outer = ceiling ? 6 : 0, middle = ceiling ? 3 : 0;
  int32_t angle = back ? 256 : 768;
  // Three legs of three segments. A parentSlot names an earlier row, or -1 for the body, so a row
  // can't move ahead of its parent.
  const struct {
    int32_t kind;
    double x, y;
    int parentSlot;
    int16_t subtype;
  } segments[9] = {{PART_KIND_HEXAPOD_LEG, -31, 17, -1, 0},      {PART_KIND_HEXAPOD_LEG, 27, 0, 0, 2},
                   {PART_KIND_HEXAPOD_LEG, 27, 0, 1, 4},         {PART_KIND_HEXAPOD_LEG, 31, 17, -1, 1},
                   {PART_KIND_HEXAPOD_LEG, 27, 0, 3, 3},         {PART_KIND_HEXAPOD_LEG, 27, 0, 4, 5},
                   {PART_KIND_HEXAPOD_MID_LEG, 0, 17, -1, 0},    {PART_KIND_HEXAPOD_MID_LEG, 27, 0, 6, 1},
                   {PART_KIND_HEXAPOD_MID_LEG, 27, 0, 7, 2}};
  EnemyPart* made[9] = {};
  for (int16_t s = 0; s < 9; ++s) {
    EnemyPart* parent = segments[s].parentSlot >= 0 ? made[segments[s].parentSlot] : nullptr;
    if (segments[s].parentSlot >= 0 && parent == nullptr) return;  // the walker is already removed
    int16_t subtype = int16_t(segments[s].subtype + (segments[s].kind == PART_KIND_HEXAPOD_LEG ? outer : middle));
    double y = segments[s].y * ySign;
    int32_t index = back ? AttachBackPart(s, int16_t(segments[s].kind), e, segments[s].x, y, angle, parent, subtype)
                         : AttachFrontPart(s, int16_t(segments[s].kind), e, segments[s].x, y, angle, parent, subtype);
    made[s] = index >= 0 ? &enemyParts[index] : nullptr;
  }
}

void SetHexapodCircles(Enemy& e, bool closed) {
  int16_t y = OnCeiling(e) ? -5 : 5;
  int16_t third = OnCeiling(e) ? 4 : -4;
  // When open, the third radius is -1, the end mark SetHitCircles uses, so the middle circle drops
  // out of the list.
  HitCircle circles[3] = {{22, -15, y}, {22, 15, y}, {int16_t(closed ? 22 : -1), 0, third}};
  SetHitCircles(e, circles, 3);
}

void SetUpHexapod(Enemy& e) {
  if (WaitAtViewEdge(0, 128, e, 128) == 0) return;
  // The parameter chooses the variant and stays the first frame, even one
  // beyond the last picture (7): the frame steps back to the closed one.
  bool ceiling = OnCeiling(e);
  if (ceiling) SetBox(e, 8, 64, 16, 96);
  else SetBox(e, 8, 16, 64, 96);
  e.drawMargin = 40;
  e.removeMargin = 200;
  int16_t frame = e.subtype;
  StandUpWalker(e, 0);
  // Without this the zeroed subtype would turn a ceiling walker into a floor walker.
  e.subtype = frame;
  SetEnemyHp(e, 1440);
  SetHexapodCircles(e, false);
  AttachHexapodSide(e, true);
  AttachHexapodSide(e, false);
}

void ThrowShellFan(const Enemy& e) {
  bool ceiling = OnCeiling(e);
  double x = e.mapX, y = e.mapY + (ceiling ? 16 : -16);
  // The 19 shells lie 20 units apart: 588 to 948 around straight up (768) from the floor, 76 to
  // 436 around straight down (256) from the ceiling.
  int32_t first = ceiling ? 76 : 588;
  for (int k = 0; k < HEXAPOD_FAN; ++k)
    SpawnEnemyBullet(BULLET_KIND_LOBBED_SHELL, 1, 1, 0, 0, x, y, 4.4, first + 20 * k, 24.0);
}

void WalkHexapod(Enemy& e) {
  bool ceiling = OnCeiling(e);
  int16_t closed = ClosedFrame(e), open = int16_t(closed + OPEN_FRAMES);
  int16_t kept = e.walkDir;
  SetWalkDirection(GetTargetMapX(), e);
  if (std::fabs(e.mapX - GetTargetMapX()) <= 16 || e.counterA > 0) e.walkDir = 0;
  if (e.endedAirborne == 1) e.walkDir = kept;
  WalkOnTerrain(e, 0, ceiling ? 1 : 0, 4.8);
  e.angle = int16_t(TurnAngleToward(SubtractAnglesShort(e.groundAngle, 0) / 2, e.angle, 8));
  EnemyPart* leg = FrontPartAt(e, 0);
  // The body bobs with the first front leg segment: bob is 0 to 4, which makes yOffset 0 to 4 on
  // the floor and -4 to 0 on the ceiling. A missing leg reads as angle 0.
  int16_t bob = int16_t(std::fabs(4 * cosTable[WrapAngleShort(leg != nullptr ? leg->workAngle : 0)]));
  e.yOffset = int16_t(ceiling ? bob - 4 : 4 - bob);

  bool easy = difficulty == 0;
  if (CheckEnemyFireTiming(easy ? 128 : 64, e, 0, easy ? 32 : 16) == 1 && e.counterA == 0 && stageCleared == 0) {
    e.counterA = 1;
    e.counterB = 0;
    e.subtype = closed;
  }
  // A throw starts closed with counterA at 1, raised to 2 in the same frame. The pictures step at
  // 3, 6 and 9, counterB counts from 10, the shells go at 17 and the throw ends at 21. Closing
  // then runs on frameCount, one picture in 3 frames.
  if (e.counterA > 0) {
    ++e.counterA;
    if (e.subtype < open) {
      if (e.counterA % 3 == 0) ++e.subtype;
    } else {
      ++e.counterB;
      if (e.counterB == 8) ThrowShellFan(e);
      if (e.counterB == 12) e.counterA = 0;
    }
  } else if (e.frameCount % 3 == 0 && e.subtype > closed) {
    --e.subtype;
  }
  SetHexapodCircles(e, e.subtype == closed);
}

}  // namespace

void UpdateBipedWalker(Enemy& e) { UpdateBiped(e, BIPED); }
void UpdateHeavyBipedWalker(Enemy& e) { UpdateBiped(e, HEAVY_BIPED); }

// Death takes two updates: the blast and sound in state 3, then state 4 ends the record.
void UpdateHexapodWalker(Enemy& e) {
  switch (e.state) {
    case 1: SetUpHexapod(e); break;
    case 2: WalkHexapod(e); break;
    case 3:
      SpawnExplosionSmallDebris(e.mapX, e.mapY);
      e.state = 4;
      RequestDeathSound(DEATH_SOUND_HEAVY);
      break;
    case 4: e.state = 0; break;
    default: break;
  }
}
