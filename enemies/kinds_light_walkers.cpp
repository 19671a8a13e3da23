// Light walkers: the small walker (1), the medium walker (3), the mortar walker
// (8, first set), the burst-gun walker (15, first set) and the four-legged
// floor and ceiling walkers (16, 17, second set). They keep a distance from
// the aim target; their legs and guns are parts that animate and fire alone.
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

constexpr int16_t WEAPON_SUBTYPE = 8;  // the cannon or mortar among the legs
constexpr double MORTAR_SHELL_SPEED = 7.6;

enum class Goal { NEAR, FAR, LOB };
enum class Weapon { FRONT_1, BACK_6, OWN_PHASE };
enum class Death { SMALL_DEBRIS, MEDIUM, TINY };

// One row describes a whole walker kind. box lists half width, top, bottom and probe half width in
// the order of SetBox, and liftY is the dy that StandUpWalker adds to mapY.
struct WalkerRule {
  double waitMargin;
  int16_t box[4];
  double drawMargin, removeMargin;
  int16_t liftY;
  int32_t hp;
  HitCircle circles[3];
  int circleCount;
  Goal goal;
  double stopWithin;
  double topSpeed;
  bool standsWhileFiring;
  Weapon weapon;
  int16_t surface;  // 0 floor, 1 ceiling
  Death death;
};

const WalkerRule SMALL = {48, {8, 16, 40, 16}, 40, 60, -24, 64, {{22, 0, -8}, {15, 0, 24}}, 2,
                          Goal::NEAR, 16, 3.2, false, Weapon::FRONT_1, 0, Death::SMALL_DEBRIS};
const WalkerRule MEDIUM = {48, {8, 16, 48, 16}, 48, 96, -32, 240, {{30, 0, -16}, {20, 0, 15}, {14, 0, 35}}, 3,
                           Goal::FAR, 16, 2.4, true, Weapon::FRONT_1, 0, Death::MEDIUM};
const WalkerRule MORTAR = {48, {8, 24, 48, 16}, 48, 96, -32, 320, {{24, -2, -12}, {16, 0, 28}, {15, 28, -18}}, 3,
                           Goal::LOB, 4, 3.0, true, Weapon::FRONT_1, 0, Death::MEDIUM};
const WalkerRule BURST_GUN = {32, {8, 12, 24, 16}, 24, 36, -8, 1, {{18, 0, 0}}, 1,
                              Goal::NEAR, 16, 2.4, false, Weapon::OWN_PHASE, 0, Death::TINY};
const WalkerRule QUAD = {48, {8, 16, 35, 32}, 40, 70, -19, 64, {{18, 0, 6}}, 1,
                         Goal::NEAR, 16, 3.2, false, Weapon::BACK_6, 0, Death::SMALL_DEBRIS};
// The floor row turned upside down: box top and bottom change places, and the lift and the
// circle's y change sign.
const WalkerRule CEILING_QUAD = {48, {8, 35, 16, 32}, 40, 70, 19, 64, {{18, 0, -6}}, 1,
                                 Goal::NEAR, 16, 3.2, false, Weapon::BACK_6, 1, Death::SMALL_DEBRIS};

// Nonzero while the weapon is busy, wherever its phase is kept: in the front part after the leg,
// in the cannon behind the six back segments, or in the walker's own record. A missing part reads
// as 0, so a walker without its gun counts as idle.
int16_t WeaponPhase(const Enemy& e, const WalkerRule& rule) {
  switch (rule.weapon) {
    case Weapon::FRONT_1: return PartPhase(FrontPartAt(e, 1));
    case Weapon::BACK_6: return PartPhase(BackPartAt(e, 6));
    default: return e.phase;
  }
}

// A leg on each side, and for some kinds a weapon in front.
void AttachLegPair(Enemy& e, int32_t kind, double x, double y) {
  AttachBackPart(0, int16_t(kind), e, x, y, 256, nullptr, 0);
  AttachFrontPart(0, int16_t(kind), e, x, y, 768, nullptr, 0);
}

// One side of a four-legged walker: two legs of three segments; the back
// side also carries the cannon.
void AttachQuadSide(Enemy& e, bool back, int32_t kind, int16_t ySign) {
  int32_t angle = back ? 256 : 768;
  auto attach = [&](int16_t slot, double x, double y, EnemyPart* parent, int16_t subtype) -> EnemyPart* {
    int32_t index = back ? AttachBackPart(slot, int16_t(kind), e, x, y, angle, parent, subtype)
                         : AttachFrontPart(slot, int16_t(kind), e, x, y, angle, parent, subtype);
    return index >= 0 ? &enemyParts[index] : nullptr;
  };
  // Two legs of three segments. parentSlot is -1 for the body or the index of an earlier row,
  // which made already holds when the loop gets there.
  const struct {
    double x, y;
    int parentSlot;
    int16_t subtype;
  } segments[6] = {{-9, 9, -1, 0}, {13, 0, 0, 2}, {13, 0, 1, 4}, {9, 9, -1, 1}, {13, 0, 3, 3}, {13, 0, 4, 5}};
  EnemyPart* made[6] = {};
  for (int16_t s = 0; s < 6; ++s) {
    EnemyPart* parent = segments[s].parentSlot >= 0 ? made[segments[s].parentSlot] : nullptr;
    if (segments[s].parentSlot >= 0 && parent == nullptr) return;  // the walker is already removed
    made[s] = attach(s, segments[s].x, segments[s].y * ySign, parent, segments[s].subtype);
  }
  // The cannon takes back slot 6, where WeaponPhase looks for it. On the floor it sits 8 above the
  // centre with angle 768 (up); on the ceiling it sits 8 below with 256 (down).
  if (back) AttachBackPart(6, int16_t(kind), e, 4, -8 * ySign, ySign > 0 ? 768 : 256, nullptr, 6);
}

