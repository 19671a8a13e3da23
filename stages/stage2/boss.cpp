// The boss: a serpent head with a mouth core, two fangs and two hinged jaws
// lined with teeth, trailing a tail of eight segments. It drives the scroll
// backward (leftward), alternating fast runs with slow ones in which it sends
// wall blocks in from the left; it bites, swings back and chases the ship,
// firing from its fangs and teeth while its jaws are shut. Kind 24 also holds
// the wall blocks (subtype 1-13, wall_blocks.cpp).
#include <cmath>
#include <initializer_list>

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
#include "stages/stage2/stage2_walls.h"

namespace {

// Runs the boss as one head enemy with separately updated parts. The head's state goes from set-up
// (1) to the fight (2), a single closing update (3) and the falling wreck (5), while its phase
// picks the current move. The head orders the jaws through their phase and waits on their angles;
// the teeth and fangs watch its counterB and counterC for leave to fire. The core's state decides
// when the fight ends. The scroll is steered alongside through shared globals, and bossSlowPhase
// chooses its speed and whether wall blocks are sent.
constexpr int16_t FRAME_JOINT = 4;
constexpr int16_t FRAME_SEGMENT = 5;
constexpr int16_t FRAME_TIP = 6;
constexpr int16_t FRAME_TOOTH = 7;
constexpr int16_t FRAME_UPPER_JAW = 8;
constexpr int16_t FRAME_LOWER_JAW = 9;
constexpr int16_t SLOT_CORE = 0;
constexpr int16_t SLOT_UPPER_JAW = 11;
constexpr int16_t SLOT_LOWER_JAW = 20;
constexpr int16_t FIRST_JOINT_SLOT = 21;
constexpr int TAIL_SEGMENTS = 8;
constexpr int32_t CORE_HP = 3200;
constexpr int32_t WALL_BLOCK_SPAWN_CODE = 232;  // last band, kind 24
constexpr int32_t SLOW_SWITCH_FRAMES = 800;
constexpr int32_t WALL_PATTERN_FRAMES = 128;
constexpr int16_t WALL_PATTERN_COUNT = 10;
constexpr double FAST_SCROLL = 8.0, SLOW_SCROLL = 1.0, SCROLL_STEP = 0.05;
constexpr int32_t CHASE_LENGTHS[4] = {960, 480, 1120, 1280};
constexpr int32_t FIRST_CHASE = 960;
constexpr double WRECK_FLOOR_VIEW_Y = 372;

// The fight goes ENTERING, BITING, SWINGING, CHASING, BRAKING, CHARGING and back to BITING. The
// values matter: RunTailSegment stiffens the tail for negative phases and those above 99, and
// StepPhase treats a value not listed here as the time-out.
enum Phase : int16_t { ENTERING = -1, CHASING = 0, BRAKING = 1, CHARGING = 2, BITING = 10, SWINGING = 11 };

double X(double viewX) { return ConvertX(CONVERT_VIEW_TO_MAP, viewX); }

// ---- Wall patterns ----

struct WallBlock {
  int16_t subtype;  // 5 or 6
  double viewY;
};
// Only the first count entries are filled; the rest are zeroed, and a block spawned from one would
// have sub-type 0, which is the boss itself.
struct WallPattern {
  int count;
  WallBlock blocks[5];
};
constexpr int16_t S = 5, T = 6;
// Blocks stand in five rows 64 apart, from -144 to 112, and the rows a pattern leaves out are its
// gaps. The ninth pattern fills all five rows and the tenth sends nothing, which gives one turn of
// rest.
constexpr WallPattern WALL_PATTERNS[WALL_PATTERN_COUNT] = {
    {2, {{S, -144}, {T, -80}}},
    {3, {{S, -16}, {T, 48}, {S, 112}}},
    {3, {{S, -144}, {T, -80}, {S, -16}}},
    {2, {{S, 48}, {T, 112}}},
    {3, {{S, -144}, {T, -80}, {S, -16}}},
    {3, {{S, -16}, {T, 48}, {S, 112}}},
    {1, {{S, -144}}},
    {1, {{T, 112}}},
    {5, {{S, -144}, {T, -80}, {S, -16}, {T, 48}, {S, 112}}},
    {0, {}},
};

void SendWallPattern(int16_t index) {
  if (index < 0 || index >= WALL_PATTERN_COUNT) return;
  const WallPattern& p = WALL_PATTERNS[index];
  for (int i = 0; i < p.count; ++i) {
    // Blocks share the boss's kind and are told apart by their non-zero sub-type. One that cannot
    // be spawned is skipped and the others still come.
    Enemy* block = SpawnEnemy(0, WALL_BLOCK_SPAWN_CODE, 0, nullptr, 0, 0, p.blocks[i].subtype, X(-432),
                              ConvertY(CONVERT_VIEW_TO_MAP, p.blocks[i].viewY));
    if (block != nullptr) block->drawMargin = 32.0;
  }
}

// ---- The scroll the boss asks for ----

// Brakes a rightward scroll, reverses it and drives it backward: fast, or
// slow in the slow periods (and before the set-up, while bossSlowPhase is -1).
void ControlScroll() {
  if (scrollDirection != 0) {
    // Going between 1 and 8 in steps of 0.05 takes about 140 calls, so the scroll lags well behind
    // a change of bossSlowPhase.
    scrollSpeed = StepToward(scrollSpeed, SCROLL_STEP, bossSlowPhase != 0 ? SLOW_SCROLL : FAST_SCROLL);
  } else {
    scrollSpeed = StepToward(scrollSpeed, SCROLL_STEP, 0.0);
    // The direction turns only at a standstill, so the scroll does not jump from one way to the
    // other at speed; it picks up again from the next call.
    if (scrollSpeed == 0.0) scrollDirection = 512;
  }
  stageLinkValue = scrollSpeed;
  stageLinkB = scrollDirection;
}

// ---- Set-up ----

bool CreateBossBody(Enemy& e) {
  // parentSlot is looked up in the same list the new part goes into, so parents must be made
  // first: the jaws before their teeth, and tail segment k - 1 before segment k.
  struct Spec {
    bool back;
    int16_t slot;
    double x, y;
    int32_t angle;
    int16_t parentSlot;  // back slot (teeth) or front slot (tail) of the parent, -1 none
    int16_t frame;
  };
  static const Spec FIXED[] = {
      {true, SLOT_CORE, -116, 0, 0, -1, 0},          {true, 1, -118, -39, 512, -1, FRAME_TOOTH},
      {true, 2, -118, 39, 512, -1, FRAME_TOOTH},     {true, SLOT_UPPER_JAW, -64, -54, 256, -1, FRAME_UPPER_JAW},
      {true, SLOT_LOWER_JAW, -64, 54, 768, -1, FRAME_LOWER_JAW},
  };
  auto make = [&](const Spec& s) {
    EnemyPart* parent = nullptr;
    if (s.parentSlot >= 0) parent = s.back ? BackPartAt(e, s.parentSlot) : FrontPartAt(e, s.parentSlot);
    const int32_t index = s.back ? AttachBackPart(s.slot, STAGE2_PART_BOSS, e, s.x, s.y, s.angle, parent, s.frame)
                                 : AttachFrontPart(s.slot, STAGE2_PART_BOSS, e, s.x, s.y, s.angle, parent, s.frame);
    return index >= 0;
  };
  for (const Spec& s : FIXED)
    if (!make(s)) return false;
  // Upper teeth take back slots 3-10 and lower teeth 12-19, around the jaws in 11 and 20. Along
  // the jaw they run from -267 to -43 in steps of 32.
  for (int k = 0; k < 8; ++k) {
    if (!make({true, int16_t(3 + k), -267.0 + 32 * k, 28, 256, SLOT_UPPER_JAW, FRAME_TOOTH})) return false;
    if (!make({true, int16_t(12 + k), -267.0 + 32 * k, -28, 768, SLOT_LOWER_JAW, FRAME_TOOTH})) return false;
  }
  // The seven covers start at the origin without a parent; PlaceTailJoints gives them their place.
  for (int k = 0; k < TAIL_SEGMENTS - 1; ++k)
    if (!make({true, int16_t(FIRST_JOINT_SLOT + k), 0, 0, 0, -1, FRAME_JOINT})) return false;
  if (!make({false, 0, 48, 0, 0, -1, FRAME_SEGMENT})) return false;
  for (int k = 1; k < TAIL_SEGMENTS; ++k)
    if (!make({false, int16_t(k), 128, 0, 0, int16_t(k - 1), k == TAIL_SEGMENTS - 1 ? FRAME_TIP : FRAME_SEGMENT}))
      return false;
  return true;
}

// Waits at the view edge, then builds the body and only after that joins the boss group and sets
// the shared stage values, so a failed build is abandoned before any of those are touched. The
// head gets hp -1; the core carries the hit points.
void SetUpBoss(Enemy& e) {
  if (WaitAtViewEdge(0, 0, e, -1) != 1) return;
  e.drawMargin = 160.0;
  e.state = 2;
  e.removeMargin = -1.0;
  e.hp = -1;
  SetHitCircles(e, {{96, 0, 0}});
  e.speed = 8.0;
  SetBox(e, 16, 16, 16, 16);
  e.heading = 512;
  e.subtype = 0;
  e.angle = 0;
  // The entry shift is made in view coordinates, so the map position has to be derived from them
  // before the parts are attached.
  e.viewX += 160;
  e.viewY -= 80;
  MapFromView(e);
  if (!CreateBossBody(e)) {
    AbandonBossSetUp(e, true);
    return;
  }
  e.phase = ENTERING;
  JoinBossGroup(e);
  e.counterD = FIRST_CHASE;
  e.kindWord = 0;  // 1 once the first chase has begun
  stageLink = e.slot;
  bossSlowPhase = 0;
  bossWallPattern = 0;
  e.timeLimit = BOSS_TIME_LIMIT;
}

// ---- The fight ----

EnemyPart* Jaw(const Enemy& e, bool upper) { return BackPartAt(e, upper ? SLOT_UPPER_JAW : SLOT_LOWER_JAW); }

// Acts only when the upper jaw is in phase 0, so it can be called frame after frame without
// restarting a swing that is under way or done. Chase puts the phase back to 0.
void OpenJaws(const Enemy& e) {
  EnemyPart* upper = Jaw(e, true);
  EnemyPart* lower = Jaw(e, false);
  if (upper == nullptr || upper->phase != 0) return;
  upper->phase = 1;
  if (lower != nullptr) lower->phase = 1;
}

void OpenJawsLeftOfCentre(const Enemy& e) {
  if (e.viewX < 0) OpenJaws(e);
}

// Joint covers sit between the segments they join.
void PlaceTailJoints(const Enemy& e) {
  for (int k = 1; k < TAIL_SEGMENTS; ++k) {
    EnemyPart* cover = BackPartAt(e, FIRST_JOINT_SLOT + k - 1);
    const EnemyPart* before = FrontPartAt(e, k - 1);
    const EnemyPart* seg = FrontPartAt(e, k);
    if (cover == nullptr || before == nullptr || seg == nullptr) continue;
    const double x = RotateOffsetX(before->viewX, 96, 0, before->angle);
    const double y = RotateOffsetY(before->viewY, 96, 0, before->angle);
    // The cover goes midway between a point 96 along the segment before and the origin of the
    // next. With a straight tail at angle 0 and a segment at x 100, the next is at 228, the point
    // at 196 and the cover at 212.
    cover->viewX = (x + seg->viewX) / 2;
    cover->viewY = (y + seg->viewY) / 2;
    cover->mapX = ConvertX(CONVERT_VIEW_TO_MAP, cover->viewX);
    cover->mapY = ConvertY(CONVERT_VIEW_TO_MAP, cover->viewY);
    cover->angle = WrapAngle((seg->angle + before->angle) / 2);
  }
}

void StartChase(Enemy& e) {
  e.phase = CHASING;
  e.counterA = 0;
  // Starts the chase heading straight down (256) or straight up (768), from where Chase bends it
  // toward the goal.
  e.heading = 256 + 512 * RandomBelow(2);
  const int32_t drawn = CHASE_LENGTHS[RandomBelow(4)];
  // The first chase is the set-up's 960 frames; later ones come by the draw.
  e.counterD = e.kindWord == 0 ? FIRST_CHASE : drawn;
  e.kindWord = 1;
}

void Chase(Enemy& e) {
  EnemyPart* upper = Jaw(e, true);
  EnemyPart* lower = Jaw(e, false);
  if (upper != nullptr) upper->phase = 0;
  if (lower != nullptr) lower->phase = 0;
  // Aims to the right of the target, but no further than view x 352, so the head stays in view
  // when the target is far right.
  const double goalX = std::fmin(GetTargetMapX() + 588, X(352));
  const int16_t wanted = ComputeAngle(e.mapX, e.mapY, goalX, GetTargetMapY());
  e.heading = TurnAngleToward(wanted, e.heading, 4);
  const int d = std::abs(SubtractAnglesShort(TruncateToInt(e.heading), wanted));
  // Speed falls with the heading error, which tightens the turn: an error of 0 asks for 4.0, 256
  // for 2.2 and 512 for 0.4.
  e.speed = StepToward(e.speed, 0.1, (512 - d) / 512.0 * 3.6 + 0.4);
  e.angle = TruncateToShort(TurnAngleToward(0, e.angle, 2));
  // Firing needs both jaws back at their exact rest angles. counterC is cleared by the next
  // RunBoss, while counterB starts at 2 so that the following countdown makes it 1 for a single
  // frame, the value the teeth fire on.
  if (upper != nullptr && lower != nullptr && upper->workAngle == 256 && lower->workAngle == 768) {
    e.counterC = 1;
    if (CheckEnemyFireTiming(32, e, 2, 16)) e.counterB = 2;
  }
  if (++e.counterA == e.counterD) e.phase = BRAKING;
}

void StepPhase(Enemy& e) {
  switch (e.phase) {
    case ENTERING:
      if (e.mapX < X(-192)) {
        e.phase = BITING;
        e.counterA = 0;
      }
      OpenJawsLeftOfCentre(e);
      break;
    case BITING: {
      e.speed = StepToward(e.speed, 1.6, 0.0);
      OpenJawsLeftOfCentre(e);
      const EnemyPart* upper = Jaw(e, true);
      const EnemyPart* lower = Jaw(e, false);
      // The bite waits for the slower of two things: the head stopping, five calls from speed 8,
      // and both jaws reaching phase 2.
      if (e.speed == 0.0 && upper != nullptr && lower != nullptr && upper->phase == 2 && lower->phase == 2) {
        RequestStageSound(SOUND_BOSS_BITE);
        e.phase = SWINGING;
        e.counterA = 0;
        // The heading is fixed once here from the target's height at this moment; the swing does
        // not follow the target afterwards.
        e.heading = ComputeAngle(e.mapX, e.mapY, X(192), GetTargetMapY());
      }
      break;
    }
    case SWINGING:
      e.angle = TruncateToShort(TurnAngleToward(0, e.angle, 2));
      // Past view x 96 the head brakes by 0.1 a call, so from 4.4 it needs about 44 calls before
      // the chase starts.
      if (e.mapX <= X(96)) {
        e.speed = StepToward(e.speed, 0.1, 4.4);
      } else {
        e.speed = StepToward(e.speed, 0.1, 0.0);
        if (e.speed == 0.0) StartChase(e);
      }
      break;
    case CHASING: Chase(e); break;
    case BRAKING:
      e.speed = StepToward(e.speed, 1.6, 0.0);
      if (e.speed == 0.0) {
        e.phase = CHARGING;
        e.counterA = 0;
        e.heading = ComputeAngle(e.mapX, e.mapY, X(-160), GetTargetMapY());
      }
      break;
    case CHARGING:
      e.speed = StepToward(e.speed, 0.8, 8.0);
      e.angle = TruncateToShort(TurnAngleToward(0, e.angle, 2));
      if (X(-160) > e.mapX) {
        e.phase = BITING;
        e.counterA = 0;
      }
      OpenJawsLeftOfCentre(e);
      break;
    default:
      if (e.phase == BOSS_PHASE_TIME_OUT) OpenJaws(e);
      if (UpdateBossTimeOut(e)) MarkBossFinished();
      break;
  }
}

void RunBoss(Enemy& e) {
  // Frame 0 is excluded because it also divides evenly. The fight starts fast, turns slow at frame
  // 800 and fast again at 1600.
  if (e.frameCount > 0 && e.frameCount % SLOW_SWITCH_FRAMES == 0) bossSlowPhase = bossSlowPhase == 0 ? 1 : 0;
  // Walls wait until the scroll has really slowed. After the switch at 800 that is near frame 940,
  // so the first slow period sends patterns at 1024, 1152, 1280, 1408 and 1536.
  if (bossSlowPhase == 1 && scrollSpeed <= SLOW_SCROLL && e.frameCount % WALL_PATTERN_FRAMES == 0) {
    SendWallPattern(bossWallPattern);
    bossWallPattern = int16_t((bossWallPattern + 1) % WALL_PATTERN_COUNT);
  }
  PlaceTailJoints(e);
  if (e.counterB > 0) --e.counterB;
  e.counterC = 0;
  EnemyPart* core = BackPartAt(e, SLOT_CORE);
  // A missing or dying core ends the fight before the head moves again; the next update then marks
  // the boss finished.
  if (core == nullptr || core->state > 2) {
    e.state = 3;
    return;
  }
  // Velocity is taken before StepPhase runs, so a heading or speed chosen there shows in the next
  // frame's move.
  const int16_t d = WrapAngleShort(TruncateToInt(e.heading));
  e.velX = cosTable[d] * e.speed;
  e.velY = sinTable[d] * e.speed;
  MoveAndCollide(-1, 0, e, 0);
  CountDownBossTimeLimit(e);
  StepPhase(e);
  // The calls above may have moved the boss out of state 2, so the state is tested again before
  // the gauge is fed.
  if (e.state == 2) AddBossGauge(core->hp, core->maxHp);
}

// The wreck falls burning to the bottom of the view and explodes there.
void RunWreck(Enemy& e) {
  // The wreck moves in view coordinates and its map position is derived afterwards, which keeps
  // the fall independent of the scroll.
  e.velX = StepToward(e.velX, 0.05, -3.2);
  if (e.viewY >= WRECK_FLOOR_VIEW_Y) e.velY = 0;
  else e.velY += gravity / 2;
  e.viewX += e.velX;
  e.viewY += e.velY;
  MapFromView(e);
  const double x = e.mapX, y = e.mapY;
  // Both conditions are needed: a wreck that reaches the floor early lies there burning until
  // frame 65, counted from the reset in state 3.
  if (e.viewY >= WRECK_FLOOR_VIEW_Y && e.frameCount > 64) {
    SpawnExplosionLarge(1, 1, x - 28, y - 45);
    SpawnExplosionLarge(1, 1, x - 28, y + 45);
    SpawnExplosionHuge(1, 1, x - 48, y);
    SpawnBossDeathBurst(x - 48, y, BOSS_DEATH_POINTS);
    e.state = 0;
    return;
  }
  if (e.frameCount % 4 == 0) {
    const double py = y - 48 + RandomBelow(97);
    const double px = x - 48 + RandomBelow(97);
    SpawnEffect(0, int16_t(RandomBelow(1024)), 0, 0, px, py, 0.0, 1.0);
  } else if (e.frameCount % 4 == 2) {
    SpawnWreckEdgeBursts(x, y);
  }
}

// ---- Parts ----

bool InBurstArea(const EnemyPart& p) { return p.viewX < 484 && p.viewY >= -304 && p.viewY <= 304; }

// The distance is signed: the jaws reach out on the negative side of their hinge, the tail
// segments on the positive side.
double AlongX(const EnemyPart& p, double d) { return RotateOffsetX(p.mapX, d, 0, p.angle); }
double AlongY(const EnemyPart& p, double d) { return RotateOffsetY(p.mapY, d, 0, p.angle); }

// Shared by jaws, teeth, fangs, tail segments and joint covers; the core is set up through
// RunBodyCore with CORE_HP instead.
void SetUpArmour(EnemyPart& part) {
  part.hp = -1;
  part.hitMode = 2;
  part.takesDamage = 1;
}

void RunCore(EnemyPart& part) { RunBodyCore(part, CORE_HP, {32, 40, 0}, 32.0, true); }

// workAngle is the jaw's angle relative to the head. Phase 0 brings it to rest at 256 or 768,
// phase 1 swings it to 0 and phase 2 holds it there. The swing takes 256 / 8 = 32 calls and the
// return 256 / 4 = 64, so a chase begins with a spell without fire.
void RunJaw(EnemyPart& part) {
  const Enemy& boss = *part.owner;
  const int16_t rest = part.frame == FRAME_UPPER_JAW ? 256 : 768;
  switch (part.state) {
    case 1: {
      SetUpArmour(part);
      static const HitCircle JAW[] = {{32, -256, 0}, {32, -244, 0}, {32, -192, 0}, {32, -160, 0},
                                      {32, -128, 0}, {32, -96, 0},  {32, -64, 0},  {32, -32, 0}};
      SetPartCircles(part, JAW);
      part.drawMargin = 320.0;
      part.workAngle = TruncateToShort(part.angle);
      part.phase = 0;
      part.state = 2;
      break;
    }
    case 2:
      AttachPartToOwner(part);
      part.angle = WrapAngleShort(boss.angle + part.workAngle);
      if (part.phase == 0) {
        part.workAngle = TruncateToShort(TurnAngleToward(rest, part.workAngle, 4));
      } else if (part.phase == 1) {
        part.workAngle = TruncateToShort(TurnAngleToward(0, part.workAngle, 8));
        if (part.workAngle == 0) part.phase = 2;
      }
      break;
    case 3:
      part.state = 5;
      part.frameCount = 0;
      break;
    case 5:
      AttachPartToOwner(part);
      if (part.frameCount < 32) break;
      // Outside the burst area the explosions are left out, but the jaw is removed all the same.
      if (InBurstArea(part)) {
        SpawnExplosionLarge(0, 1, AlongX(part, -64), AlongY(part, -64));
        for (double d : {-128.0, -192.0, -256.0}) SpawnExplosionMedium(0, 1, AlongX(part, d), AlongY(part, d));
      }
      part.state = 0;
      break;
    default: part.state = 0; break;
  }
}

void FireBossShot(const EnemyPart& part, double speed) {
  // With the stage cleared the teeth and fangs still go through their recoil, but no shot leaves
  // them.
  if (stageCleared != 0) return;
  FirePartShot(STAGE2_BULLET_BOSS_SHOT, speed, part.mapX, part.mapY, part.angle);
}

void RunToothOrFang(EnemyPart& part) {
  const Enemy& boss = *part.owner;
  if (part.state == 1) {
    SetUpArmour(part);
    SetPartCircles(part, {{8, 6, 0}, {6, 18, 0}});
    part.drawMargin = 32.0;
    part.workAngle = TruncateToShort(part.angle);
    part.counterA = 0;
    part.state = 2;
    return;
  }
  if (part.state != 2) {
    part.state = 0;
    return;
  }
  // Teeth were created with a jaw as parent and fangs with none, which is what tells them apart
  // here.
  if (const EnemyPart* jaw = part.parentPart) {  // a tooth
    AttachPartToParentPart(part);
    part.angle = WrapAngleShort(part.workAngle + TruncateToInt(jaw->angle));
    const bool upper = jaw->frame == FRAME_UPPER_JAW;
    if (boss.counterB == 1) {
      part.offsetY = upper ? -4 : 4;  // it pops out and fires
      FireBossShot(part, 3.0);
    } else {
      // Eases back 32 units at 3 a call, so a tooth is in place again after 11 calls.
      part.offsetY = StepToward(part.offsetY, 3, upper ? 28 : -28);
    }
    return;
  }
  AttachPartToOwner(part);  // a fang
  part.angle = WrapAngleShort(boss.angle + part.workAngle);
  if (boss.counterC > 0 && CheckPartFireTiming(48, 2, part, 24, 0)) part.counterA = 40;
  // Setting 40 gives four shots: the count is lowered before the test, so it fires at 39 in the
  // same call, then at 26, 13 and 0.
  if (part.counterA > 0 && --part.counterA % 13 == 0) {
    part.offsetX = -118;
    // Attaching at full reach first makes the shot leave from there even if the last recoil is not
    // over; the pulled-back offset shows from the next attach.
    AttachPartToOwner(part);
    part.offsetX = -86;  // it recoils
    FireBossShot(part, 4.0);
  } else {
    part.offsetX = StepToward(part.offsetX, 3, -118);
  }
}

void RunTailSegment(EnemyPart& part) {
  const Enemy& boss = *part.owner;
  switch (part.state) {
    case 1:
      SetUpArmour(part);
      SetPartCircles(part, {{80, 104, 0}});
      part.drawMargin = 224.0;
      part.auxA = 0;
      part.auxB = 0;
      part.auxC = 8;
      part.counterA = 1;
      part.state = 2;
      break;
    case 2: {
      const double viewX = part.viewX, viewY = part.viewY;
      const EnemyPart* parent = part.parentPart;
      if (parent != nullptr) AttachPartToParentPart(part);
      else AttachPartToOwner(part);
      part.auxA += part.auxB;
      const bool charging = boss.phase < 0 || boss.phase == CHARGING || boss.phase > 99;
      part.auxC = StepToward(part.auxC, 0.1, charging ? 8.0 : 1.0);
      // auxA swings to and fro: counterA reverses at 48 either way, but the rate auxB changes by
      // just 0.05 a call, so the swing runs past that mark before it returns.
      if (part.auxA >= 48) part.counterA = -1;
      if (part.auxA <= -48) part.counterA = 1;
      part.auxB = StepToward(part.auxB, 0.05, part.counterA == 1 ? 3.2 : -3.2);
      const double base = parent != nullptr ? parent->angle : double(boss.angle);
      // The divisor auxC sets how far the tail bends. At a swing of 48 a jointed segment turns 6
      // units from its parent with divisor 8 and 48 with divisor 1, while the first segment takes
      // a quarter of that. Bends add up toward the tip, since each starts from its parent's angle.
      const double wanted =
          parent != nullptr ? WrapAngle(part.auxA / part.auxC + base) : WrapAngle(part.auxA / part.auxC / 4 + base);
      part.angle = TurnAngleToward(wanted, part.angle, 4);
      part.angle = ClampAngleToArc(TruncateToShort(base), -128, 128, part.angle);
      part.aimAngle = part.viewX - viewX;  // this frame's move, kept for the fall
      part.kindValue = part.viewY - viewY;
      break;
    }
    case 3:
      part.state = 5;
      part.frameCount = 0;
      break;
    case 5:
      // aimAngle and kindValue now serve as the falling speed, so the piece carries on with the
      // last move it made while attached.
      part.aimAngle = StepToward(part.aimAngle, 0.05, -3.2);
      part.kindValue += gravity / 2;
      part.viewX += part.aimAngle;
      part.viewY += part.kindValue;
      part.mapX = ConvertX(CONVERT_VIEW_TO_MAP, part.viewX);
      part.mapY = ConvertY(CONVERT_VIEW_TO_MAP, part.viewY);
      if (!InBurstArea(part)) break;  // it falls on until the boss is freed
      if (part.frameCount < 64) {
        if (part.frameCount % 5 == 0) {
          const double y = part.mapY - 24 - RandomBelow(49);
          const double x = part.mapX - 24 - RandomBelow(49);
          SpawnEffect(0, int16_t(RandomBelow(1024)), 0, 0, x, y, 0.0, 1.0);
        }
      } else {
        SpawnExplosionHuge(0, 1, AlongX(part, 82), AlongY(part, 82));
        part.state = 0;
      }
      break;
    default: part.state = 0; break;
  }
}

void RunJointCover(EnemyPart& part) {
  switch (part.state) {
    case 1:
      SetUpArmour(part);
      SetPartCircles(part, {{32, 0, 0}});
      part.drawMargin = 224.0;
      part.state = 2;
      break;
    // Held back until frame 2, as the cover is created at the origin and depends on the head to
    // position it.
    case 2: part.placed = part.frameCount >= 2 ? 1 : 0; break;  // placed by the boss
    case 3:
      if (InBurstArea(part)) SpawnExplosionHuge(0, 1, AlongX(part, 82), AlongY(part, 82));
      part.state = 0;
      break;
    default: part.state = 0; break;
  }
}

}  // namespace

