// Boss 1, the fortress: an invisible, invulnerable Enemy carrying a core, the
// front armour, two great side blocks with the guns and launch hatches, and
// two jointed arms folded along the blocks. The opening runs by the boss's
// frame count: fans and fighters, the quiet, the drill car, the arms
// unfolding; then the fight against the core.
#include "stages/stage7/fortress.h"

#include <iterator>

#include "core/balance.h"
#include <initializer_list>

#include "core/camera.h"
#include "core/explosions.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/spawn.h"
#include "core/view.h"
#include "enemies/guns.h"
#include "enemies/kinds_rules.h"
#include "enemies/part_dispatch.h"
#include "enemies/part_routines.h"
#include "stages/stage7/stage7.h"

namespace {

constexpr int32_t CORE_HP = 7200;
// Kept in the boss's historyA[3], where RunHatch compares it with the boss's frame count.
constexpr int32_t LAST_LAUNCH_FRAME = 2000;
// Phases 2, 3 and 4 are the unfolding steps between the slide and the fight. 10 and 11 then
// alternate for as long as the fight lasts.
constexpr int16_t ARM_SLIDING = 1, ARM_SWING_OUT = 10, ARM_SWING_BACK = 11;
constexpr int16_t GUN_IDLE = 0, GUN_CYCLE = 1, HATCH_HELD_OPEN = 100;

// Offsets are relative to the parent part, or to the boss when parent is -1. A parent must stand
// earlier in its table than the parts that hang from it.
struct PartPlace {
  int16_t slot;
  int16_t kind;
  int16_t parent;  // list slot of the parent in the same list, -1 the boss
  double x, y;
  int32_t angle;
  int16_t subtype;
};

// The arms, back list: each link hangs from the one before.
constexpr PartPlace ARM_PLACES[] = {
    {0, STAGE7_PART_BOSS1_ARM, -1, 48, -176, 512, 0}, {1, STAGE7_PART_BOSS1_ARM, 0, 48, 0, 512, 0},
    {2, STAGE7_PART_BOSS1_ARM, 1, 48, 0, 512, 0},     {3, STAGE7_PART_BOSS1_ARM, 2, 48, 0, 512, 0},
    {4, STAGE7_PART_BOSS1_ARM, 3, 48, 0, 512, 0},     {5, STAGE7_PART_BOSS1_ARM, 4, 48, 0, 512, 1},
    {6, STAGE7_PART_BOSS1_ARM, 5, 0, 0, 0, 2},        {7, STAGE7_PART_BOSS1_ARM, 5, 0, 0, 0, 3},
    {8, STAGE7_PART_BOSS1_ARM, -1, 48, 176, 512, 0},  {9, STAGE7_PART_BOSS1_ARM, 8, 48, 0, 512, 0},
    {10, STAGE7_PART_BOSS1_ARM, 9, 48, 0, 512, 0},    {11, STAGE7_PART_BOSS1_ARM, 10, 48, 0, 512, 0},
    {12, STAGE7_PART_BOSS1_ARM, 11, 48, 0, 512, 0},   {13, STAGE7_PART_BOSS1_ARM, 12, 48, 0, 512, 1},
    {14, STAGE7_PART_BOSS1_ARM, 13, 0, 0, 0, 2},      {15, STAGE7_PART_BOSS1_ARM, 13, 0, 0, 0, 3},
};

// The body, guns and ring, front list, in their order of creation.
constexpr PartPlace FRONT_PLACES[] = {
    {0, STAGE7_PART_BOSS1_BODY, -1, 2, 0, 0, 0},       {1, STAGE7_PART_BOSS1_BODY, -1, -31, 0, 0, 3},
    {4, STAGE7_PART_BOSS1_BODY, -1, -109, -112, 0, 1}, {5, STAGE7_PART_BOSS1_BODY, -1, -109, 112, 0, 2},
    {2, STAGE7_PART_BOSS1_GUN, 4, -145, -80, 0, 0},    {3, STAGE7_PART_BOSS1_GUN, 5, -145, 80, 0, 1},
    {6, STAGE7_PART_BOSS1_GUN, 4, -32, -21, 512, 2},   {7, STAGE7_PART_BOSS1_GUN, 5, -32, 21, 512, 2},
    {8, STAGE7_PART_BOSS1_GUN, 4, 32, 26, 512, 6},     {9, STAGE7_PART_BOSS1_GUN, 5, 32, -26, 512, 6},
    {10, STAGE7_PART_SHIELD_RING, -1, 0, 0, 0, 0},
};

// Parents are resolved from the list being filled, which is why the front table creates blocks 4
// and 5 before guns 2 and 3. On failure it stops at once and leaves the parts made so far.
bool CreateParts(Enemy& boss, const PartPlace* places, int count, bool back) {
  for (int i = 0; i < count; ++i) {
    const PartPlace& p = places[i];
    EnemyPart* parent = nullptr;
    if (p.parent >= 0) parent = PartAt(back ? boss.backParts[p.parent] : boss.frontParts[p.parent]);
    int32_t index = back ? AttachBackPart(p.slot, p.kind, boss, p.x, p.y, p.angle, parent, p.subtype)
                         : AttachFrontPart(p.slot, p.kind, boss, p.x, p.y, p.angle, parent, p.subtype);
    if (index < 0) return false;
  }
  return true;
}

// The opening's script by the boss's frame count.
void RunOpening(Enemy& boss) {
  // The cases match exact frame counts, so this must be called once a frame with no count skipped,
  // or a step of the opening is lost.
  switch (boss.frameCount) {
    case 1960: boss.phase = FORTRESS_QUIET; break;
    case 2000:
      SpawnEnemy(0, CODE_DRILL_CAR, 0, nullptr, 0, 0, 0, TruncateToInt(ConvertX(CONVERT_VIEW_TO_MAP, 0.0)),
                 TruncateToInt(ConvertY(CONVERT_VIEW_TO_MAP, 0.0)));
      break;
    // Each hatch gets 40 frames to swing open before its arm starts to slide, and the upper side
    // follows the lower by 120 frames.
    case 2160: SetPhaseOfPart(FrontPartAt(boss, FORTRESS_LOWER_HATCH), HATCH_HELD_OPEN); break;
    case 2200: SetPhaseOfPart(BackPartAt(boss, FORTRESS_LOWER_ROOT), ARM_SLIDING); break;
    case 2280: SetPhaseOfPart(FrontPartAt(boss, FORTRESS_UPPER_HATCH), HATCH_HELD_OPEN); break;
    case 2320: SetPhaseOfPart(BackPartAt(boss, FORTRESS_UPPER_ROOT), ARM_SLIDING); break;
    default: break;
  }
}

// ---- body parts: core, armour, side blocks ----

constexpr int16_t BODY_CORE = 0, BODY_UPPER_BLOCK = 1, BODY_LOWER_BLOCK = 2;

// Everything starts with hp -1 and hitMode 2. Only the core gets real hit points, and it begins in
// hitMode 0 until UpdateStage7Boss1Body switches it when the fight starts.
void SetUpBody(EnemyPart& part) {
  part.state = 2;
  part.hitMode = 2;
  part.takesDamage = 1;
  part.counterA = 0;
  part.counterB = 32;
  part.hp = part.maxHp = -1;
  switch (part.frame) {
    case BODY_CORE:
      part.drawMargin = 96;
      SetPartCircle(part, 0, 80, 0, 0);
      part.hp = part.maxHp = CORE_HP;
      SetPartScoreFromHp(part, CORE_HP, 1);
      part.hitMode = 0;
      break;
    case BODY_UPPER_BLOCK:
    case BODY_LOWER_BLOCK: {
      // The two blocks share one set of circles, mirrored up and down by this sign.
      const int16_t sign = part.frame == BODY_UPPER_BLOCK ? -1 : 1;
      part.drawMargin = 192;
      SetPartCircle(part, 0, 145, 59, int16_t(104 * sign));
      SetPartCircle(part, 1, 94, 183, int16_t(58 * sign));
      SetPartCircle(part, 2, 69, -88, int16_t(88 * sign));
      break;
    }
    default:
      part.drawMargin = 112;
      SetPartCircle(part, 0, 92, 0, 0);
      SetPartCircle(part, 1, 86, 96, 0);
      SetPartCircle(part, 2, 78, 112, 0);
      break;
  }
}

// The drill car named by stageLink has drilled 128 frames, or has been knocked away.
bool ArmourDrilledThrough() {
  if (stageLink < 0 || stageLink >= ENEMY_POOL_SIZE) return false;
  const Enemy& car = enemies[stageLink];
  // The slot must be in use. The car sets counterA to 1000 when the hand knocks it up, so the test
  // also holds when drilling was cut short.
  return car.kind >= 0 && car.counterA >= 128;
}

void RunArmour(EnemyPart& part, Enemy& boss) {
  // The break happens once. Phase then climbs from 1 and passes 3 on the third frame after it, so
  // the picture goes only when the explosions already cover it.
  if (part.phase == 0) {
    if (!ArmourDrilledThrough()) return;
    part.phase = 1;
    // RunFortress reads this phase and puts the ring in phase 1 for as long as it lasts.
    boss.phase = FORTRESS_ARMOUR_BROKEN;
    SpawnExplosionHuge(0, 2, part.mapX - 33, part.mapY);
    SpawnExplosionHuge(0, 2, part.mapX + 55, part.mapY);
    return;
  }
  if (part.phase <= 3) ++part.phase;
  if (part.phase > 3) {
    part.frame = -1;
    part.hitRadius[0] = 0;
    part.hitRadius[1] = 0;
    part.hitMode = 0;
  }
}

// After the boss: the core waits for the hand-over, the blocks slide out of
// the view and signal the keeper, the armour goes with the boss. The role is
// the list slot (the armour's picture is gone once it broke).
void RunBodyEnd(EnemyPart& part, Enemy& boss) {
  const bool block = part.listSlot == 4 || part.listSlot == 5;
  const bool core = part.listSlot == FORTRESS_CORE;
  if (part.state == 3) {
    part.state = 4;
    return;
  }
  if (part.state == 4) {
    if (block) {
      // The upper block leaves upward and the lower downward. kindValue holds the speed for the
      // frames in state 5.
      part.kindValue = part.listSlot == 4 ? -3.2 : 3.2;
      part.drawMargin = 80;
      part.state = 5;
    } else if (core) {
      // The core stays in state 4 until the boss itself reaches state 5, then is freed on its next
      // update.
      if (boss.state == 5) part.state = 5;
    } else if (boss.state == 0 || boss.state == 5) {
      part.state = 0;
    }
    return;
  }
  if (!block) {
    part.state = 0;
    return;
  }
  // The slide is done in view coordinates and converted back, so its speed on the screen doesn't
  // depend on scrolling.
  part.viewY += part.kindValue;
  MapFromView(part);
  if (part.viewY >= part.drawMargin + 192 || part.viewY <= -(part.drawMargin + 192)) {
    part.state = 0;
    // This value in the boss's counterA is the signal that a block is out of sight. Either block
    // sets it.
    boss.counterA = 1000;
  }
}

// ---- arms ----

struct ArmTargets {
  double root, linkBase, linkScale;  // link target = (i x scale + base) x unit
  double unit;
  double step;
};

// The target and turn of a link (or root, i 0) of the upper (-1) or lower (+1) arm in a phase.
bool ArmTarget(int16_t phase, int32_t side, int32_t i, bool root, double& target, double& step) {
  // The arms mirror each other about 512, so an upper and a lower target add up to 1024. Link 2
  // curled gives 19 x 32 = 608 above and 13 x 32 = 416 below. Swung out it gives 320 and 704.
  const bool upper = side < 0;
  double outTarget = upper ? (i + 17) * 32.0 : (15 - i) * 32.0;  // curled along the block
  double inTarget = upper ? (7 - i) * 64.0 : (i + 9) * 64.0;     // swung out
  // These are the same values the formulas give for i = 0.
  if (root) {
    outTarget = upper ? 544 : 480;
    inTarget = upper ? 448 : 576;
  }
  // Phases not listed, such as the slide, have no target. The caller then leaves the angle alone.
  switch (phase) {
    case 2: target = outTarget; step = 4; return true;
    case 3: target = inTarget; step = upper ? -16 : 16; return true;
    case 4: target = outTarget; step = upper ? 4 : -4; return true;
    case ARM_SWING_OUT: target = inTarget; step = upper ? -5 : 5; return true;
    case ARM_SWING_BACK: target = outTarget; step = upper ? 5 : -5; return true;
    default: return false;
  }
}

void TurnArm(EnemyPart& part, double target, double step) {
  // In phase 2 both arms use a plain step of 4 toward the target. In the later phases the sign of
  // the step carries the direction, opposite for the two arms, so that they swing as mirror
  // images.
  part.angle = part.phase == 2 ? TurnAngleToward(target, part.angle, step) : TurnAngleBy(target, part.angle, step);
}

// Only the root keeps time for its arm. The other links copy its phase, so changing the phase here
// moves the whole arm on.
void RunArmRoot(EnemyPart& part, Enemy& boss) {
  double target = 0, step = 0;
  if (part.phase == ARM_SLIDING) {
    // From offset 48 to -272 at 8 a frame the slide takes 40 frames. The exact comparison below
    // relies on the step ending right on the target.
    part.offsetX = StepToward(part.offsetX, 8, -272);
    if (part.offsetX == -272) {
      part.phase = 2;
      part.counterD = 0;
    }
    return;
  }
  if (!ArmTarget(part.phase, part.counterA, 0, true, target, step)) return;
  TurnArm(part, target, step);
  const bool atTarget = part.angle == target;
  // The unfolding stops here. The count runs from entry, not from reaching the target, and only
  // the upper arm, which starts last, opens the fight after 140 frames. The lower arm just waits
  // for it.
  if (part.phase == 4) {
    ++part.counterD;
    if (part.counterA < 0 && part.counterD > 140 && boss.phase < FORTRESS_FIGHTING) boss.phase = FORTRESS_FIGHTING;
    return;
  }
  // The pause is counted only while the root stands on its target: 32 frames curled, 64 swung out,
  // and 96 at each end of the fighting swing.
  if (atTarget) ++part.counterD;
  const int32_t hold = part.phase == 2 ? 32 : part.phase == 3 ? 64 : 96;
  if (part.counterD < hold) return;
  part.counterD = 0;
  // The opening steps run 2, 3, 4 in order. In the fight the two swings replace each other without
  // end.
  if (part.phase == 2 || part.phase == 3) ++part.phase;
  else part.phase = part.phase == ARM_SWING_OUT ? ARM_SWING_BACK : ARM_SWING_OUT;
}

void RunHand(EnemyPart& part) {
  const EnemyPart* link = part.parentPart;
  if (link != nullptr) part.angle = part.aimAngle = link->angle;
  if (part.phase < ARM_SWING_OUT) {
    // Held at zero until the fight, so the 32-frame wait below is counted from the start of the
    // swinging.
    part.fireCount = 0;
    return;
  }
  if (part.fireCount <= 32 || !CheckPartFireTiming(5, 2, part, 2, 0)) return;
  FirePartShot(STAGE7_BULLET_LONG, 2.4, AlongX(part.mapX, 34, part.aimAngle), AlongY(part.mapY, 34, part.aimAngle),
               part.aimAngle);
  part.recoil = 4.0;
}

void RunClaw(EnemyPart& part) {
  // The claws stay shut at 0 until the fight. They then open 4 units a frame to 128 either way
  // (896 is -128 on the circle), which takes 32 frames, and remain open.
  if (part.phase >= ARM_SWING_OUT) part.auxA = TurnAngleToward(part.frame == 2 ? 896 : 128, part.auxA, 4);
  if (const EnemyPart* hand = part.parentPart) part.angle = WrapAngle(hand->angle + part.auxA);
}

// ---- guns and hatches ----

constexpr int16_t HATCH_UPPER = 0, HATCH_LOWER = 1;

// The two hatches open to angles mirrored about 512. When the boss's script holds one open for an
// arm, it stays so, since no path here leaves that phase.
void RunHatch(EnemyPart& part, const Enemy& boss) {
  const bool upper = part.frame == HATCH_UPPER;
  const double open = upper ? 640 : 384;
  if (part.phase == HATCH_HELD_OPEN) {
    part.angle = TurnAngleToward(open, part.angle, 8);
    return;
  }
  if (boss.phase == FORTRESS_OPENING && scrollSpeed == 0.0) {
    // The else branch below zeroes frameCount while the view scrolls, so these 480 frames are
    // counted from the moment the scrolling has stopped.
    if (part.frameCount > 480 && boss.frameCount < boss.historyA[3] &&
        CheckPartFireTiming(120, 2, part, upper ? 20 : 80, 0) && part.phase == GUN_IDLE) {
      part.phase = GUN_CYCLE;
      part.counterA = 0;
      part.counterC = 0;
      // The extra count shifts where fighter B turns up. The lower hatch's first round launches on
      // counts 2 to 5 and sends it fourth. In its third round, counts 12 to 15, it comes first.
      if (!upper) ++part.counterB;
    }
  } else {
    part.fireCount = 0;
    part.frameCount = 0;
  }
  if (part.phase != GUN_CYCLE) {
    part.angle = TurnAngleToward(0, part.angle, 16);
    return;
  }
  part.angle = TurnAngleToward(open, part.angle, 16);
  // Nothing is launched until the hatch stands exactly at its open angle, and counterA starts to
  // run only then.
  if (part.angle != open) return;
  ++part.counterA;
  if (part.counterA % ScaleCountByDifficulty(2, 6, 0) != 0) return;
  ++part.counterC;
  // Beats 1 to 4 launch a fighter each, beat 5 is empty and beat 6 lets the hatch close.
  if (part.counterC >= 1 && part.counterC <= 4) {
    ++part.counterB;
    const bool fighterB = part.counterB % 7 == (upper ? 0 : 5);
    SpawnEnemy(0, fighterB ? CODE_FIGHTER_B : CODE_FIGHTER_A, 6 - part.counterC, nullptr, 0, 0, 0, part.mapX + 32,
               part.mapY + (upper ? 24 : -24));
  }
  if (part.counterC >= 6) part.phase = GUN_IDLE;
}

void FireFan(const EnemyPart& part) {
  const double x = AlongX(part.mapX, 12, part.aimAngle), y = AlongY(part.mapY, 12, part.aimAngle);
  // Five shots of equal speed at 30-unit steps, about 10.5 degrees apart, spread over 120 units in
  // all.
  for (int spread : {0, -30, 30, -60, 60}) FirePartShot(STAGE7_BULLET_HEAVY_SHOT, 2.8, x, y, part.aimAngle + spread);
}

void FireWedge(const EnemyPart& part) {
  const double x = AlongX(part.mapX, 8, part.aimAngle), y = AlongY(part.mapY, 8, part.aimAngle);
  FirePartShot(STAGE7_BULLET_BIG_SHOT, 2.1, x, y, part.aimAngle);
  const double speeds[] = {1.7, 1.3, 0.9};
  // The pairs stand at 6, 12 and 18 units to each side and get slower outward, 1.7, 1.3 and 0.9.
  // Behind the lead shot at 2.1 the seven shots form an arrowhead.
  for (int k = 0; k < 3; ++k) {
    FirePartShot(STAGE7_BULLET_BIG_SHOT, speeds[k], x, y, part.aimAngle - 6 * (k + 1));
    FirePartShot(STAGE7_BULLET_BIG_SHOT, speeds[k], x, y, part.aimAngle + 6 * (k + 1));
  }
}

void RunFanOrWedgeGun(EnemyPart& part, const Enemy& boss) {
  // Both guns share this routine and differ by cell range, fan 2 to 5 and wedge 6 to 9. The cell
  // must stay in its range, since it also tells them apart.
  const bool fan = part.frame < 6;
  const int32_t closed = fan ? 2 : 6, open = fan ? 5 : 9;
  // The guns work only in boss phases whose number is a multiple of 20, so renumbering those
  // phases changes when they fire.
  const bool active = boss.phase % 20 == 0 && scrollSpeed == 0.0;
  if (part.phase == GUN_IDLE) {
    if (active) {
      part.angle = TurnAngleToward(AimObjectAtPlayer(part), part.angle, 8);
      part.aimAngle = part.angle;
      if (CheckPartFireTiming(fan ? 80 : 60, 2, part, fan ? 20 : 15, 0)) {
        part.phase = GUN_CYCLE;
        part.counterA = 0;
        part.counterB = 0;
      }
    } else {
      // Outside its active phases the gun turns back to its resting angle, 512.
      part.angle = TurnAngleToward(512, part.angle, 8);
      part.aimAngle = part.angle;
    }
  }
  // The angle is no longer changed from here on, so the volley goes where the gun pointed when the
  // cycle began.
  if (part.phase == GUN_CYCLE) {
    part.aimAngle = part.angle;
    if (++part.counterA % 3 == 0 && part.frame < open) ++part.frame;
    if (part.frame < open) return;
    ++part.counterB;
    // Once fully open the gun fires on the fourth frame and stays open until the eighth. Opening
    // from the closed cell takes nine frames before that.
    if (part.counterB == 4) fan ? FireFan(part) : FireWedge(part);
    if (part.counterB >= 8) part.phase = GUN_IDLE;
    return;
  }
  // Closing happens only while idle, one cell every three frames, until the closed cell is
  // reached.
  if (part.frameCount % 3 == 0 && part.frame > closed) --part.frame;
}

}  // namespace