// Kind 15 gets legs alone, because its gun runs on the body's own phase. A kind without a case of
// its own is built as the ceiling quad, with reversed y offsets.
void AttachWalkerParts(Enemy& e, int32_t kind) {
  switch (kind) {
    case 1:
      AttachLegPair(e, PART_KIND_WALKER_LEG, 0, 8);
      AttachFrontPart(1, PART_KIND_WALKER_CANNON, e, 3, -19, 0, nullptr, 0);
      break;
    case 3:
      AttachLegPair(e, PART_KIND_MEDIUM_WALKER_PART, 0, 16);
      AttachFrontPart(1, PART_KIND_MEDIUM_WALKER_PART, e, 4, -22, 0, nullptr, WEAPON_SUBTYPE);
      break;
    case 8:
      AttachLegPair(e, PART_KIND_MORTAR_WALKER_PART, 0, 0);
      AttachFrontPart(1, PART_KIND_MORTAR_WALKER_PART, e, -9, -18, 0, nullptr, WEAPON_SUBTYPE);
      break;
    case 15:
      AttachLegPair(e, PART_KIND_GUN_WALKER_LEG, 0, 0);
      break;
    case 16:
      AttachQuadSide(e, true, PART_KIND_QUAD_WALKER_PART, 1);
      AttachQuadSide(e, false, PART_KIND_QUAD_WALKER_PART, 1);
      break;
    default:
      AttachQuadSide(e, true, PART_KIND_CEILING_QUAD_WALKER_PART, -1);
      AttachQuadSide(e, false, PART_KIND_CEILING_QUAD_WALKER_PART, -1);
      break;
  }
}

// Set-up after the wait; false while the walker still waits at the view edge.
bool SetUpWalker(Enemy& e, const WalkerRule& rule) {
  // The subtype must be read here, as StandUpWalker clears it below. That call also sets state 2,
  // which is what ends the waiting; RunLightWalker ignores the returned bool.
  if (WaitAtViewEdge(e.subtype, rule.waitMargin, e, rule.waitMargin) == 0) return false;
  SetBox(e, rule.box[0], rule.box[1], rule.box[2], rule.box[3]);
  e.drawMargin = rule.drawMargin;
  e.removeMargin = rule.removeMargin;
  StandUpWalker(e, rule.liftY);
  SetEnemyHp(e, rule.hp);
  SetHitCircles(e, rule.circles, rule.circleCount);
  if (rule.weapon == Weapon::OWN_PHASE) e.auxA = -1;
  AttachWalkerParts(e, e.kind);
  return true;
}

// NEAR comes to 184 to 440 pixels and FAR to 224 to 480, depending on the slot. The mortar's shell
// speed is fixed, so its distance is worked out anew from the height difference to the target.
double GoalDistance(const Enemy& e, const WalkerRule& rule) {
  switch (rule.goal) {
    case Goal::NEAR: return 280 + SlotSpread(e.slot);
    case Goal::FAR: return 320 + SlotSpread(e.slot);
    default: return ComputeLobDistance(MORTAR_SHELL_SPEED, GetTargetMapY() - e.mapY);
  }
}

// The steps every light walker takes each active frame.
void WalkTowardGoal(Enemy& e, const WalkerRule& rule) {
  int16_t kept = e.walkDir;
  double goal = GetWalkGoalX(int16_t(2 * e.boxHalfWidth), e.mapX, GoalDistance(e, rule));
  SetWalkDirection(goal, e);
  if (std::fabs(e.mapX - goal) <= rule.stopWithin) e.walkDir = 0;
  // Read once, before facing and speed are settled. A busy weapon blocks turning, as being
  // airborne does, but it stops the walk just for kinds with standsWhileFiring.
  bool weaponBusy = WeaponPhase(e, rule) != 0;
  UpdateWalkerFacing(e, 1, !weaponBusy && e.airborne == 0 ? 1 : 0);
  if (e.endedAirborne == 1) e.walkDir = kept;  // the direction chosen on landing is dropped
  double topSpeed = rule.standsWhileFiring && weaponBusy ? 0.0 : rule.topSpeed;
  WalkOnTerrain(e, 0, rule.surface, topSpeed);
}

