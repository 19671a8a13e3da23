// Formation flyers (kinds 0, 10 and 12). A formation is placed as one hidden
// leader that waits at the view edge, then releases its members one or two at
// a time and ends once every member has left the view or been shot down.
#include <algorithm>
#include <cmath>

#include "core/explosions.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/spawn.h"
#include "enemies/common_kinds.h"
#include "enemies/enemy_routines.h"
#include "enemies/kinds_rules.h"

namespace {

constexpr int32_t FIRST_BAND2_CODE = 64;  // spawn codes 64..111: band 2, kind = code - 64
constexpr int16_t HIDDEN = -1;
constexpr int32_t GUNSHIP_FORMATION_SIZE = 6;

struct LeaderRule {
  bool waitsByParameter;           // the wait distance is the leader's parameter (else 0)
  double waitMargin;
  double shiftInAfterWait;         // view x moved in after the wait
  int32_t interval;
  int32_t perSpawn;
  int32_t kind;
  int16_t memberSubtype;
  int swing;                       // 0 none, 1 alternate -1/+1 per pair, 2 +1 but -1 for the last
};

const LeaderRule ZIGZAG_LEADER = {false, 24, 0, 12, 1, ENEMY_KIND_FORMATION_FLYER, 0, 0};
const LeaderRule LOOPING_LEADER = {false, 16, 0, 12, 1, ENEMY_KIND_FORMATION_FLYER, 0, 0};
const LeaderRule WEAVE_LEADER = {false, 16, 0, 12, 2, ENEMY_KIND_WEAVE_FLYER, 0, 1};
const LeaderRule BIG_WEAVE_LEADER = {false, 0, 48, 56, 1, ENEMY_KIND_BIG_WEAVE_FLYER, 0, 2};
const LeaderRule GUNSHIP_LEADER = {true, 24, 0, 20, 1, ENEMY_KIND_ORBIT_GUNSHIP, HIDDEN, 0};

void SpawnMembers(Enemy& leader, const LeaderRule& rule) {
  for (int k = 0; k < rule.perSpawn && leader.counterD > 0; ++k) {
    --leader.counterD;
    int32_t b = 0;
    if (rule.swing == 1) b = k == 0 ? -1 : 1;
    if (rule.swing == 2) b = leader.counterD == 0 ? -1 : 1;
    SpawnEnemy(0, FIRST_BAND2_CODE + rule.kind, leader.angle, &leader, 0, b, rule.memberSubtype, leader.mapX,
               leader.mapY);
  }
}

// The leader's update; false for a member (or a leader that was destroyed,
// whose death plays as a member's).
bool RunFormationLeader(Enemy& e, const LeaderRule& rule, int32_t memberCount, bool leaderAtSetUp) {
  if (e.state == 1) {
    if (!leaderAtSetUp) return false;
    e.counterA = memberCount;
    e.drawMargin = 0;
    double distance = rule.waitsByParameter ? e.subtype : 0.0;
    if (WaitAtViewEdge(distance, rule.waitMargin, e, rule.waitMargin) == 0) return true;
    if (rule.shiftInAfterWait != 0) {
      e.viewX += rule.shiftInAfterWait;
      MapFromView(e);
    }
    e.counterD = e.counterA;
    e.subtype = HIDDEN;
    e.hitMode = 0;
    e.removeMargin = -1;
    e.state = 2;
    return true;
  }
  if (e.state != 2 || e.subtype != HIDDEN) return false;
  MapFromView(e);
  if (e.frameCount % rule.interval == 0 && e.counterD > 0) SpawnMembers(e, rule);
  if (e.counterB == e.counterA) e.state = 5;
  return true;
}

// A member that left the view (4) or died (5) reports to its leader and ends;
// a gunship also counts its death in the leader's counterC.
bool EndMember(Enemy& e, bool countsDeaths = false) {
  if (e.state != 4 && e.state != 5) return false;
  if (e.parent != nullptr) {
    ++e.parent->counterB;
    if (countsDeaths && e.state == 5) ++e.parent->counterC;
  }
  e.state = 0;
  return true;
}

void DieTiny(Enemy& e, int16_t selector) {
  SpawnExplosionTiny(selector, e.mapX, e.mapY);
  e.state = 5;
  RequestDeathSound(DEATH_SOUND_LIGHT);
}

// Past its set-up a member flies in state 2 (true); in state 3 it dies with
// a tiny blast.
bool FliesOn(Enemy& e) {
  if (e.state == 3) {
    DieTiny(e, 1);
    return false;
  }
  return e.state == 2;
}

// The vertical speed a weaving member starts with: its spawn parameter B (+1
// or -1 from its leader, the map's parameter for a member placed alone) times
// the kind's swing.
double SwingSpeed(const Enemy& e, double swing) { return e.spawnParamB * swing; }

void SpinFrame(Enemy& e, int32_t every, int16_t frames, bool onMultiples) {
  bool step = (e.frameCount % every == 0) == onMultiples;
  if (step && ++e.subtype >= frames) e.subtype = 0;
}

}  // namespace