void SetUpFortress(Enemy& boss) {
  boss.hp = boss.maxHp = -1;
  const HitCircle circles[] = {{16, 0, 0}, {10, 31, -13}};
  SetHitCircles(boss, circles);
  SetBox(boss, 16, 16, 16, 16);
  boss.drawMargin = -1.0;
  boss.removeMargin = -1.0;
  boss.phase = FORTRESS_OPENING;
  boss.timeLimit = BOSS_TIME_LIMIT;
  boss.historyA[3] = LAST_LAUNCH_FRAME;
  boss.viewX += 352;
  boss.viewY += 16;
  MapFromView(boss);
  // If any part can't be created the function returns with state not yet 2 and stageLinkB not set.
  if (!CreateParts(boss, ARM_PLACES, int(std::size(ARM_PLACES)), true)) return;
  if (!CreateParts(boss, FRONT_PLACES, int(std::size(FRONT_PLACES)), false)) return;
  boss.subtype = 0;
  boss.angle = 0;
  boss.counterA = boss.counterB = boss.counterC = boss.counterD = 0;
  boss.state = 2;
  // The drill car finds the boss and its hands through this link.
  stageLinkB = boss.slot;
}

void RunFortress(Enemy& boss) {
  SetPhaseOfPart(FrontPartAt(boss, FORTRESS_RING), boss.phase == FORTRESS_ARMOUR_BROKEN ? 1 : 0);
  const EnemyPart* core = FrontPartAt(boss, FORTRESS_CORE);
  // The core's life is the boss's life: a missing or ending core moves the boss to state 3 before
  // the clock or the script can act.
  if (core == nullptr || core->state >= 3) {
    boss.state = 3;
    return;
  }
  // The opening costs no time, as the clock runs only from the fighting phase on.
  if (boss.timeLimit > 0 && boss.phase >= FORTRESS_FIGHTING) --boss.timeLimit;
  if (boss.timeLimit <= 0 && boss.phase < FORTRESS_TIMED_OUT) boss.phase = FORTRESS_TIMED_OUT;
  ViewFromMap(boss);
  // The scroll is braked by 0.05 a frame down to exactly 0. The hatches and guns compare with 0.0
  // and stay quiet until then.
  if (boss.viewX <= 313) scrollSpeed = StepToward(scrollSpeed, 0.05, 0.0);
  if (boss.phase == FORTRESS_TIMED_OUT) {
    boss.state = 4;
    // The count restarts so that state 4 is timed from zero.
    boss.frameCount = 0;
    return;
  }
  if (boss.phase < FORTRESS_FIGHTING) RunOpening(boss);
  AddBossGauge(core->hp, core->maxHp);
}

