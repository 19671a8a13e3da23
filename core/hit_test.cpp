#include "core/hit_test.h"

#include "core/camera.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/player.h"
#include "core/records.h"
#include "core/services.h"
#include "core/sound.h"
#include "core/terrain.h"
#include "core/view.h"

namespace {

constexpr std::int32_t CONTACT_DAMAGE = 128;
constexpr std::int16_t HIT_FLASH = 128;
constexpr int SOUND_ENEMY_HIT = 17;

struct CircleCentre {
  double x, y;
};

// A record's hit circles: radii and offsets, turned by its angle about its
// base point; enemies and parts mirror the x offsets while facing right.
struct CircleList {
  const std::int16_t* radius;
  const std::int16_t* offsetX;
  const std::int16_t* offsetY;
  int count;
  double baseX, baseY;
  double mirror;
  double angle;
  bool skipOffView;  // a circle off view by more than its radius cannot be hit (not for bullets)
};

double MirrorSign(std::int16_t facing) { return facing >= 2 ? -1.0 : 1.0; }

CircleList CirclesOf(const Enemy& e) {
  return {e.hitRadius, e.hitOffsetX, e.hitOffsetY, ENEMY_HIT_CIRCLES, e.mapX, e.mapY + e.yOffset,
          MirrorSign(e.facing), static_cast<double>(e.angle), true};
}
CircleList CirclesOf(const EnemyPart& p) {
  return {p.hitRadius, p.hitOffsetX, p.hitOffsetY, ENEMY_PART_HIT_CIRCLES, p.mapX, p.mapY + p.yOffset,
          MirrorSign(p.facing), p.angle, true};
}
CircleList CirclesOf(const EnemyMissile& m) {
  return {m.hitRadius, m.hitOffsetX, m.hitOffsetY, ENEMY_MISSILE_HIT_CIRCLES, m.mapX, m.mapY, 1.0,
          static_cast<double>(m.drawAngle), true};
}
CircleList CirclesOf(const EnemyBullet& b) {
  return {b.hitRadius, b.hitOffsetX, b.hitOffsetY, ENEMY_BULLET_HIT_CIRCLES, b.mapX, b.mapY, 1.0,
          static_cast<double>(b.drawAngle), false};
}

// The circles in order until a radius below 1; the index of the first for
// which hits(centre, radius) is true, else -1.
template <typename Hits>
int FindCircle(const CircleList& list, Hits hits) {
  for (int i = 0; i < list.count && list.radius[i] >= 1; ++i) {
    const double dx = list.mirror * list.offsetX[i];
    const double dy = list.offsetY[i];
    const CircleCentre c{RotateOffsetX(list.baseX, dx, dy, list.angle), RotateOffsetY(list.baseY, dx, dy, list.angle)};
    if (list.skipOffView && IsOffView(c.x, c.y, list.radius[i], -1)) continue;
    if (hits(c, list.radius[i])) return i;
  }
  return -1;
}

// A circle of the given radius at (x, y) against a list; the touched circle is written out.
int FindCircleHit(const CircleList& list, std::int16_t radius, double x, double y, double& outX, double& outY,
                  std::int16_t& outRadius) {
  return FindCircle(list, [&](const CircleCentre& c, std::int16_t r) {
    if (TestCircleOverlap(radius, r, x, y, c.x, c.y) != 1) return false;
    outX = c.x;
    outY = c.y;
    outRadius = r;
    return true;
  });
}

// A swept segment of some half width against a list; on a hit its start moves to the contact point.
int FindSegmentHit(const CircleList& list, double& startX, double& startY, std::int16_t halfWidth, double endX,
                   double endY) {
  return FindCircle(list, [&](const CircleCentre& c, std::int16_t r) {
    return TestSegmentCircleContact(startX, startY, endX, endY, c.x, c.y, static_cast<double>(r) + halfWidth) == 1;
  });
}

// After a loop jump an enemy or part keeps its place on the screen.
template <typename Record>
void LockToView(Record& record) {
  record.mapX = ConvertX(CONVERT_VIEW_TO_MAP, record.viewX);
  record.mapY = ConvertY(CONVERT_VIEW_TO_MAP, record.viewY);
}

bool IsPartHittable(const EnemyPart& part) {
  // Parts are not hit while their owner turns (facing 1 or 2).
  return part.state == 2 && part.placed != 0 && part.facing % 3 == 0;
}

// Calls visit(index) for the parts of both lists, back list first; stops at
// the first visit that returns true and gives that part's index, else -1.
template <typename Visit>
int FindPart(const Enemy& enemy, Visit visit) {
  const std::int16_t counts[2] = {enemy.backPartCount, enemy.frontPartCount};
  const std::int16_t* lists[2] = {enemy.backParts, enemy.frontParts};
  for (int list = 0; list < 2; ++list) {
    const int count = counts[list] < ENEMY_PART_LIST_SIZE ? counts[list] : ENEMY_PART_LIST_SIZE;
    for (int i = 0; i < count; ++i) {
      const int index = lists[list][i];
      if (index < 0 || index >= ENEMY_PART_POOL_SIZE) continue;
      if (visit(index)) return index;
    }
  }
  return -1;
}

}  // namespace