void UpdateZigzagFlyer(Enemy& e) {
  if (RunFormationLeader(e, ZIGZAG_LEADER, e.subtype, e.subtype > 0) || EndMember(e)) return;
  if (e.state == 1) {
    SetEnemyHp(e, 1);
    e.drawMargin = 24;
    SetHitCircles(e, {{14, 0, 0}});
    SetBox(e, 16, 16, 16, 16);
    e.speed = 3.2;
    e.subtype = 0;
    e.removeMargin = -1;
    e.state = 2;
    AttachFrontPart(0, PART_KIND_AIMING_GUN, e, 0, 0, AimAtPlayer(e.mapX, e.mapY), nullptr, 0);
    return;
  }
  if (!FliesOn(e)) return;
  FlyAlongHeading(e, 0);
  switch (e.phase) {
    case 0:
      if (e.viewX < -120) e.phase = 1;
      break;
    case 1:
      e.speed = StepToward(e.speed, 0.8, 0.0);
      if (e.speed == 0) {
        e.phase = 2;
        e.counterA = 0;
        e.heading = GetTargetViewY() < e.viewY ? 896 : 128;
      }
      break;
    case 2:
      e.speed = StepToward(e.speed, 0.8, 4.4);
      if (++e.counterA > 40) e.phase = 3;
      break;
    case 3:
      e.speed = StepToward(e.speed, 0.8, 0.0);
      if (e.speed == 0) {
        e.heading = 512;
        e.phase = 4;
      }
      break;
    default:
      e.speed = StepToward(e.speed, 0.8, 5.2);
      break;
  }
  e.angle = WrapAngleShort(e.angle + 48);
  if (IsOffViewBy(e, 1.5 * e.drawMargin)) e.state = 4;
}

void UpdateLoopingFlyer(Enemy& e) {
  if (RunFormationLeader(e, LOOPING_LEADER, e.subtype, e.subtype > 0) || EndMember(e)) return;
  if (e.state == 1) {
    SetEnemyHp(e, 1);
    e.drawMargin = 24;
    SetHitCircles(e, {{8, 0, 0}, {5, -12, 0}, {5, 12, 0}});
    SetBox(e, 16, 16, 16, 16);
    e.speed = 4.4;
    e.subtype = 0;
    e.removeMargin = -1;
    e.auxA = e.angle == 0 || e.angle == 512 ? 9.0 : 5.0;  // the turn rate
    e.auxB = e.heading;
    e.state = 2;
    return;
  }
  if (!FliesOn(e)) return;
  FlyAlongHeading(e, 0);
  if (e.phase == 0) {
    // A loop starts on crossing the view's centre line, only when flying along
    // an axis, and bends first toward the centre (turn sign s).
    bool starts = false, bendsPositive = false;
    if (e.heading == 0) starts = e.viewX >= 0, bendsPositive = e.viewY < 0;
    else if (e.heading == 256) starts = e.viewY >= 0, bendsPositive = e.viewX > 0;
    else if (e.heading == 512) starts = e.viewX <= 0, bendsPositive = e.viewY >= 0;
    else if (e.heading == 768) starts = e.viewY <= 0, bendsPositive = e.viewX <= 0;
    if (starts) {
      double s = bendsPositive ? 1 : -1;
      e.phase = 1;
      e.auxA *= s;
      e.auxC = WrapAngle(e.auxA > 0 ? e.heading - 256 : e.heading + 256);
    }
  } else if (e.phase == 1) {
    e.heading = WrapAngle(e.heading + e.auxA);
    if (std::fabs(SubtractAngles(e.auxC, e.heading)) < 128) e.phase = 2;
  } else {
    e.heading = TurnAngleToward(e.auxB, e.heading, std::fabs(e.auxA));
  }
  e.angle = 0;
  SpinFrame(e, 6, 4, true);
  if (CheckEnemyFireTiming(32, e, 0, 16) == 1 && skillLevelTotal >= 9 && difficulty > 0 && stageCleared == 0) {
    e.subtype = 0;
    FireEnemyShot(0, 2.8, e.mapX, e.mapY, AimAtPlayer(e.mapX, e.mapY));
  }
  if (IsOffViewBy(e, 1.5 * e.drawMargin)) e.state = 4;
}