void UpdateStage7Boss1Body(EnemyPart& part) {
  if (part.state == 1) SetUpBody(part);
  Enemy& boss = *part.owner;
  // This must come before the attachment below, which would otherwise pull a block sliding out of
  // the view back to the boss each frame.
  if (part.state >= 3) {
    RunBodyEnd(part, boss);
    return;
  }
  if (part.state != 2) return;
  AttachPartToOwner(part);
  // From here on the core's hitMode changes from 0 to 2. The test goes by list slot, like the
  // armour's below.
  if (part.listSlot == FORTRESS_CORE && boss.phase >= FORTRESS_FIGHTING) part.hitMode = 2;
  if (part.listSlot == FORTRESS_ARMOUR) RunArmour(part, boss);
}

void UpdateStage7Boss1Arm(EnemyPart& part) {
  Enemy& boss = *part.owner;
  if (part.state == 1) {
    part.hp = part.maxHp = -1;
    part.drawMargin = 64;
    part.state = 2;
    part.hitMode = 2;
    part.takesDamage = 1;
    SetPartCircle(part, 0, 25, 0, 0);
    // Slots 0 to 7 are the upper arm (-1) and 8 to 15 the lower (1). ArmTarget takes this as its
    // side.
    part.counterA = part.listSlot < 8 ? -1 : 1;
    // This is the place along the arm counted from the root, so slot 11 is link 3 of the lower
    // arm. Hand and claws share 5.
    part.counterB = part.listSlot % 8;
    if (part.counterB > 5) part.counterB = 5;
    part.auxA = 0;
  }
  if (part.state == 3) {
    SpawnExplosionSmall(0, 2, part.mapX, part.mapY);
    part.state = 5;
    return;
  }
  if (part.state == 5) {
    part.state = 0;
    return;
  }
  if (part.state != 2) return;
  const bool root = part.parentPart == nullptr;
  if (root) AttachPartToOwner(part);
  else AttachPartToParentPart(part);
  // Each arm is taken out of the opening wherever it stands. Once it is in phase 10 or 11 the test
  // fails, so the swing isn't restarted.
  if (boss.phase >= FORTRESS_FIGHTING && part.phase < ARM_SWING_OUT) {
    part.phase = ARM_SWING_OUT;
    part.counterD = 0;
  }
  if (root) {
    RunArmRoot(part, boss);
    return;
  }
  part.phase = part.parentPart->phase;  // the wave runs down the arm
  // Hand and claws take their angles from the part they hang on, so only the plain links go on to
  // ArmTarget.
  if (part.frame == 1) {
    RunHand(part);
    return;
  }
  if (part.frame >= 2) {
    RunClaw(part);
    return;
  }
  double target = 0, step = 0;
  if (ArmTarget(part.phase, part.counterA, part.counterB, false, target, step)) TurnArm(part, target, step);
}

void UpdateStage7Boss1Gun(EnemyPart& part) {
  Enemy& boss = *part.owner;
  if (part.state == 1) {
    part.state = 2;
    part.drawMargin = 32;
    part.counterA = part.counterB = 0;
    // Hatches have hitMode 2, no hit points of their own and a circle offset to opposite sides.
    // The guns stay in hitMode 0.
    if (part.frame <= HATCH_LOWER) {
      part.drawMargin = 64;
      part.hitMode = 2;
      part.takesDamage = 1;
      part.hp = part.maxHp = -1;
      SetPartCircle(part, 0, 23, -12, part.frame == HATCH_UPPER ? 22 : -22);
    } else {
      part.hitMode = 0;
    }
  }
  if (part.state == 3) {
    SpawnExplosionSmall(0, 2, part.mapX, part.mapY);
    part.state = 0;
    return;
  }
  if (part.state != 2) return;
  // Done before the routines run, because fighters and shots start from the part's map position.
  AttachPartToParentPart(part);
  if (part.frame <= HATCH_LOWER) RunHatch(part, boss);
  else RunFanOrWedgeGun(part, boss);
}
