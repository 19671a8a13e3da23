// Boss 2: boss 1's core rebuilt three times. Form N carries two long arms
// with beam cannons, form H swings round a circle inside three orbiting gun
// satellites, form U carries two jointed arms with beam claws. All three dock
// two bays with small guns while they arrive; each hands over to the next
// boss of the rush when it is over.
#include <cmath>
#include <iterator>

#include "core/camera.h"
#include "core/explosions.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/spawn.h"
#include "enemies/enemy_routines.h"
#include "enemies/kinds_rules.h"
#include "stages/stage7/stage7.h"

namespace {

// Runs all three forms through one state machine, with the form passed as an argument to pick
// slots, distances and movement. State 1 builds the parts from tables, state 2 fights, states 3
// and 4 end the fight and state 5 hands over. Within state 2 the phase leads from arrival through
// docking to the fight, or to the time-out. Parts read the boss's phase, and form H's satellites
// also its counterB and fireCount, so a change to these fields reaches the weapons too.
enum class Form { N, H, U };

// The ordering matters: negative phases come before the fight, 0 to 3 belong to it, and 100 and
// above mean the time is up. Range tests here and in the parts rely on that.
constexpr int16_t ARRIVING = -3, DOCKING = -1, TIMED_OUT = 100, TIMED_OUT_CENTRING = 101;
constexpr int16_t NORMAL = 1;
constexpr double PATROL_SPEED = 2.8, PATROL_BRAKE = 0.25;

// A row can name an anchor only if an earlier row has created it. Angles count 1024 to a full
// turn, so 256 is a quarter and 512 a half.
struct Boss2Part {
  int16_t slot, kind, subtype;
  double x, y;
  int32_t angle;
  int16_t anchor;  // front-list slot (back-list slot for a back part's anchor), -1 the boss
  bool back;
};

// The bays and their guns (and form N's and U's arm mounts), in order of creation.
constexpr Boss2Part BAYS_WITH_MOUNTS[] = {
    {5, STAGE7_PART_BOSS2, 0, 0, -336, 0, -1, false},     {0, STAGE7_PART_BOSS2, 2, -80, 17, 512, 5, false},
    {1, STAGE7_PART_BOSS2, 3, -76, -2, 512, 5, false},    {2, STAGE7_PART_BOSS2, 3, -69, -16, 512, 5, false},
    {3, STAGE7_PART_BOSS2, 3, -62, -30, 512, 5, false},   {4, STAGE7_PART_BOSS2_N, 10, 0, -30, 768, 5, false},
    {11, STAGE7_PART_BOSS2, 1, 0, 336, 0, -1, false},     {6, STAGE7_PART_BOSS2, 2, -80, -17, 512, 11, false},
    {7, STAGE7_PART_BOSS2, 3, -76, 2, 512, 11, false},    {8, STAGE7_PART_BOSS2, 3, -69, 16, 512, 11, false},
    {9, STAGE7_PART_BOSS2, 3, -62, 30, 512, 11, false},   {10, STAGE7_PART_BOSS2_N, 10, 0, 30, 256, 11, false},
};

// The arms hang on slots 4 and 10, the mounts in the bay table, so that table has to be created
// first. Within an arm the arm piece comes before its cannon and guns, which is why slot 13
// precedes 12.
constexpr Boss2Part FORM_N_ARMS[] = {
    {13, STAGE7_PART_BOSS2_N, 0, 64, 32, 256, 4, false},    {12, STAGE7_PART_BOSS2_N, 2, -154, 0, 512, 13, false},
    {14, STAGE7_PART_BOSS2_N, 3, -32, -16, 768, 13, false}, {15, STAGE7_PART_BOSS2_N, 3, 19, -16, 768, 13, false},
    {16, STAGE7_PART_BOSS2_N, 6, -80, 0, 512, 13, false},   {18, STAGE7_PART_BOSS2_N, 1, 64, -32, 768, 10, false},
    {17, STAGE7_PART_BOSS2_N, 2, -154, 0, 512, 18, false},  {19, STAGE7_PART_BOSS2_N, 3, -32, 16, 256, 18, false},
    {20, STAGE7_PART_BOSS2_N, 3, 19, 16, 256, 18, false},   {21, STAGE7_PART_BOSS2_N, 6, -80, 0, 512, 18, false},
    {22, STAGE7_PART_SHIELD_RING, 0, 0, 0, 0, -1, false},
};

// Without arm mounts the slots move up: the bays sit at 4 and 9 and the ring at 10. The satellites
// use the same numbers in the back list and do not collide.
constexpr Boss2Part FORM_H_BAYS[] = {
    {4, STAGE7_PART_BOSS2, 0, 0, -336, 0, -1, false},   {0, STAGE7_PART_BOSS2, 2, -80, 17, 512, 4, false},
    {1, STAGE7_PART_BOSS2, 3, -76, -2, 512, 4, false},  {2, STAGE7_PART_BOSS2, 3, -69, -16, 512, 4, false},
    {3, STAGE7_PART_BOSS2, 3, -62, -30, 512, 4, false}, {9, STAGE7_PART_BOSS2, 1, 0, 336, 0, -1, false},
    {5, STAGE7_PART_BOSS2, 2, -80, -17, 512, 9, false}, {6, STAGE7_PART_BOSS2, 3, -76, 2, 512, 9, false},
    {7, STAGE7_PART_BOSS2, 3, -69, 16, 512, 9, false},  {8, STAGE7_PART_BOSS2, 3, -62, 30, 512, 9, false},
    {10, STAGE7_PART_SHIELD_RING, 0, 0, 0, 0, -1, false},
};

// Each anchor is looked up just before its part is attached, because it may come from the row
// above. The first failed attachment ends the loop; parts already attached stay, and SetUp then
// sets the boss to state 0.
bool CreateParts(Enemy& e, const Boss2Part* parts, int count) {
  for (int i = 0; i < count; ++i) {
    const Boss2Part& p = parts[i];
    EnemyPart* anchor = nullptr;
    if (p.anchor >= 0) anchor = p.back ? BackPartAt(e, p.anchor) : FrontPartAt(e, p.anchor);
    const int32_t index = p.back ? AttachBackPart(p.slot, p.kind, e, p.x, p.y, p.angle, anchor, p.subtype)
                                 : AttachFrontPart(p.slot, p.kind, e, p.x, p.y, p.angle, anchor, p.subtype);
    if (index < 0) return false;
  }
  return true;
}

// Takes the count from the array's type, so a table can grow without a separate length to keep in
// step.
template <int N>
bool CreateParts(Enemy& e, const Boss2Part (&parts)[N]) {
  return CreateParts(e, parts, N);
}

// Each satellite takes five back slots: hub, three plates a third of a turn apart, and centre gun.
// For g = 2 the hub is slot 10 at angle 682, the plates are 11 to 13 and the gun is 14. The hubs
// start 480 out and are drawn in once the fight begins.
bool CreateSatellites(Enemy& e) {
  for (int16_t g = 0; g < 3; ++g) {
    const int16_t base = int16_t(5 * g);
    const Boss2Part satellite[] = {
        {base, STAGE7_PART_BOSS2_HU, 0, 480, 0, 341 * g, -1, true},
        {int16_t(base + 1), STAGE7_PART_BOSS2_HU, 1, 0, 0, 0, base, true},
        {int16_t(base + 2), STAGE7_PART_BOSS2_HU, 1, 0, 0, 341, base, true},
        {int16_t(base + 3), STAGE7_PART_BOSS2_HU, 1, 0, 0, 682, base, true},
        {int16_t(base + 4), STAGE7_PART_BOSS2_HU, 2, 0, 0, 0, base, true},
    };
    if (!CreateParts(e, satellite)) return false;
  }
  return true;
}

// The base is created before the guns although its slot number is higher, since they anchor to it.
// A first slot of 12 puts the guns in 12 to 17 and base, middle and claw in 18, 19 and 20; 21 puts
// the claw in 29. SteerArm tells the two arms apart by these claw slots.
bool CreateUArm(Enemy& e, int16_t mount, int16_t first, int32_t baseAngle) {
  const int16_t base = int16_t(first + 6), middle = int16_t(first + 7), claw = int16_t(first + 8);
  const Boss2Part arm[] = {
      {base, STAGE7_PART_BOSS2_HU, 6, 48, 0, baseAngle, mount, false},
      {first, STAGE7_PART_BOSS2_HU, 9, 14, -21, 748, base, false},
      {int16_t(first + 1), STAGE7_PART_BOSS2_HU, 9, 29, -21, 768, base, false},
      {int16_t(first + 2), STAGE7_PART_BOSS2_HU, 9, 44, -21, 788, base, false},
      {int16_t(first + 3), STAGE7_PART_BOSS2_HU, 9, 14, 21, 276, base, false},
      {int16_t(first + 4), STAGE7_PART_BOSS2_HU, 9, 29, 21, 256, base, false},
      {int16_t(first + 5), STAGE7_PART_BOSS2_HU, 9, 44, 21, 236, base, false},
      {middle, STAGE7_PART_BOSS2_HU, 7, 58, 0, 512, base, false},
      {claw, STAGE7_PART_BOSS2_HU, 8, 58, 0, 512, middle, false},
  };
  return CreateParts(e, arm);
}

bool CreateFormParts(Enemy& e, Form form) {
  switch (form) {
    // The && keeps the order and stops at the first failure, so the arms are never built without
    // their mounts.
    case Form::N: return CreateParts(e, BAYS_WITH_MOUNTS) && CreateParts(e, FORM_N_ARMS);
    case Form::H: return CreateSatellites(e) && CreateParts(e, FORM_H_BAYS);
    default: {
      const Boss2Part ring[] = {{30, STAGE7_PART_SHIELD_RING, 0, 0, 0, 0, -1, false}};
      return CreateParts(e, BAYS_WITH_MOUNTS) && CreateUArm(e, 4, 12, 768) && CreateUArm(e, 10, 21, 256) &&
             CreateParts(e, ring);
    }
  }
}

// These slots must match the tables above; a renumbered ring or bay has to be changed here as
// well.
int RingSlot(Form form) { return form == Form::N ? 22 : form == Form::H ? 10 : 30; }
int UpperBaySlot(Form form) { return form == Form::H ? 4 : 5; }
int16_t RushStageOf(Form form) { return form == Form::N ? 1 : form == Form::H ? 2 : 3; }

// At exactly 0 the result is 0, so a boss already on the centre line gets no speed and counts as
// arrived at once.
double TowardZero(double position) { return position < 0 ? 1 : position > 0 ? -1 : 0; }

void SetUp(Enemy& e, Form form) {
  SetEnemyHp(e, 9600);
  const HitCircle circles[] = {{80, 0, 0}};
  SetHitCircles(e, circles);
  SetBox(e, 16, 16, 16, 16);
  e.drawMargin = 96.0;
  e.removeMargin = -1.0;
  if (!CreateFormParts(e, form)) {
    e.state = 0;
    return;
  }
  StartRushArrival(e);
  e.counterA = e.counterB = e.counterC = e.counterD = 0;
  if (form != Form::H) {
    // One random number sets both the station and the step. Remainder 0 gives station -1 and step
    // 1, remainder 1 gives 0 and -1, remainder 2 gives 1 and -1, so a boss that starts at an end
    // moves back inward.
    const int32_t r = GameRand();
    e.counterB = r % 3 - 1;
    e.counterC = r % 3 == 0 ? 1 : -1;
  } else {
    e.auxA = e.auxD = 0;
  }
  if (form != Form::N) e.velY = 3.2 * TowardZero(e.viewY);
  if (form == Form::U) e.velX = e.viewX < 192 ? 4.8 : e.viewX > 192 ? -4.8 : 0.0;
}

// Stops the arrival's move along one axis at its goal.
void StopAt(double& position, double& velocity, double goal) {
  // The sign of the speed tells which side the goal was approached from, so an overshoot is pulled
  // back. Moving at 3.2 from -2 gives 1.2, which becomes 0. A speed of 0 leaves the position
  // alone.
  if ((velocity > 0 && position >= goal) || (velocity < 0 && position <= goal)) {
    position = goal;
    velocity = 0;
  }
}

void RunArrival(Enemy& e, Form form) {
  SetPhaseOfPart(FrontPartAt(e, RingSlot(form)), 1);
  // The cap makes hp land exactly on maxHp, which the equality test below needs. From 0 to 9600
  // the gauge would take 54 updates.
  e.hp = e.hp + 180 > e.maxHp ? e.maxHp : e.hp + 180;
  if (form != Form::N) {
    StopAt(e.viewY, e.velY, 0.0);
    if (form == Form::U) StopAt(e.viewX, e.velX, 192.0);
    MapFromView(e);
  }
  // A full gauge and a finished approach are both required. hitMode becomes 2 here, and RunFight
  // lets the clock run only while hitMode is not 0.
  if (e.hp == e.maxHp && e.velY == 0 && (form != Form::U || e.velX == 0)) {
    e.phase = DOCKING;
    e.hitMode = 2;
  }
}

// Phases 0 and 2 set the speed for one update; 1 and 3 brake past the turning point and wait. The
// count covers travel as well as rest, so form N's 128 units from 320 to 192, about 46 updates at
// full speed, come out of its 193 updates in phase 1.
void RunPatrol(Enemy& e, Form form) {
  const double left = form == Form::N ? 192 : 128, right = form == Form::N ? 320 : 352;
  const int32_t leftHold = form == Form::N ? 192 : 128;
  switch (e.phase) {
    case 0:
      e.velX = e.viewX > 192 ? -PATROL_SPEED : 0.0;
      e.phase = 1;
      e.counterA = 0;
      break;
    case 1:
      // Braking starts only once the line is crossed, and from 2.8 in steps of 0.25 the boss
      // drifts some 14 units further.
      if (e.viewX <= left) e.velX = StepToward(e.velX, PATROL_BRAKE, 0.0);
      if (++e.counterA > leftHold) e.phase = 2;
      break;
    case 2:
      e.velX = e.viewX < right ? PATROL_SPEED : 0.0;
      e.phase = 3;
      e.counterA = 0;
      break;
    default:
      if (e.viewX >= right) e.velX = StepToward(e.velX, PATROL_BRAKE, 0.0);
      if (++e.counterA > 96) e.phase = 0;
      break;
  }
}

// Moves between stations -1, 0 and 1, at 40 units apart for form N and 20 for form U, and rests at
// each. counterB is the station, counterC the next step and counterD the rest.
void RunStations(Enemy& e, Form form) {
  const double d = form == Form::N ? 40 : 20;
  const int32_t hold = form == Form::N ? 80 : 120;
  if (e.counterB != 0) {
    const double goal = e.counterB * d;
    if ((e.counterB < 0 && e.viewY > goal) || (e.counterB > 0 && e.viewY < goal)) {
      e.velY = e.counterB * PATROL_SPEED;
    } else {
      e.viewY = goal;
      e.velY = 0;
      MapFromView(e);
      ++e.counterD;
    }
  } else if (e.velY != 0) {
    StopAt(e.viewY, e.velY, 0.0);
    MapFromView(e);
  } else {
    ++e.counterD;
  }
  if (e.counterD < hold) return;
  // The step turns round at each end, giving 1, 0, -1, 0, 1. Only the way to the middle needs its
  // speed set here; for the end stations it is set above on every update.
  e.counterB += e.counterC;
  e.counterD = 0;
  if (e.counterB >= 1) e.counterC = -1;
  else if (e.counterB <= -1) e.counterC = 1;
  else e.velY = PATROL_SPEED * TowardZero(e.viewY);
}

void RunOrbit(Enemy& e) {
  switch (e.phase) {
    case 0:
      e.velX = e.viewX > -64 ? -5.6 : 0.0;
      e.phase = 1;
      break;
    case 1:
      if (e.viewX <= -64) e.velX = StepToward(e.velX, 0.4, 0.0);
      // The exact comparison depends on StepToward landing on its target.
      if (e.velX == 0.0) {
        e.phase = 2;
        // The centre is chosen so that the circle starts where the boss stands. At x = -100 it
        // becomes 44, and half a turn on radius 144 gives 44 - 144 = -100 again.
        e.counterA = TruncateToInt(std::fabs(e.viewX + 144));
        e.auxB = 512;
        e.auxA = 0;
        e.auxC = 0;
        e.fireCount = 0;
      }
      break;
    default: {
      e.viewX = RotateOffsetX(e.counterA, 144, 0, e.auxB);
      e.viewY = RotateOffsetY(0.0, 144, 0, e.auxB);
      MapFromView(e);
      e.auxB = WrapAngle(e.auxB + e.auxC);
      const int32_t l = e.counterB;
      // Even stages spin and odd ones slow to a stop. Stages 0 and 2 aim at 1.2 and -1.2, stages 4
      // and 6 at 1.5 and -1.5, so the sense flips each spin and the speed grows every second one.
      if (l % 2 == 0) {
        const double o = (l / 4 * 0.4 + 1.6) * ((l / 2) % 2 == 1 ? -1 : 1) * 0.75;
        // A hundredth of the target per update gives about 100 updates to full speed. auxA keeps
        // the step for the slowing stage, which has no target to derive it from.
        e.auxA = std::fabs(o) / 100;
        e.auxC = StepToward(e.auxC, e.auxA, o);
        ++e.fireCount;  // with the dispatcher's raise, two a frame during a spin
        if (e.fireCount > 1800) ++e.counterB;
      } else {
        e.auxC = StepToward(e.auxC, e.auxA, 0.0);
        if (e.auxC == 0.0) {
          e.fireCount = 0;
          ++e.counterB;
        }
      }
      break;
    }
  }
}

void RunTimeOut(Enemy& e, Form form) {
  if (form == Form::H) {
    // Form H does not centre itself; it spends one update in the second phase and then goes to
    // state 3 at every difficulty.
    if (e.phase == TIMED_OUT) e.phase = TIMED_OUT_CENTRING;
    else e.state = 3;
    return;
  }
  if (e.phase == TIMED_OUT) {
    e.velY = PATROL_SPEED * TowardZero(e.viewY);
    e.phase = TIMED_OUT_CENTRING;
    return;
  }
  StopAt(e.viewY, e.velY, 0.0);
  MapFromView(e);
  // Only normal difficulty passes through state 3 with its explosion and bonus; the others skip to
  // state 4.
  if (e.velY == 0) e.state = difficulty == NORMAL ? 3 : 4;
}

void RunFight(Enemy& e, Form form) {
  // The values are kept from before the update, so the gauge shows the hp this update began with.
  const int32_t hp = e.hp, maxHp = e.maxHp;
  // The phase test keeps a time-out that is already under way from being set back to its first
  // step.
  if (e.timeLimit <= 0 && e.phase < TIMED_OUT) e.phase = TIMED_OUT;
  else if (e.timeLimit > 0 && e.hitMode != 0) --e.timeLimit;
  if (e.viewX <= 290) scrollSpeed = StepToward(scrollSpeed, 0.05, 0.0);
  // While the scenery scrolls, the map position stands and the view position follows from it.
  // Afterwards speed moves the boss, except on form H's circle, where RunOrbit sets the position
  // directly.
  if (scrollSpeed > 0) ViewFromMap(e);
  else if (form != Form::H || e.phase < 2) MoveAndCollide(-1, 0, e, 0);
  if (e.phase == ARRIVING) {
    RunArrival(e, form);
  } else if (e.phase == DOCKING) {
    const EnemyPart* bay = FrontPartAt(e, UpperBaySlot(form));
    // The bay starts at -336 and must come to rest on exactly -48. A missing bay counts as docked,
    // so the fight does not wait for it.
    if (bay == nullptr || bay->offsetY == -48) {
      e.phase = 0;
      SetPhaseOfPart(FrontPartAt(e, RingSlot(form)), 0);
    }
  } else if (e.phase >= TIMED_OUT) {
    RunTimeOut(e, form);
  } else if (form == Form::H) {
    RunOrbit(e);
  } else {
    RunPatrol(e, form);
  }
  // Stations run beside the patrol: the patrol owns velX and counterA, the stations velY and
  // counterB to counterD.
  if (form != Form::H && e.phase >= 0 && e.phase <= 3) RunStations(e, form);
  if (e.state == 2) AddBossGauge(hp, maxHp);
}

void RunBoss2(Enemy& e, Form form) {
  if (e.state == 1) SetUp(e, form);
  else if (e.state == 2) RunFight(e, form);
  else if (e.state == 3) {
    // State 3 lasts a single update, so the bonus is added once.
    SpawnExplosionSmaller(1, 1, e.mapX, e.mapY);
    AddScore(RUSH_BOSS_BONUS);
    e.state = 4;
  } else if (e.state == 4) {
    e.counterA = 0;
    e.state = 5;
  } else if (e.state == 5) {
    StepRushHandOver(e, RushStageOf(form));
  }
}

}  // namespace

void UpdateStage7Boss2N(Enemy& e) { RunBoss2(e, Form::N); }
void UpdateStage7Boss2H(Enemy& e) { RunBoss2(e, Form::H); }
void UpdateStage7Boss2U(Enemy& e) { RunBoss2(e, Form::U); }
