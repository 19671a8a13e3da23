// The extending arm: a root on a floor or a ceiling, six segments and a gun
// head that shoot out of the terrain, fold toward the target's side, fire
// one fan of brake-then-home shots and pull back.
#include <cstdlib>
#include <initializer_list>

#include "core/balance.h"
#include "core/explosions.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/services.h"
#include "core/spawn.h"
#include "enemies/enemy_routines.h"
#include "enemies/kinds_rules.h"
#include "enemies/part_routines.h"
#include "stages/stage4/stage4.h"

namespace {

constexpr int16_t CEILING_ANGLE = 256;
constexpr double RETRACTED_OFFSET = 330.0;
constexpr double SLIDE_STEP = 8.0;
constexpr int SEGMENTS = 6;
constexpr double LINK_LENGTH = 48.0;
constexpr int32_t HEAD_HP = 1200;

// Root phases.
constexpr int16_t WAITING = 0;
constexpr int16_t EXTENDING = 1;
constexpr int16_t HOLDING = 2;
constexpr int16_t RETRACTING = 3;

bool IsFolding(const Enemy& root) { return root.phase == EXTENDING || root.phase == HOLDING; }

// Out of the terrain: above the base line for a floor arm, below it for a ceiling arm.
bool IsPastBaseLine(const EnemyPart& part) {
  return part.owner->angle == CEILING_ANGLE ? part.mapY > part.auxA : part.mapY < part.auxA;
}

// Builds the chain; a link the pool cannot supply ends the arm at once.
bool BuildArm(Enemy& root) {
  EnemyPart* parent = nullptr;
  for (int slot = 0; slot <= SEGMENTS; ++slot) {
    int16_t kind = slot < SEGMENTS ? STAGE4_PART_ARM_SEGMENT : STAGE4_PART_ARM_HEAD;
    double offset = slot == 0 ? 0.0 : LINK_LENGTH;
    int32_t index = AttachFrontPart(int16_t(slot), kind, root, offset, 0, root.angle, parent, 0);
    parent = PartOfIndex(index);
    if (parent == nullptr) {
      root.state = 0;
      return false;
    }
  }
  return true;
}

void SetUpRoot(Enemy& e) {
  e.velX = e.velY = 0;
  e.drawMargin = 0;
  e.removeMargin = -1;
  SetHitCircles(e, {{17, 12, 0}, {18, 34, 0}});
  e.hp = e.maxHp = -1;
  e.hitMode = 2;
  e.subtype = -1;  // the root itself is not drawn
  e.viewX += 16;
  MapFromView(e);
  if (!BuildArm(e)) return;
  e.auxA = e.angle == CEILING_ANGLE ? -RETRACTED_OFFSET : RETRACTED_OFFSET;
  e.auxB = e.auxA;
  e.auxC = e.mapY;
  e.fireCount = ScaleCountByDifficulty(1, 96, 0) / 2;
  e.state = 2;
}

void StepRoot(Enemy& e) {
  e.mapY = e.auxC + e.auxB;
  ViewFromMap(e);
  switch (e.phase) {
    case WAITING:
      if (e.fireCount >= ScaleCountByDifficulty(2, 96, 1)) {
        e.phase = EXTENDING;
        e.fireCount = 0;
        e.counterA = GetTargetMapX() < e.mapX ? -1 : 1;
      }
      break;
    case EXTENDING:
      e.auxB = StepToward(e.auxB, SLIDE_STEP, 0.0);
      if (e.auxB == 0) {
        e.phase = HOLDING;
        e.counterB = 0;
        e.fireCount = 0;
      }
      break;
    case HOLDING:
      if (e.fireCount == ScaleCountByDifficulty(1, 16, 0)) e.counterB = 1;
      if (e.fireCount >= ScaleCountByDifficulty(1, 48, 0)) {
        e.phase = RETRACTING;
        e.fireCount = 0;
      }
      break;
    default:
      e.auxB = StepToward(e.auxB, SLIDE_STEP, e.auxA);
      if (e.auxB == e.auxA) {
        e.phase = WAITING;
        e.fireCount = 0;
      }
      break;
  }
  // Only the left edge of the view removes it.
  if (e.viewX < -384.0) FreeEnemyIfAllOffView(e);
}

// The zigzag the segments fold into, by slot, for a floor or ceiling arm and
// the target's side; -1 keeps the segment's angle.
int32_t FoldAngle(int slot, bool ceiling, bool right) {
  static constexpr int32_t FOLDS[SEGMENTS][4] = {
      {832, 704, 192, 320}, {-1, -1, -1, -1}, {576, 960, 448, 64},
      {640, 896, 384, 128}, {-1, -1, -1, -1}, {960, 576, 64, 448},
  };
  if (slot < 0 || slot >= SEGMENTS) return -1;
  return FOLDS[slot][(ceiling ? 2 : 0) + (right ? 0 : 1)];
}

void AttachArmPiece(EnemyPart& part) {
  if (part.parentPart == nullptr) AttachPartToOwner(part);
  else AttachPartToParentPart(part);
}

void SetUpArmPiece(EnemyPart& part, int32_t hp, std::initializer_list<PartCircle> circles) {
  part.state = 2;
  part.drawMargin = 48;
  SetPartCircles(part, circles);
  part.hp = part.maxHp = hp;
  part.score = 0;
  part.hitMode = 2;
  part.takesDamage = 1;
  part.auxA = part.owner->auxC;
}

void FireFan(EnemyPart& head) {
  double x = RotateOffsetX(head.mapX, 12, 0, head.angle);
  double y = RotateOffsetY(head.mapY, 12, 0, head.angle);
  for (int spread : {-128, 128, -64, 64, 0}) {
    FireStage4Shot(STAGE4_BULLET_BRAKE_HOMING_SHOT, 2.4, 0, x, y, WrapAngle(head.angle + spread), 16.0);
  }
}

void StepHead(EnemyPart& head) {
  Enemy& root = *head.owner;
  AttachPartToParentPart(head);
  head.hitMode = root.phase == WAITING ? 0 : 2;
  if (!IsFolding(root)) {
    head.angle = TurnAngleToward(root.angle, head.angle, 8);
    return;
  }
  if (IsPastBaseLine(head)) head.angle = TurnAngleToward(root.counterA == -1 ? 512 : 0, head.angle, 12);
  if (root.counterB == 1) {
    root.counterB = 0;
    head.counterA = 1;
    head.counterB = 0;
  }
  if (head.counterA <= 0) {
    ++head.counterB;
    if (head.frame > 0 && head.counterB % 3 == 0) --head.frame;
    return;
  }
  ++head.counterA;
  if (head.frame < 3) {
    if (head.counterA % 3 == 0) ++head.frame;
    return;
  }
  ++head.counterB;
  if (head.counterB == 8) FireFan(head);
  if (head.counterB >= 12) head.counterA = head.counterB = 0;
}

}  // namespace

