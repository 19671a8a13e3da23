// The stage 4 boss: a body in view coordinates with two spiked limbs, a core
// that charges orbs and two cannon arms. It descends, chases a point at the
// right of the view level with the target, dashes out of the view and back,
// and after its time limit turns and sinks away.
#include <cmath>
#include <vector>

#include "core/balance.h"
#include "core/camera.h"
#include "core/effects.h"
#include "core/explosions.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/services.h"
#include "core/sound.h"
#include "core/spawn.h"
#include "enemies/enemy_routines.h"
#include "enemies/kinds_rules.h"
#include "stages/boss_pattern.h"
#include "stages/stage4/stage4.h"

namespace {

constexpr int32_t BOSS_HP = 5500;
// The body's sub-type counts from 0 (shut) to this value (open), and the body has hp only once it
// gets there.
constexpr int16_t OPEN = 3;

// One piece to attach. A parent is looked up by slot in the same list, back or front, as the piece
// itself, so its row must come before the rows of its children.
struct PieceRow {
  bool back;
  int16_t slot, kind;
  int parentSlot;  // -1 none (the body)
  double x, y;
  int32_t angle;
  int16_t frame;
};

// The limb of one side: root, five links, end, then two spikes on each of
// the root and links.
void AddLimb(std::vector<PieceRow>& rows, int16_t root, int16_t frame, int16_t endFrame, double rootY,
             int32_t rootAngle, int32_t linkAngle, double spikeY, int32_t spikeAngle, bool farSpikeFirst) {
  rows.push_back({true, root, STAGE4_PART_BOSS_LIMB, -1, 6, rootY, rootAngle, frame});
  for (int i = 1; i <= 5; ++i)
    rows.push_back({true, int16_t(root + 3 * i), STAGE4_PART_BOSS_LIMB, root + 3 * (i - 1), 93, 0, linkAngle, frame});
  // With root 2 the links take slots 5, 8, 11, 14 and 17, the end 18 and the spikes the gaps from
  // 0 to 16. Root 21 fills 19 to 37 in the same way, and the arms take 38 to 47, so no back slot
  // is used twice.
  rows.push_back({true, int16_t(root + 16), STAGE4_PART_BOSS_LIMB, root + 15, 93, 0, linkAngle, endFrame});
  for (int i = 0; i <= 5; ++i) {
    int16_t p = int16_t(root + 3 * i);
    // Frame 0 makes the spike a gun in the limb routine, so each one also fires.
    rows.push_back({true, int16_t(p - 2), STAGE4_PART_BOSS_LIMB, p, farSpikeFirst ? 73.0 : 25.0, spikeY, spikeAngle, 0});
    rows.push_back({true, int16_t(p - 1), STAGE4_PART_BOSS_LIMB, p, farSpikeFirst ? 25.0 : 73.0, spikeY, spikeAngle, 0});
  }
}

void AddCannonArm(std::vector<PieceRow>& rows, int16_t root, int16_t frame, double rootY, int32_t rootAngle,
                  int32_t linkAngle) {
  rows.push_back({true, root, STAGE4_PART_BOSS_CANNON_ARM, -1, 76, rootY, rootAngle, frame});
  for (int i = 1; i <= 3; ++i)
    rows.push_back({true, int16_t(root + i), STAGE4_PART_BOSS_CANNON_ARM, root + i - 1, 50, 0, linkAngle, frame});
  rows.push_back({true, int16_t(root + 4), STAGE4_PART_BOSS_CANNON_ARM, root + 3, 50, 0, linkAngle, 2});
}

const std::vector<PieceRow>& BossPieces() {
  // Built on the first call and reused by later ones.
  static const std::vector<PieceRow> rows = [] {
    std::vector<PieceRow> r;
    AddLimb(r, 2, 1, 3, -61, 704, 8, 18, 256, true);
    AddLimb(r, 21, 2, 4, 61, 320, 1016, -18, 768, false);
    AddCannonArm(r, 38, 0, -51, 832, 984);
    AddCannonArm(r, 43, 1, 51, 192, 40);
    // The core goes in before the nose gun because the gun hangs from front slot 1.
    r.push_back({false, 1, STAGE4_PART_BOSS_LIMB, -1, 0, 0, 0, 5});
    r.push_back({false, 0, STAGE4_PART_BOSS_LIMB, 1, 36, 0, 0, 0});
    return r;
  }();
  return rows;
}

// A part that cannot be created ends the body (the other creations still
// run); a piece whose parent is missing is not created at all.
void BuildBoss(Enemy& e) {
  for (const PieceRow& row : BossPieces()) {
    EnemyPart* parent = nullptr;
    if (row.parentSlot >= 0) {
      parent = row.back ? BackPartAt(e, row.parentSlot) : FrontPartAt(e, row.parentSlot);
      if (parent == nullptr) {
        e.state = 0;
        continue;
      }
    }
    if (row.back) AttachBackPart(row.slot, row.kind, e, row.x, row.y, row.angle, parent, row.frame);
    else AttachFrontPart(row.slot, row.kind, e, row.x, row.y, row.angle, parent, row.frame);
  }
}

void SetUpBoss(Enemy& e) {
  e.drawMargin = 128.0;
  e.removeMargin = -1.0;
  SetEnemyHp(e, BOSS_HP);
  // Follows SetEnemyHp so that maxHp survives; Fight copies it back into hp when the body has
  // opened.
  e.hp = -1;  // shut
  SetHitCircles(e, {{31, 80, 0}});
  SetBox(e, 64, 64, 64, 64);
  e.speed = 6.4;
  e.heading = 256.0;
  e.angle = 256;
  e.subtype = 0;
  e.viewX = 0;
  e.viewY = -502;
  MapFromView(e);
  // Must come before BuildBoss, which reports a failure by setting the state to 0. Set afterwards,
  // it would hide that.
  e.state = 2;
  BuildBoss(e);
  if (e.state == 0) {
    AbandonBossSetUp(e, true);  // the stage still clears without it
    return;
  }
  e.phase = BOSS_ENTERING;
  JoinBossGroup(e);
  e.timeLimit = BOSS_TIME_LIMIT;
  e.historyA[0] = 0;
}

int32_t S(int32_t n) { return ScaleCountByDifficulty(2, n, 1); }

void TurnBody(Enemy& e, double target, double step) {
  e.angle = WrapAngleShort(TruncateToInt(TurnAngleToward(target, e.angle, step)));
}

// A chase toward the goal point: phase 0 faces left and may end in a dash,
// phase 1 faces the target.
void Chase(Enemy& e, int16_t goalDirection, int16_t aim) {
  const bool left = e.phase == BOSS_CHASE_LEFT;
  e.heading = TurnAngleToward(goalDirection, e.heading, 8);
  // The better the heading fits, the higher the speed aimed for: 1.5 when it matches, 0.75 a
  // quarter turn off and 0 when it points the opposite way. The boss therefore slows down to turn
  // round.
  e.speed = StepToward(e.speed, 0.8, (512 - std::fabs(SubtractAngles(e.heading, goalDirection))) * 1.5 / 512);
  // These fields hold the goal point here. Fight works out goalDirection before calling Chase, so
  // a new point takes effect on the next update.
  e.platformPrevX = 352;
  e.platformPrevY = GetTargetViewY();
  TurnBody(e, left ? 512 : aim, 1);
  const int32_t cap = left ? 558 : 578;
  // A charge begins. counterA stands still until counterB is back at 0, and the cap then leaves 23
  // more counts before the chase can end, 558 to 581 or 578 to 601.
  if (CheckEnemyFireTiming(200, e, 2, 20) == 1) {
    e.counterB = 1;
    if (e.counterA > cap) e.counterA = cap;
  }
  if (e.counterB == 0) ++e.counterA;
  if (e.counterA > (left ? 580 : 600)) {
    e.counterA = 0;
    int r = GameRand() % 2;
    e.phase = left ? (r == 0 ? BOSS_WIND_UP : BOSS_CHASE_TARGET) : (r == 0 ? BOSS_WIND_UP : BOSS_CHASE_LEFT);
    if (e.timeLimit == 0) {
      e.phase = BOSS_STOPPING;
    } else {
      // counterD counts changes from one chase to the other, and a dash in between does not clear
      // it. The second change is replaced by a wind-up, so chases cannot alternate without end.
      if (e.phase < BOSS_WIND_UP && ++e.counterD == 2) {
        e.counterD = 0;
        e.phase = BOSS_WIND_UP;
      }
      // The first chase to the left is made to end in a wind-up, whatever was drawn.
      if (left && e.historyA[0] == 0) {
        e.historyA[0] = 1;
        e.phase = BOSS_WIND_UP;
      }
    }
  }
  // 1 keeps the guns and cannon heads from attacking near both ends of a chase. Facing left they
  // are free while counterA is 40 to 540.
  e.counterC = e.counterA < 40 || e.counterA > (left ? 540 : 560) ? 1 : 0;
}

// Brakes to a standstill, then picks the dash away from the half the boss is in: viewY 100 dashes
// up, viewY -100 or 0 dashes down.
void WindUp(Enemy& e) {
  --e.fireCount;
  e.speed = StepToward(e.speed, 0.8, 0.0);
  if (e.speed != 0) return;
  e.platformPrevX = e.viewX;
  // Starts the dash clock, which sets the turn step of both the body and the first limb.
  e.counterA = 1;
  e.speed = 4 + 0.75 * difficulty;
  if (e.viewY > 0) {
    e.platformPrevY = -384;
    e.heading = 768;
    e.phase = BOSS_DASH_UP;
  } else {
    e.platformPrevY = 384;
    e.heading = 256;
    e.phase = BOSS_DASH_DOWN;
  }
  RequestSound(1, STAGE4_SOUND_BOSS_ARM);
}

void Dash(Enemy& e) {
  const bool up = e.phase == BOSS_DASH_UP;
  --e.fireCount;
  ++e.counterA;
  double step;
  if (up) step = e.counterA >= S(24) ? 4 : e.counterA >= S(19) ? 3 : e.counterA >= S(14) ? 2 : 1;
  else step = e.counterA >= S(24) ? 3 : e.counterA >= S(16) ? 2 : 1;
  const int16_t pose = up ? 640 : 384;
  TurnBody(e, pose, step);
  if (up ? e.viewY <= -384 : e.viewY >= 384) e.speed = StepToward(e.speed, 1.6, 0.0);
  // Both conditions are needed: the body may stop before its turn is complete. The next chase is
  // then drawn at random, phase 0 or 1.
  if (e.speed == 0 && e.angle == pose) {
    e.counterA = 0;
    e.phase = int16_t(GameRand() % 2);
  }
}

void Fight(Enemy& e) {
  // Taken before the phases below can set hp to -1 or to maxHp, so the gauge is given the values
  // this update started with.
  const int32_t startHp = e.hp, startMaxHp = e.maxHp;
  if (e.timeLimit > 0) --e.timeLimit;
  else if ((e.phase == BOSS_CHASE_LEFT || e.phase == BOSS_CHASE_TARGET) && e.counterB == 0) e.phase = BOSS_STOPPING;
  int h = WrapAngleShort(TruncateToInt(e.heading));
  e.velX = e.speed * cosTable[h];
  e.velY = e.speed * sinTable[h];
  e.viewX += e.velX;
  e.viewY += e.velY;
  MapFromView(e);
  const int16_t aim = AimAtPlayer(e.mapX, e.mapY);
  const int16_t goalDirection = ComputeAngle(e.viewX, e.viewY, e.platformPrevX, e.platformPrevY);
  if (e.phase >= BOSS_STOPPING) {
    e.hp = -1;
    if (e.frameCount % 4 == 0 && e.subtype > 0) --e.subtype;
  } else if (e.phase >= BOSS_BRAKING && e.frameCount % 4 == 0 && e.subtype < OPEN) {
    if (++e.subtype == OPEN) e.hp = e.maxHp;
  }
  switch (e.phase) {
    case BOSS_ENTERING:
      // From -502 at 6.4 an update the line is passed on the 49th move, at about -188. Braking by
      // 0.4 takes 16 more and stops near -134.
      if (e.viewY > -192) e.phase = BOSS_BRAKING;
      break;
    case BOSS_BRAKING:
      e.speed = StepToward(e.speed, 0.4, 0.0);
      if (e.speed == 0) {
        // The first chase needs a goal already in place, because its direction is worked out
        // before Chase writes one.
        e.platformPrevX = 352;
        e.platformPrevY = 0;
        e.phase = BOSS_CHASE_LEFT;
      }
      break;
    case BOSS_CHASE_LEFT:
    case BOSS_CHASE_TARGET: Chase(e, goalDirection, aim); break;
    case BOSS_WIND_UP: WindUp(e); break;
    case BOSS_DASH_UP:
    case BOSS_DASH_DOWN: Dash(e); break;
    case BOSS_STOPPING:
      TurnBody(e, 512, 1);
      e.speed = StepToward(e.speed, 1.6, 0.0);
      if (e.speed == 0 && e.angle == 512) {
        e.heading = 512.0;
        e.phase = BOSS_LEAVING;
        RequestSound(1, STAGE4_SOUND_BOSS_ARM);
      }
      break;
    case BOSS_LEAVING:
      // The heading swings from 512 to 256 by 6 an update, about 43 updates, while the speed
      // climbs to 8 in 20. The path curves from left to straight down.
      e.speed = StepToward(e.speed, 0.4, 8.0);
      if (FreeEnemyIfAllOffView(e)) {
        MarkBossFinished();
        // Leaves at once, so the freed enemy is neither turned nor added to the gauge.
        return;
      }
      e.heading = TurnAngleToward(256, e.heading, 6);
      e.angle = WrapAngleShort(TruncateToInt(e.heading));
      break;
    default: break;
  }
  // Runs after Chase, so a charge set to 1 there is already 2 when this update ends. ChargeOrb
  // acts on that 2.
  if (e.counterB > 0) ++e.counterB;
  if (e.state == 2) AddBossGauge(startHp, startMaxHp);
}

void Sink(Enemy& e) {
  // The wreck's own speed fades into the scroll's, so it ends up drifting left along with the
  // scenery.
  e.velX = StepToward(e.velX, 0.1, -scrollSpeed);
  e.velY = 0;
  if (e.viewX > -512) MoveAndCollide(-1, 1, e, 1);
  if (e.frameCount > 64) {
    SpawnExplosionHuge(1, 1, e.mapX, e.mapY);
    SpawnBossDeathBurst(e.mapX, e.mapY, BOSS_DEATH_POINTS);
    e.state = 0;
    return;
  }
  if (e.frameCount % 4 != 2) return;
  for (int puff = 0; puff < 2; ++puff) {
    // Two statements fix the order of the random draws; inside one argument list C++ would leave
    // it open. Each offset lies between -60 and 60.
    int dy = GameRand() % 121 - 60;
    int dx = GameRand() % 121 - 60;
    SpawnExplosionTiny(1, e.mapX + dx, e.mapY + dy);
  }
}

}  // namespace

void UpdateStage4Boss(Enemy& e) {
  switch (e.state) {
    case 1: SetUpBoss(e); break;
    case 2: Fight(e); break;
    case 3: StartBossWreck(e); break;
    case 5: Sink(e); break;
    default: break;
  }
}