int TestCircleOverlap(std::int16_t r1, std::int16_t r2, double x1, double y1, double x2, double y2) {
  const double reach = static_cast<double>(r1) + r2;
  const double dx = x1 - x2;
  const double dy = y1 - y2;
  return reach * reach > dx * dx + dy * dy ? 1 : 0;
}

int TestCircleHitsEnemyCircles(int skipSolid, std::int16_t radius, double& outX, double& outY,
                               std::int16_t& outRadius, double x, double y, Enemy& enemy) {
  if (enemy.state != 2 || radius <= 0) return 0;
  if (skipSolid != 0 && enemy.solid != 0) return 0;
  return FindCircleHit(CirclesOf(enemy), radius, x, y, outX, outY, outRadius) >= 0 ? 1 : 0;
}

int TestCircleHitsEnemy(int bodyContact, std::int16_t radius, int& outPart, int returnHp, double& outX,
                        double& outY, std::int16_t& outRadius, double x, double y, Enemy& enemy) {
  outPart = -1;
  if (screenLocked != 0) LockToView(enemy);
  const int hitResult = returnHp != 0 ? enemy.hp : 1;

  bool bodyHit = false;
  if (bodyContact != 0) {
    if ((enemy.hitMode == 1 || enemy.hitMode == 2) && radius > 0 && enemy.solid == 0 && enemy.state == 2)
      bodyHit = TestCircleHitsEnemyCircles(1, radius, outX, outY, outRadius, x, y, enemy) == 1;
  } else if (enemy.hitMode >= 2) {
    bodyHit = TestCircleHitsEnemyCircles(0, radius, outX, outY, outRadius, x, y, enemy) == 1;
  }
  if (bodyHit) return hitResult;

  const int part = FindPart(enemy, [&](int index) {
    EnemyPart& p = enemyParts[index];
    if (screenLocked != 0) LockToView(p);
    if (p.state != 2 || p.placed == 0) return false;
    const bool counts = returnHp != 0 ? (p.hitMode >= 2 && p.takesDamage == 0) : (p.hitMode == 1 || p.hitMode == 2);
    return counts && TestCircleHitsPart(radius, outX, outY, outRadius, x, y, p) >= -1;
  });
  if (part < 0) return HIT_TEST_MISS;
  outPart = part;
  return hitResult;
}

int TestSegmentHitsEnemy(double& startX, double& startY, std::int16_t halfWidth, Enemy& enemy, double endX,
                         double endY) {
  if (enemy.state == 2 && enemy.hitMode >= 2 &&
      FindSegmentHit(CirclesOf(enemy), startX, startY, halfWidth, endX, endY) >= 0)
    return enemy.hp;
  const int part = FindPart(enemy, [&](int index) {
    EnemyPart& p = enemyParts[index];
    if (p.state != 2 || p.placed == 0 || p.hitMode < 2 || p.takesDamage != 0) return false;
    return TestSegmentHitsPart(startX, startY, halfWidth, endX, endY, p) >= -1;
  });
  return part >= 0 ? enemy.hp : HIT_TEST_MISS;
}

