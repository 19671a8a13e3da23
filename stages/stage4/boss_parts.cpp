// The stage 4 boss's pieces: the two spiked limbs, the core with its nose
// gun (kind 30) and the two cannon arms (kind 31). None can be destroyed;
// they stop the player's shots and end with the body.
#include "core/balance.h"
#include "core/effects.h"
#include "core/explosions.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/services.h"
#include "core/spawn.h"
#include "core/view.h"
#include "enemies/bullets.h"
#include "enemies/part_routines.h"
#include "stages/stage4/stage4.h"

namespace {

// Limb frames.
constexpr int32_t GUN = 0;
constexpr int32_t FIRST_LIMB = 1;
constexpr int32_t SECOND_LIMB = 2;
constexpr int32_t FIRST_END = 3;
constexpr int32_t SECOND_END = 4;
constexpr int32_t CORE = 5;

// The angle from the attachment is kept in workAngle as the bend against the parent piece, or
// against the body for a root. The bending routines below change that value.
void SetUpPiece(EnemyPart& p, double drawMargin, std::initializer_list<PartCircle> circles) {
  p.hp = p.maxHp = -1;
  p.hitMode = 2;
  p.takesDamage = 1;
  p.drawMargin = drawMargin;
  p.workAngle = TruncateToShort(p.angle);
  SetPartCircles(p, circles);
  p.state = 2;
}

void SetUpLimbPiece(EnemyPart& p) {
  switch (p.frame) {
    case GUN: SetUpPiece(p, 48, {{15, 0, 0}}); break;
    case FIRST_LIMB: SetUpPiece(p, 48, {{29, 28, -8}, {26, 70, -6}}); break;
    // The second limb is the first mirrored, so only the sign of the sideways offsets differs.
    case SECOND_LIMB: SetUpPiece(p, 48, {{29, 28, 8}, {26, 70, 6}}); break;
    case FIRST_END:
      SetUpPiece(p, 48, {{38, 34, -13}, {33, 83, -19}, {29, 123, -18}, {22, 160, -8}, {13, 194, -4}});
      break;
    case SECOND_END:
      SetUpPiece(p, 48, {{38, 34, 13}, {33, 83, 19}, {29, 123, 18}, {22, 160, 8}, {13, 194, 4}});
      break;
    default:
      SetUpPiece(p, 64, {{39, 52, -27}, {39, 52, 27}, {13, -74, -37}, {13, -74, 37}, {17, -46, -37}, {17, -46, 37},
                         {31, -27, 0}, {57, 5, 0}});
      break;
  }
}

// The first limb's turn step in a dash, by the frames since the dash began.
double DashStep(const Enemy& owner) {
  auto s = [](int32_t n) { return ScaleCountByDifficulty(2, n, 1); };
  return owner.counterA >= s(24) ? 4 : owner.counterA >= s(19) ? 3 : owner.counterA >= s(14) ? 2 : 1;
}

void BendLimb(EnemyPart& p) {
  const Enemy& owner = *p.owner;
  if (p.frame == FIRST_END || p.frame == SECOND_END) {
    // The end copies the bend of the last link, so it continues the curve without a target of its
    // own.
    if (p.parentPart != nullptr) p.workAngle = p.parentPart->workAngle;
    return;
  }
  // A root's target is measured against the body, a link's against the piece before it, so link
  // bends add up. In a dash up the first limb's five links and its end at 16 each turn the tip 96
  // from the root.
  const bool root = p.parentPart == nullptr;
  const bool first = p.frame == FIRST_LIMB;
  int32_t target;
  double step = 1;
  switch (owner.phase) {
    case BOSS_CHASE_LEFT: target = root ? (first ? 768 : 256) : 0; break;
    case BOSS_CHASE_TARGET:
    case BOSS_STOPPING:
    case BOSS_LEAVING: target = root ? (first ? 864 : 160) : 0; break;
    case BOSS_DASH_UP:
      target = first ? (root ? 896 : 16) : (root ? 320 : 1016);
      if (first) step = DashStep(owner);
      break;
    case BOSS_DASH_DOWN:
      target = first ? (root ? 704 : 8) : (root ? 128 : 1008);
      if (first) step = DashStep(owner);
      break;
    // In the remaining phases, the wind-up among them, the limb holds the bend it has.
    default: return;
  }
  TurnBendToward(p, target, step);
}

// counterC is the body's gate: Chase sets it to 1 near the start and end of a chase, so guns stay
// silent and cannon heads shut there.
bool IsChasing(const Enemy& owner) {
  return (owner.phase == BOSS_CHASE_LEFT || owner.phase == BOSS_CHASE_TARGET) && owner.counterC == 0;
}

void FireLongShot(EnemyPart& p) {
  const Enemy& owner = *p.owner;
  if (!IsChasing(owner)) return;
  // Even and odd list slots pass a different timing value, so the guns do not all share one
  // rhythm.
  if (CheckPartFireTiming(30, 2, p, p.listSlot % 2 == 0 ? 25 : 10, 1) == 0) return;
  double x = RotateOffsetX(p.mapX, 20, 0, p.aimAngle);
  double y = RotateOffsetY(p.mapY, 20, 0, p.aimAngle);
  FireStage4Shot(STAGE4_BULLET_LONG_SHOT, 2.5, 2, x, y, p.aimAngle, 32.0);
  p.recoil = 9.0;
}

void ChargeOrb(EnemyPart& core) {
  Enemy& owner = *core.owner;
  core.counterB = owner.counterB;
  // The body's count passes 2 once per charge, so one orb is made for each.
  if (core.counterB != 2) return;
  if (stageCleared == 1) {
    // The count has to go back to 0 when no orb comes. Otherwise the chase timer would stand still
    // and the time limit could not send the boss away. The failed spawn below does the same.
    owner.counterB = 0;
    return;
  }
  EnemyBullet* orb = SpawnEnemyBullet(STAGE4_BULLET_CHARGE_ORB, 1, 0, 0, 0, 0.0, 0.0, 6.0,
                                      WrapAngleShort(TruncateToInt(core.aimAngle)), -1.0);
  if (orb == nullptr) {
    owner.counterB = 0;
    return;
  }
  orb->owner = &core;
  orb->counterB = 0;  // held
  orb->muzzleOffsetX = 128.0;
  orb->muzzleOffsetY = 0.0;
}

void BurstLimbPiece(EnemyPart& p) {
  const bool end = p.frame == FIRST_END || p.frame == SECOND_END;
  static constexpr double LINK_AT[3] = {10, 45, 80};
  static constexpr double END_AT[3] = {20, 90, 150};
  static constexpr int16_t LINK_KIND[3] = {1, 0, 1};
  static constexpr int16_t END_KIND[3] = {0, 0, 1};
  // The effects are spread along the piece, at 10, 45 and 80 for a link or 20, 90 and 150 for the
  // longer end. Off the view they are skipped, but the piece still ends.
  if (!IsOffView(p.mapX, p.mapY, p.drawMargin, -1)) {
    for (int i = 0; i < 3; ++i) {
      double at = end ? END_AT[i] : LINK_AT[i];
      SpawnEffect(end ? END_KIND[i] : LINK_KIND[i], int16_t(GameRand() & 1023), 0, 0,
                  RotateOffsetX(p.mapX, at, 0, p.angle), RotateOffsetY(p.mapY, at, 0, p.angle), 0.0, 1.0);
    }
  }
  p.state = 0;
}

void EndLimbPiece(EnemyPart& p) {
  if (p.frame == GUN) return;  // it goes with its parent piece
  if (p.frame == CORE) {
    if (p.state == 3) {
      // The core is placed one last time and ends on the ninth update after this. Limb pieces
      // instead wait until their restarted frame count passes 60 and then burst.
      p.state = 4;
      p.counterA = 0;
      PlaceChainedPiece(p);
    } else if (++p.counterA > 8) {
      p.state = 0;
    }
    return;
  }
  if (p.state == 3) {
    p.state = 4;
    p.frameCount = 0;
  } else if (p.frameCount > 60) {
    BurstLimbPiece(p);
  }
}

// ---- Cannon arms ----

constexpr int32_t POSE_A = -1;
// Frames 0 and 1 are the joints of the two arms and 2 to 5 the head's opening, so a test against
// HEAD_SHUT tells heads from joints.
constexpr int32_t HEAD_SHUT = 2;
constexpr int32_t HEAD_OPEN = 5;

bool IsDashing(int16_t phase) { return phase >= 2 && phase <= 99 && phase != BOSS_WIND_UP; }

// The arms mirror each other, so each pair of targets adds up to 1024: 832 and 192, 960 and 64,
// 992 and 32, 80 and 944.
int32_t ArmTarget(const EnemyPart& p, bool root) {
  const bool a = p.counterA == POSE_A;
  if (p.frame == 0) return root ? (a ? 832 : 960) : (a ? 992 : 80);
  return root ? (a ? 192 : 64) : (a ? 32 : 944);
}

void SwingArmPiece(EnemyPart& p) {
  const Enemy& owner = *p.owner;
  const EnemyPart* parent = p.parentPart;
  // Only the root decides the pose; it passes down the arm from joint to joint.
  if (parent != nullptr) p.counterA = parent->counterA;
  // The arm keeps its bend through a dash. The wind-up is not counted as one, so the arm can still
  // finish its swing there.
  if (IsDashing(owner.phase)) return;
  if (parent != nullptr) {
    TurnBendToward(p, ArmTarget(p, false), 1);
    return;
  }
  const int32_t target = ArmTarget(p, true);
  if (p.frameCount % 2 == 0) TurnBendToward(p, target, 3);
  if (p.workAngle != target) return;
  // Counts only once the root has reached its target. Pose A waits while an orb is being charged;
  // the other pose waits in the wind-up and from the stopping phase on. After 32 counts the sign
  // flips and the arm swings across.
  if (p.counterA == POSE_A ? owner.counterB == 0 : owner.phase != BOSS_WIND_UP && owner.phase < BOSS_STOPPING) ++p.counterB;
  if (p.counterB >= 32) {
    p.counterA = -p.counterA;
    p.counterB = 0;
  }
}

void FireVolley(EnemyPart& head, int32_t pattern) {
  // The row number is also the number of shots. Pattern 3 fires at -20, +20 and 0 from the head's
  // aim, and pattern 0 returns before reading a row.
  static constexpr int16_t SPREADS[6][5] = {
      {0}, {0}, {-10, 10}, {-20, 20, 0}, {-30, 10, -10, 30}, {-40, 40, -20, 20, 0},
  };
  if (pattern < 1 || pattern > 5) return;
  double x = RotateOffsetX(head.mapX, 21, 0, head.aimAngle);
  double y = RotateOffsetY(head.mapY, 21, 0, head.aimAngle);
  for (int i = 0; i < pattern; ++i) {
    double d = WrapAngleShort(TruncateToInt(head.aimAngle + SPREADS[pattern][i]));
    // The last shot of the widest fan is taken from the low slots first.
    const int16_t highFirst = pattern == 5 && i == 4 ? 0 : 1;
    SpawnEnemyBullet(BULLET_KIND_SMALL_SHOT, highFirst, 0, 0, 0, x, y, 2.0,
                     d, 16.0);
  }
}

void StepHead(EnemyPart& head) {
  const Enemy& owner = *head.owner;
  if (head.frameCount % 3 == 0) {
    if (IsChasing(owner)) {
      if (head.frame < HEAD_OPEN) ++head.frame;
    } else if (head.frame > HEAD_SHUT) {
      --head.frame;
    }
  }
  head.aimAngle = head.angle;
  if (head.parentPart != nullptr) head.workAngle = head.parentPart->workAngle;
  if (head.frame != HEAD_OPEN) {
    // Held at 0 until the head is fully open, so each opening starts with a full wait.
    head.fireCount = 0;
    return;
  }
  // Larger volleys wait longer: pattern 4 waits 20 counts before scaling, pattern 1 waits 5. An
  // exact match is enough because counterC changes only together with a restart from 0.
  if (head.fireCount != ScaleCountByDifficulty(2, 5 * head.counterC, 1)) return;
  head.fireCount = 0;
  // On difficulty 0 the head fires nothing, but the cycle below still advances.
  FireVolley(head, difficulty == 0 ? 0 : head.counterC);
  // Six single shots are followed by one volley of 1 to 5. That volley takes counterD from 6 to 5,
  // which is also the set-up value, so the first round has six singles too.
  if (head.counterD > 0) {
    --head.counterD;
    head.counterC = 1;
  } else {
    head.counterD = 6;
    head.counterC = GameRand() % 5 + 1;
  }
}

}  // namespace

