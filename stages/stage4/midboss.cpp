// The mid-boss: a machine made only of parts that drops through the view,
// rises, patrols up and down inside the stage's first scroll loop and ends
// that loop when its two weak points are broken or when it leaves.
#include <cmath>

#include "core/camera.h"
#include "core/effects.h"
#include "core/explosions.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/services.h"
#include "core/spawn.h"
#include "core/view.h"
#include "enemies/enemy_routines.h"
#include "enemies/kinds_rules.h"
#include "enemies/part_routines.h"
#include "stages/boss_pattern.h"
#include "stages/stage4/stage4.h"

namespace {

// The machine runs as a small state machine: set-up, patrol, a one-frame break and a fall, with 0
// as its end. Its own hp stays at -1; the health sits in two weak-point parts, whose state the
// patrol reads each frame to decide when the machine breaks. In return the parts read the owner's
// phase, heading and yOffset, so those fields are the link between movement and mounted pieces.
// Leaving the view and hitting the bottom of the fall both release the scroll loop.
constexpr int WEAK_POINT_SLOTS[2] = {3, 4};
constexpr double LINK_LENGTH = 136;

struct ArmChain {
  int16_t kind;
  double x, y;
  int32_t angle;
  int16_t subtypes[3];
};

// Order matters: slots are handed out in sequence, so slot 0 is the first link of the first entry,
// and Patrol takes its bob from that link. The last subtype of each chain is its end piece.
constexpr ArmChain ARM_CHAINS[6] = {
    {STAGE4_PART_MIDBOSS_PINCER, -192, 16, 256, {1, 3, 5}},
    {STAGE4_PART_MIDBOSS_ARM_PLATE, -192, -16, 512, {0, 2, 4}},
    {STAGE4_PART_MIDBOSS_PINCER, -192, -48, 768, {0, 2, 4}},
    {STAGE4_PART_MIDBOSS_PINCER, 192, 16, 256, {6, 8, 10}},
    {STAGE4_PART_MIDBOSS_ARM_PLATE, 192, -16, 0, {1, 3, 5}},
    {STAGE4_PART_MIDBOSS_PINCER, 192, -48, 768, {7, 9, 11}},
};

struct FrontPiece {
  int16_t slot, kind, subtype;
  int parentSlot;  // -1 the owner
  double x, y;
  int32_t angle;
};

constexpr int BODY_SLOT = 5;
constexpr int LAUNCHER_SLOT = 2;
// A parent must stand above its children, because BuildBody looks it up by slot at once. The body
// therefore leads, and slot 2 comes before slots 0 and 1 that hang on it.
constexpr FrontPiece FRONT_PIECES[] = {
    {5, STAGE4_PART_MIDBOSS_BODY, 0, -1, 0, 0, 512},
    {3, STAGE4_PART_MIDBOSS_WEAK_POINT, 0, BODY_SLOT, -128, -85, 608},
    {4, STAGE4_PART_MIDBOSS_WEAK_POINT, 0, BODY_SLOT, 128, -85, 928},
    {2, STAGE4_PART_MIDBOSS_BODY, 1, BODY_SLOT, 0, -144, 0},
    {0, STAGE4_PART_MIDBOSS_BODY, 2, LAUNCHER_SLOT, -48, -33, 0},
    {1, STAGE4_PART_MIDBOSS_BODY, 3, LAUNCHER_SLOT, 48, -33, 0},
    {6, STAGE4_PART_MIDBOSS_BODY, 4, BODY_SLOT, -96, 216, 0},
    {7, STAGE4_PART_MIDBOSS_BODY, 4, BODY_SLOT, 96, 216, 0},
    {8, STAGE4_PART_MIDBOSS_BODY, 8, BODY_SLOT, -74, -104, 576},
    {9, STAGE4_PART_MIDBOSS_BODY, 8, BODY_SLOT, 74, -104, 960},
    {10, STAGE4_PART_MIDBOSS_BODY, 8, BODY_SLOT, -112, -56, 512},
    {11, STAGE4_PART_MIDBOSS_BODY, 8, BODY_SLOT, 112, -56, 0},
    {12, STAGE4_PART_MIDBOSS_BODY, 8, BODY_SLOT, -98, 3, 448},
    {13, STAGE4_PART_MIDBOSS_BODY, 8, BODY_SLOT, 98, 3, 64},
    {14, STAGE4_PART_MIDBOSS_BODY, 12, BODY_SLOT, 0, -32, 768},
};

// The arm chains in the back list: on EASY only the four pincer chains.
bool BuildArms(Enemy& e) {
  int16_t slot = 0;
  for (const ArmChain& chain : ARM_CHAINS) {
    if (difficulty == 0 && chain.kind == STAGE4_PART_MIDBOSS_ARM_PLATE) continue;
    EnemyPart* parent = nullptr;
    for (int link = 0; link < 3; ++link) {
      double x = link == 0 ? chain.x : LINK_LENGTH;
      double y = link == 0 ? chain.y : 0.0;
      // The link just made becomes the parent of the next one, so a failed creation has to stop
      // the chain here; a null parent would hang the next link on the owner.
      parent = PartOfIndex(AttachBackPart(slot++, chain.kind, e, x, y, chain.angle, parent, chain.subtypes[link]));
      if (parent == nullptr) return false;
    }
  }
  return true;
}

bool BuildBody(Enemy& e) {
  for (const FrontPiece& piece : FRONT_PIECES) {
    EnemyPart* parent = piece.parentSlot < 0 ? nullptr : FrontPartAt(e, piece.parentSlot);
    if (piece.parentSlot >= 0 && parent == nullptr) return false;
    if (AttachFrontPart(piece.slot, piece.kind, e, piece.x, piece.y, piece.angle, parent, piece.subtype) < 0)
      return false;
  }
  return true;
}

void SetUpMidBoss(Enemy& e) {
  e.hp = e.maxHp = -1;
  e.drawMargin = 0;
  e.removeMargin = -1;
  SetHitCircles(e, {{12, 18, -36}, {12, 18, 36}, {35, 7, 0}});
  SetBox(e, 16, 16, 16, 16);
  e.speed = 4.4;
  e.heading = HEADING_DOWN;
  e.subtype = -1;
  e.angle = 0;
  e.viewX += 16;
  e.viewY = -692;
  MapFromView(e);
  if (!BuildArms(e) || !BuildBody(e)) {
    e.state = 0;  // a part the pool could not supply: no mid-boss at all
    return;
  }
  // auxA holds the x that movement alone produces. Patrol rebuilds mapX as auxA + auxB each frame,
  // so a displacement in auxB never adds up over time.
  e.auxA = e.mapX;
  e.auxB = 0;
  e.phase = MIDBOSS_DROPPING;
  e.counterA = e.counterB = e.counterC = e.counterD = 0;
  e.timeLimit = BOSS_TIME_LIMIT;
  e.state = 2;
}

bool BothWeakPointsBroken(const Enemy& e) {
  for (int slot : WEAK_POINT_SLOTS) {
    const EnemyPart* p = FrontPartAt(e, slot);
    // A weak point still in set-up (state 1) counts as whole, while a slot without a part counts
    // as broken.
    if (p != nullptr && p->state < 3) return false;
  }
  return true;
}

void FillGaugeFromWeakPoints(const Enemy& e) {
  int32_t hp = 0, maxHp = 0;
  for (int slot : WEAK_POINT_SLOTS) {
    if (const EnemyPart* p = FrontPartAt(e, slot)) {
      // A closed weak point holds hp -1 but its full maxHp, so two closed ones give -2 of 4400 and
      // two freshly opened ones 4400 of 4400.
      hp += p->hp;
      maxHp += p->maxHp;
    }
  }
  AddBossGauge(hp, maxHp);
}

void Patrol(Enemy& e) {
  if (BothWeakPointsBroken(e)) {
    e.state = 3;
    return;
  }
  if (const EnemyPart* first = BackPartAt(e, 0))
    e.yOffset = int16_t(TruncateToInt(std::fabs(16.0 * cosTable[WrapAngleShort(first->workAngle)])));
  if (e.timeLimit > 0) --e.timeLimit;
  // The comparison works because MIDBOSS_LEAVING (100) is above the other phases. The heading is
  // kept, so the machine leaves the way it was last going.
  if (e.timeLimit == 0 && e.phase < MIDBOSS_LEAVING) e.phase = MIDBOSS_LEAVING;
  int h = WrapAngleShort(TruncateToInt(e.heading));
  e.velX = e.speed * cosTable[h];
  e.velY = e.speed * sinTable[h];
  e.auxA += e.velX;
  e.mapX = e.auxA + e.auxB;
  e.mapY += e.velY;
  ViewFromMap(e);
  switch (e.phase) {
    case MIDBOSS_DROPPING:
      if (e.viewY > 692) {
        e.speed = 1.6;
        e.heading = HEADING_UP;
        e.phase = MIDBOSS_RISING;
      }
      break;
    case MIDBOSS_RISING:
      e.speed = StepToward(e.speed, 0.1, 1.6);
      e.heading = HEADING_UP;
      if (e.viewY < -352) e.phase = MIDBOSS_STOPPING_TOP;
      break;
    case MIDBOSS_STOPPING_TOP:
      e.speed = StepToward(e.speed, 0.1, 0.0);
      // The heading turns round in the next phase, when speed is already 0. Braking from 1.6 in
      // steps of 0.1 takes about 16 frames and carries it some 14 pixels past the 352 mark.
      if (e.speed == 0) e.phase = MIDBOSS_SINKING;
      break;
    case MIDBOSS_SINKING:
      e.speed = StepToward(e.speed, 0.1, 1.6);
      e.heading = HEADING_DOWN;
      if (e.viewY > 352) e.phase = MIDBOSS_STOPPING_BOTTOM;
      break;
    case MIDBOSS_STOPPING_BOTTOM:
      e.speed = StepToward(e.speed, 0.1, 0.0);
      if (e.speed == 0) e.phase = MIDBOSS_RISING;
      break;
    default:
      e.speed = StepToward(e.speed, 0.8, 3.2);
      // Once freed, the enemy must not be touched again, hence the return before the gauge is
      // filled.
      if (FreeEnemyIfAllOffView(e)) {
        loopReleased[0] = 1;
        return;
      }
      break;
  }
  FillGaugeFromWeakPoints(e);
}

void Fall(Enemy& e) {
  if (e.frameCount % 16 == 0) {
    int direction = GameRand() % 1024;
    int distance = GameRand() % 170;
    SpawnExplosionLarge(1, 1, e.mapX + distance * cosTable[direction], e.mapY + distance * sinTable[direction]);
  }
  e.velY += gravity * 0.5;
  e.mapY += e.velY;
  e.viewY = ConvertY(CONVERT_MAP_TO_VIEW, e.mapY);
  // Patrol can reach beyond 320, so a machine broken near its lowest point ends on the first frame
  // of the fall.
  if (e.viewY <= 320) return;
  loopReleased[0] = 1;
  // Its flash rises on the top layer.
  SpawnExplosionHuge(1, 1, e.mapX, e.mapY - 96);
  SpawnBossDeathBurst(e.mapX, e.mapY - 96, MIDBOSS_DEATH_POINTS, RED_FLASH_ON_TOP);
  e.state = 0;
}

// ---- Weak points ----

constexpr int32_t WEAK_POINT_HP = 2200;
constexpr int32_t BROKEN_FRAME = 4;

void SetUpWeakPoint(EnemyPart& p) {
  p.state = 2;
  p.drawMargin = 80;
  // counterA is the shut frame and counterB the open one, 0 and 3 for a part created with subtype
  // 0.
  p.counterA = p.frame;
  p.counterB = p.frame + 3;
  SetPartCircles(p, {{33, 28, 0}, {16, 37, -24}, {16, 37, 24}});
  p.maxHp = WEAK_POINT_HP;
  p.hp = -1;  // closed: shots are spent on it
  p.score = 0;
  p.hitMode = 2;
  p.takesDamage = 1;
  p.workAngle = TruncateToShort(p.angle);
}

void OpenOrCloseWeakPoint(EnemyPart& p) {
  const Enemy& owner = *p.owner;
  // Integer division: an owner offset of 16 gives 21 here.
  p.yOffset = int16_t(owner.yOffset * 4 / 3);
  if (owner.phase >= MIDBOSS_LEAVING) {
    if (p.frame > p.counterA) {
      p.hp = -1;
      if (p.frameCount % 5 == 0) --p.frame;
    }
    return;
  }
  if (owner.phase < MIDBOSS_RISING) return;
  // The increment sits last in the chain, so hp is filled once, on the step that reaches the open
  // frame. After that the first test fails and damage taken is not undone.
  if (p.frame < p.counterB && p.viewY < 152 && p.frameCount % 5 == 0 && ++p.frame == p.counterB) p.hp = p.maxHp;
}

}  // namespace