void UpdateStage4ExtendingArm(Enemy& e) {
  switch (e.state) {
    case 1: SetUpRoot(e); break;
    case 2: StepRoot(e); break;
    case 3: e.state = 4; break;
    case 4: e.state = 0; break;
    default: break;
  }
}

void UpdateStage4ArmSegment(EnemyPart& part) {
  switch (part.state) {
    case 1: SetUpArmPiece(part, -1, {{17, 12, 0}, {18, 34, 0}}); break;  // over the link's length
    case 2: {
      Enemy& root = *part.owner;
      AttachArmPiece(part);
      if (!IsFolding(root)) {
        part.angle = TurnAngleToward(root.angle, part.angle, 8);
      } else if (IsPastBaseLine(part)) {
        int32_t target = FoldAngle(part.listSlot, root.angle == CEILING_ANGLE, root.counterA == 1);
        if (target >= 0) part.angle = TurnAngleToward(target, part.angle, 12);
      }
      break;
    }
    case 3:
      SpawnExplosionTiny(1, part.mapX, part.mapY);
      part.state = 0;
      break;
    default: break;
  }
}

void UpdateStage4ArmHead(EnemyPart& part) {
  switch (part.state) {
    case 1: SetUpArmPiece(part, HEAD_HP, {{23, 14, 0}}); break;  // about its gun
    case 2: StepHead(part); break;
    case 3:
      SpawnExplosionSmall(1, 1, part.mapX, part.mapY);
      part.state = 0;
      part.owner->state = 3;  // the whole arm ends with its head
      break;
    default: break;
  }
}