void UpdateStage4BossLimb(EnemyPart& p) {
  switch (p.state) {
    case 1: SetUpLimbPiece(p); break;
    case 2:
      // Placed before acting, so shots leave from this update's position; a bend changed below
      // shows at the next placing.
      PlaceChainedPiece(p);
      if (p.frame == GUN || p.frame == CORE) p.aimAngle = p.angle;
      if (p.frame == GUN) FireLongShot(p);
      else if (p.frame == CORE) ChargeOrb(p);
      else BendLimb(p);
      break;
    case 3:
    case 4: EndLimbPiece(p); break;
    default: break;
  }
}

void UpdateStage4BossCannonArm(EnemyPart& p) {
  switch (p.state) {
    case 1:
      if (p.frame >= HEAD_SHUT) SetUpPiece(p, 48, {{13, 5, 0}});
      else if (p.frame == 0) SetUpPiece(p, 48, {{18, 14, -3}, {14, 39, -2}});
      else SetUpPiece(p, 48, {{18, 14, 3}, {14, 39, 2}});
      p.counterA = POSE_A;
      p.counterB = 0;
      p.counterC = 1;
      p.counterD = 5;
      break;
    case 2:
      PlaceChainedPiece(p);
      if (p.frame >= HEAD_SHUT) StepHead(p);
      else SwingArmPiece(p);
      break;
    case 3:
      if (p.frame >= HEAD_SHUT) SpawnExplosionSmall(1, 0, p.mapX, p.mapY);
      else SpawnEffect(1, int16_t(GameRand() & 1023), 0, 0, p.mapX, p.mapY, 0.0, 1.0);
      p.state = 0;
      break;
    default: break;
  }
}