void PlayWalkerDeath(Enemy& e, const WalkerRule& rule) {
  switch (rule.death) {
    case Death::SMALL_DEBRIS: SpawnExplosionSmallDebris(e.mapX, e.mapY); break;
    case Death::MEDIUM: SpawnExplosionMedium(1, 1, e.mapX, e.mapY); break;
    case Death::TINY: SpawnExplosionTiny(1, e.mapX, e.mapY); break;
  }
  RequestDeathSound(DEATH_SOUND_HEAVY);
  e.state = 0;
}

// Set-up, death or the common walking step; true when the frame is done.
bool RunLightWalker(Enemy& e, const WalkerRule& rule) {
  // Set-up returns true, so the first walking step comes on the next update. Callers go on to aim
  // and adjust offsets after false, which means state 2.
  if (e.state == 1) {
    SetUpWalker(e, rule);
    return true;
  }
  if (e.state == 3) {
    PlayWalkerDeath(e, rule);
    return true;
  }
  if (e.state != 2) return true;
  WalkTowardGoal(e, rule);
  return false;
}

void UpdateCannonWalker(Enemy& e, const WalkerRule& rule) {
  if (RunLightWalker(e, rule)) return;
  e.footY = e.yOffset;
}

// The burst gun: three shots 6 frames apart along a fixed aim, then it aims again.
void AimAndFireBurstGun(Enemy& e) {
  bool right = e.facing >= 2;
  double muzzleX = e.mapX, muzzleY = e.mapY + e.yOffset;
  // Without an aim (-1) the body's position stands in for the muzzle; otherwise the muzzle lies 21
  // along the aim and 6 to the side, mirrored by facing.
  if (e.auxA >= 0) {
    muzzleX = RotateOffsetX(muzzleX, 21, right ? -6 : 6, e.auxA);
    muzzleY = RotateOffsetY(muzzleY, 21, right ? -6 : 6, e.auxA);
  }
  int16_t aim = AimAtPlayer(muzzleX, muzzleY);
  // The gun reaches from level to 192 units above it: 832 to 1024 on the right, 512 to 704 on the
  // left.
  double clamped = right ? ClampAngleToArc(0, 832, 1024, aim) : ClampAngleToArc(0, 512, 704, aim);
  if (e.frameCount < 3) e.auxA = clamped;
  // A burst needs the gun within 64 units of the clamped aim, and difficulty 0 has none. phase
  // becomes 1 and is raised to 2 in the same frame, so the shots at 6, 12 and 18 come 4, 10 and 16
  // frames later; at 24 the gun is idle again.
  if (std::fabs(SubtractAngles(clamped, e.auxA)) < 64 && CheckEnemyFireTiming(64, e, 0, 48) == 1 &&
      difficulty > 0 && e.phase == 0)
    e.phase = 1;
  if (e.phase > 0 && stageCleared == 0) {
    ++e.phase;
    if (e.phase == 6 || e.phase == 12 || e.phase == 18) FireEnemyShot(BULLET_KIND_SMALL_SHOT, 2.0, muzzleX, muzzleY, e.auxA);
    if (e.phase >= 24) e.phase = 0;
  } else {
    if (e.auxA < 0) e.auxA = clamped;
    e.auxA = TurnAngleToward(clamped, e.auxA, 4.8);
  }
  if (e.facing % 3 == 0) {
    e.angle = WrapAngleShort(TruncateToInt(e.auxA) + (right ? 0 : 512));
  } else {
    // Turning drops the aim, so the gun takes a fresh one afterwards instead of sweeping across
    // from the old side.
    e.auxA = -1;
    e.angle = 0;
  }
}

void UpdateQuadWalkerBody(Enemy& e, const WalkerRule& rule) {
  if (RunLightWalker(e, rule)) return;
  e.angle = int16_t(TurnAngleToward(SubtractAnglesShort(e.groundAngle, 0) / 2, e.angle, 8));
  EnemyPart* leg = FrontPartAt(e, 0);
  int16_t w = WrapAngleShort(leg != nullptr ? leg->workAngle : 0);
  // bob runs 0 to 4 with the first front leg segment, so the offset is -4 to 0 on the floor and 0
  // to 4 on the ceiling; the turning frames replace it below.
  int16_t bob = int16_t(std::fabs(4 * cosTable[w]));
  bool ceiling = rule.surface == 1;
  e.yOffset = int16_t(ceiling ? 4 - bob : bob - 4);
  if (e.facing % 3 != 0) e.yOffset = ceiling ? -11 : 11;  // the turning frames sit lower (higher)
}

}  // namespace

void UpdateSmallWalker(Enemy& e) { UpdateCannonWalker(e, SMALL); }
void UpdateMediumWalker(Enemy& e) { UpdateCannonWalker(e, MEDIUM); }
void UpdateMortarWalker(Enemy& e) { UpdateCannonWalker(e, MORTAR); }

void UpdateBurstGunWalker(Enemy& e) {
  if (RunLightWalker(e, BURST_GUN)) return;
  e.footY = e.yOffset;
  AimAndFireBurstGun(e);
}

void UpdateQuadWalker(Enemy& e) { UpdateQuadWalkerBody(e, QUAD); }
void UpdateCeilingQuadWalker(Enemy& e) { UpdateQuadWalkerBody(e, CEILING_QUAD); }