int TestCircleHitsPart(std::int16_t radius, double& outX, double& outY, std::int16_t& outRadius, double x,
                       double y, EnemyPart& part) {
  if (!IsPartHittable(part)) return HIT_TEST_MISS;
  return FindCircleHit(CirclesOf(part), radius, x, y, outX, outY, outRadius) >= 0 ? part.hp : HIT_TEST_MISS;
}

int TestSegmentHitsPart(double& startX, double& startY, std::int16_t halfWidth, double endX, double endY,
                        EnemyPart& part) {
  if (!IsPartHittable(part)) return HIT_TEST_MISS;
  return FindSegmentHit(CirclesOf(part), startX, startY, halfWidth, endX, endY) >= 0 ? part.hp : HIT_TEST_MISS;
}

int TestCircleHitsMissile(std::int16_t radius, double x, double y, EnemyMissile& missile) {
  if (missile.state != 2) return HIT_TEST_MISS;
  double cx, cy;
  std::int16_t cr;
  return FindCircleHit(CirclesOf(missile), radius, x, y, cx, cy, cr) >= 0 ? missile.hp : HIT_TEST_MISS;
}

int TestSegmentHitsMissile(double& startX, double& startY, std::int16_t halfWidth, double endX, double endY,
                           EnemyMissile& missile) {
  return FindSegmentHit(CirclesOf(missile), startX, startY, halfWidth, endX, endY) >= 0 ? missile.hp
                                                                                        : HIT_TEST_MISS;
}

int TestPlayerTouchesMissile(EnemyMissile& missile) {
  if (missile.state != 2) return 0;
  return TestCircleHitsMissile(player.hitRadius, player.mapX + player.hitOffsetX, player.mapY + player.hitOffsetY,
                               missile) >= 0
             ? 1
             : 0;
}

int TestCircleHitsBullet(std::int16_t radius, double x, double y, EnemyBullet& bullet) {
  if (bullet.state != 2) return 0;
  double cx, cy;
  std::int16_t cr;
  return FindCircleHit(CirclesOf(bullet), radius, x, y, cx, cy, cr) >= 0 ? 1 : 0;
}

void CheckPlayerContact(Enemy& enemy, double shipX, double shipY) {
  if (enemy.state != 2 || enemy.solid != 0 || deathTimer > 0) return;
  int partIndex = -1;
  double centreX = 0, centreY = 0;
  std::int16_t centreRadius = 0;
  const int hit = TestCircleHitsEnemy(1, player.hitRadius, partIndex, 0, centreX, centreY, centreRadius,
                                      shipX + player.hitOffsetX, shipY + player.hitOffsetY, enemy);
  if (hit < -1 || deathTimer != 0 || autoPilot != 0) return;
  // A touched part with HP of its own takes the ram; any other touch goes to the body.
  EnemyPart* part = partIndex >= 0 && enemyParts[partIndex].takesDamage == 1 ? &enemyParts[partIndex] : nullptr;
  HitPlayer(0);
  if (part != nullptr) {
    if (part->hp >= 0) DamagePart(CONTACT_DAMAGE, *part);
  } else {
    DamageEnemy(CONTACT_DAMAGE, enemy);
  }
}

void DamageEnemy(std::int32_t amount, Enemy& enemy) {
  if (enemy.hp < 0 || amount <= 0) return;
  enemy.hp -= amount;
  if (enemy.hp > 0) {
    RequestSound(enemy.hitSoundType, SOUND_ENEMY_HIT);
    if (enemy.flash < HIT_FLASH) enemy.flash = HIT_FLASH;
    return;
  }
  // The killing hit neither flashes nor sounds: the kind plays the death.
  enemy.state = 3;
  enemy.hp = 0;
  AddScore(enemy.score);
}