namespace {

// Kind 10 of both sets: a member weaving up and down while it flies left.
struct WeaveRule {
  bool braking;    // the second set's member brakes, hovers, then speeds off
  double swing;    // vertical speed per unit of spawn parameter B
  int32_t period;  // fire period
};

void SetUpWeaveMember(Enemy& e, const WeaveRule& rule) {
  SetEnemyHp(e, 1);
  e.drawMargin = 16;
  SetHitCircles(e, {{13, 0, 0}});
  SetBox(e, 8, 8, 8, 8);
  e.speed = rule.braking ? 4.8 : 2.4;
  e.subtype = 0;
  e.angle = 0;
  e.auxA = SwingSpeed(e, rule.swing);
  e.auxB = -e.auxA;
  e.removeMargin = -1;
  e.state = 2;
}

void UpdateWeaveMember(Enemy& e, const WeaveRule& rule) {
  if (rule.braking) UseSetOneHitSound(e);  // the leader too
  if (RunFormationLeader(e, WEAVE_LEADER, 2 * e.subtype, e.subtype > 0) || EndMember(e)) return;
  if (e.state == 1) {
    SetUpWeaveMember(e, rule);
    return;
  }
  if (e.state == 3) {
    DieTiny(e, rule.braking ? SetOneSelector() : int16_t(1));
    return;
  }
  if (e.state != 2) return;
  if (rule.braking) {
    if (e.phase == 0) {
      e.speed = StepToward(e.speed, 0.1, 1.0);
      if (e.speed <= 1.0) {
        e.speed = 1.0;
        e.counterA = 0;
        e.phase = 1;
      }
    } else if (e.phase == 1) {
      if (++e.counterA > 80) e.phase = 2;
    } else {
      e.speed = StepToward(e.speed, 0.1, 6.4);
    }
  }
  e.velX = -e.speed;
  e.velY = e.auxA;
  if (difficulty == 0) {
    e.velY = e.auxA * 0.25;
    e.velX = -e.speed * 2 / 3;
  } else if (difficulty == 1) {
    e.velY = e.auxA * 0.5;
  }
  FlyWithVelocity(e, 0);
  e.auxA = StepToward(e.auxA, 0.1, e.auxB);
  if (e.auxA == e.auxB) e.auxB = -e.auxB;
  double muzzleX = e.mapX - 13, muzzleY = e.mapY;
  bool mayFire = !rule.braking || e.phase == 1;
  if (mayFire && CheckEnemyFireTiming(rule.period, e, 0, 0) == 1 && skillLevelTotal >= 9 && difficulty > 0 &&
      IsInsideView(muzzleX, muzzleY, 8) && stageCleared == 0)
    FireEnemyShot(5, 2.8, muzzleX, muzzleY, ClampAngleToArc(0, 384, 640, AimAtPlayer(muzzleX, muzzleY)));
  SpinFrame(e, 6, 6, false);
  if (IsOffViewBy(e, 4 * e.drawMargin)) e.state = 4;
}

}  // namespace