void UpdateStage4MidBoss(Enemy& e) {
  switch (e.state) {
    case 1: SetUpMidBoss(e); break;
    case 2: Patrol(e); break;
    case 3:
      // Clears the patrol speed so the fall starts from rest.
      e.velY = 0;
      SpawnExplosionLarge(1, 1, e.mapX, e.mapY);
      e.frameCount = 1;
      e.state = 5;
      break;
    case 5: Fall(e); break;
    default: break;
  }
}

void UpdateStage4MidBossWeakPoint(EnemyPart& p) {
  if (p.state == 1) {
    SetUpWeakPoint(p);
    return;
  }
  if (p.state != 2 && p.state != 3 && p.state != 5) return;
  AttachPartToParentPart(p);
  const EnemyPart* body = p.parentPart;
  // The body's angle is added to the mounting angle: 608 on a body turned by 512 gives 1120,
  // wrapped to 96, and 608 again once the body stands at 0.
  p.angle = WrapAngle(p.workAngle + (body != nullptr ? body->angle : 0.0));
  switch (p.state) {
    case 2: OpenOrCloseWeakPoint(p); break;
    case 3:
      if (body != nullptr) p.yOffset = body->yOffset;
      SpawnExplosionLarge(1, 1, p.mapX, p.mapY);
      p.state = 5;
      break;
    default:
      if (body != nullptr) p.yOffset = body->yOffset;
      p.frame = BROKEN_FRAME;
      break;
  }
}
