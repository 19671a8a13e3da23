/*
 * Helpers that sit between the stage 5 kinds and the core routines: they enter new parts in an
 * owner's lists, convert positions, move bullets in a straight line and run a simple enemy's
 * states. They keep no state of their own; results go into the owner, part, bullet or enemy passed
 * in.
 */
#include "stages/stage5/stage5_shared.h"

#include "core/balance.h"
#include "core/effects.h"
#include "core/explosions.h"
#include "core/game_math.h"
#include "core/spawn.h"
#include "core/view.h"
#include "enemies/bullets.h"
#include "enemies/kinds_rules.h"

int32_t MakeListedPart(Enemy& owner, bool back, int16_t slot, int16_t kind, double offsetX, double offsetY,
                       int32_t angle, EnemyPart* parentPart, int16_t subtype) {
  // A slot outside the list is refused before anything is created, so -1 stands for a bad slot as
  // well as a failed creation.
  if (slot < 0 || slot >= ENEMY_PART_LIST_SIZE) return -1;
  int32_t index = CreateEnemyPart(slot, kind, offsetX, offsetY, angle, parentPart, subtype, back ? 1 : 0, owner);
  if (index < 0) return -1;
  int16_t* list = back ? owner.backParts : owner.frontParts;
  int16_t& count = back ? owner.backPartCount : owner.frontPartCount;
  list[slot] = int16_t(index);
  // The count is the highest filled slot plus one: filling slot 5 first gives 6, and slot 2
  // afterwards leaves it at 6.
  if (count < slot + 1) count = int16_t(slot + 1);
  if (back) enemyParts[index].brightness = 192;
  return index;
}

void PartViewFromMap(EnemyPart& p) {
  p.viewX = ConvertX(CONVERT_MAP_TO_VIEW, p.mapX);
  p.viewY = ConvertY(CONVERT_MAP_TO_VIEW, p.mapY);
}

void StepBulletStraight(EnemyBullet& b) {
  int a = WrapAngleShort(b.angle);
  b.velX = cosTable[a] * b.speed;
  b.velY = sinTable[a] * b.speed;
  b.viewX += b.velX;
  b.viewY += b.velY;
  MapPositionFromView(b);
}

double ScaleTurnByBalance(double turn, int32_t column) {
  if (turn == 0) return 0.0;
  return ScalePeriodByDifficulty(turn, 0, column);
}

void ShakeScreen(int32_t frames) { StartScreenShake(int16_t(frames)); }

bool IsOffViewPoint(double mapX, double mapY, double margin) { return IsOffView(mapX, mapY, margin, -1.0); }

EnemyPart* ListedPart(const Enemy& owner, bool back, int slot) {
  return back ? BackPartAt(owner, slot) : FrontPartAt(owner, slot);
}

void SetPartHitCircles(EnemyPart& p, const HitCircle* circles, int count) {
  int i = 0;
  for (; i < count && i < ENEMY_PART_HIT_CIRCLES; ++i) {
    p.hitRadius[i] = circles[i].radius;
    p.hitOffsetX[i] = circles[i].x;
    p.hitOffsetY[i] = circles[i].y;
  }
  // A radius of 0 ends the list, which cuts off circles left from a longer set. With every entry
  // filled there is no room for it and none is needed.
  if (i < ENEMY_PART_HIT_CIRCLES) p.hitRadius[i] = 0;
}

void MakePartHittable(EnemyPart& p, int32_t hp, int32_t maxHp) {
  p.hp = hp;
  p.maxHp = maxHp;
  p.hitMode = 2;
  p.takesDamage = 1;
}

void LiveSmallKind(Enemy& e, void (*setUp)(Enemy&), void (*run)(Enemy&), uint8_t debris) {
  switch (e.state) {
    case 1: setUp(e); break;
    case 2: run(e); break;
    case 3:
      SpawnExplosionSmaller(debris, 1, e.mapX, e.mapY);
      e.state = 0;
      break;
    default: e.state = 0; break;
  }
}