void UpdateWeaveFlyer(Enemy& e) { UpdateWeaveMember(e, {false, 4.8, 32}); }

void UpdateBrakingWeaveFlyer(Enemy& e) { UpdateWeaveMember(e, {true, 3.2, 3}); }

void UpdateBigWeaveFlyer(Enemy& e) {
  if (RunFormationLeader(e, BIG_WEAVE_LEADER, e.subtype, e.subtype > 0) || EndMember(e)) return;
  if (e.state == 1) {
    e.drawMargin = 64;
    SetEnemyHp(e, 96);
    SetHitCircles(e, {{37, 0, 0}});
    SetBox(e, 8, 8, 8, 8);
    e.speed = 3.2;
    e.subtype = 0;
    e.angle = 0;
    e.auxA = SwingSpeed(e, 1.6);
    e.auxB = -e.auxA;
    e.removeMargin = -1;
    e.state = 2;
    return;
  }
  if (e.state == 3) {
    SpawnExplosionSmallDebris(e.mapX, e.mapY);
    e.state = 5;
    return;
  }
  if (e.state != 2) return;
  e.velX = -e.speed;
  e.velY = e.auxA;
  FlyWithVelocity(e, 0);
  if (e.viewX < 0) e.speed += 0.02;
  e.auxA = StepToward(e.auxA, 0.1, e.auxB);
  if (e.auxA == e.auxB) {
    // Each swing ends toward the target's side.
    e.auxB = std::fabs(e.auxB);
    if (GetTargetMapY() < e.mapY) e.auxB = -e.auxB;
  }
  SpinFrame(e, 8, 12, false);
  if (IsOffViewBy(e, 4 * e.drawMargin)) e.state = 4;
}

void UpdateOrbitGunship(Enemy& e) {
  // Placed in a map it is always a leader of six; its members come with subtype -1.
  if (RunFormationLeader(e, GUNSHIP_LEADER, GUNSHIP_FORMATION_SIZE, e.subtype >= 0) || EndMember(e, true)) return;
  if (e.state == 1) {
    e.drawMargin = 24;
    SetEnemyHp(e, 55);
    SetHitCircles(e, {{15, -7, 0}, {15, 5, 0}});
    SetBox(e, 12, 12, 12, 12);
    e.angle = AimAtPlayer(e.mapX, e.mapY);
    e.speed = 3.2;
    e.subtype = 0;
    e.auxA = 0;  // distance flown
    e.removeMargin = -1;
    e.state = 2;
    AttachFrontPart(0, PART_KIND_GUNSHIP_TURRET, e, 8, 0, e.angle, nullptr, 0);
    return;
  }
  if (!FliesOn(e)) return;
  FlyAlongHeading(e, 1);
  if (e.phase == 0) {
    e.auxA += std::fabs(e.speed);
    if (e.auxA > 96) {
      e.speed = StepToward(e.speed, 0.8, 0.0);
      if (e.speed == 0) {
        e.phase = 1;
        e.heading = WrapAngle(double(TruncateToInt(e.heading) + 256));
        e.auxA = 0;
        e.auxB = e.mapX;  // the orbit centre
        e.auxC = e.mapY;
      }
    }
  } else if (e.phase == 1) {
    e.speed = StepToward(e.speed, 0.1, 1.6);
    e.auxA += std::fabs(e.speed);
    if (e.auxA > 24) e.phase = 2;
  } else {
    e.heading = WrapAngle(double(ComputeAngle(e.mapX, e.mapY, e.auxB, e.auxC) + 256));
    e.speed = StepToward(e.speed, 0.1, 1.6);
  }
  e.angle = int16_t(TurnAngleToward(AimAtPlayer(e.mapX, e.mapY), e.angle, 8));
  SpinFrame(e, 4, 4, true);
  if (IsOffViewBy(e, 1.5 * e.drawMargin)) e.state = 4;
}