void UpdateStage2Boss(Enemy& enemy) {
  // Blocks leave before ControlScroll, otherwise each block on the field would step the scroll
  // once more per frame.
  if (enemy.subtype != 0) {
    UpdateStage2WallBlock(enemy);
    return;
  }
  // Runs in all of the head's states, so the scroll is already braking and turning during the wait
  // for set-up and is still driven during the wreck's fall.
  ControlScroll();
  switch (enemy.state) {
    case 1: SetUpBoss(enemy); break;
    case 2: RunBoss(enemy); break;
    case 3:
      MarkBossFinished();
      enemy.state = 5;
      enemy.frameCount = 0;
      break;
    case 5: RunWreck(enemy); break;
    default: enemy.state = 0; break;
  }
}

void UpdateStage2BossPart(EnemyPart& part) {
  switch (part.frame) {
    case 0:
    case 1:
    case 2:
    case 3: RunCore(part); break;
    case FRAME_JOINT: RunJointCover(part); break;
    case FRAME_SEGMENT:
    case FRAME_TIP: RunTailSegment(part); break;
    case FRAME_TOOTH: RunToothOrFang(part); break;
    // Takes frames 8 and 9, the two jaws, along with any frame not listed above.
    default: RunJaw(part); break;
  }
}

void UpdateStage2BossShot(EnemyBullet& bullet) {
  switch (bullet.state) {
    case 1:
      bullet.state = 2;
      RequestStageSound(SOUND_BOSS_SHOT);
      SetBulletCircle(bullet, 0, 5);
      bullet.hitRadius[1] = -1;
      bullet.removeMargin = 32.0;
      bullet.size = 32.0;
      bullet.age = 99;
      break;
    case 2:
      // It keeps its course on the screen whatever the scroll does.
      bullet.viewX += bullet.velX;
      bullet.viewY += bullet.velY;
      MapPositionFromView(bullet);
      // Frames 0-3 in flight; the wrap keeps it off the vanish cells.
      if (bullet.frameCount % 3 == 0 && ++bullet.frame >= 4) bullet.frame = 0;
      break;
    case 3:
      // Vanishing starts at frame 4 whatever flight frame was showing, moves on when the frame
      // count divides by three, and ends the bullet past frame 7.
      if (bullet.frame < 4) bullet.frame = 4;
      if (bullet.frameCount % 3 == 0) ++bullet.frame;
      if (bullet.frame > 7) bullet.state = 0;
      break;
    default: bullet.state = 0; break;
  }
}
