/*
 * Fills in enemy records for the kind code and wraps the spawning, collision, sound and coordinate
 * routines with the arguments common kinds share. The functions keep no state of their own: they
 * work on the record they are given and on globals such as loadedEnemySet and enemyParts. Map and
 * view positions describe one place in two systems, so code that moves one brings the other along
 * with MapFromView or ViewFromMap.
 */
#include "enemies/kinds_rules.h"

#include <cmath>

#include "core/game_math.h"
#include "core/game_state.h"
#include "core/graphics.h"
#include "core/map.h"
#include "core/sound.h"
#include "core/spawn.h"
#include "core/terrain.h"
#include "core/view.h"
#include "enemies/enemy_routines.h"

namespace {

constexpr double SHOT_VISIBILITY_MARGIN = 16.0;
constexpr int16_t HIT_SOUND_OTHER_SET = 2;

}  // namespace

void SetEnemyHp(Enemy& e, int32_t hp) {
  e.hp = hp;
  e.maxHp = hp;
  // The root is cut to a whole number before scaling: 2400 hp gives 48 and a score of 9600, 48 hp
  // gives 6 and 1200. Zero or negative hp still scores 200.
  int32_t s = int32_t(std::sqrt(double(hp > 0 ? hp : 0))) * 10;
  if (s < 10) s = 10;
  e.score = s / 10 * 200;
}

void SetHitCircles(Enemy& e, const HitCircle* circles, int count) {
  int i = 0;
  for (; i < count && i < ENEMY_HIT_CIRCLES; ++i) {
    e.hitRadius[i] = circles[i].radius;
    e.hitOffsetX[i] = circles[i].x;
    e.hitOffsetY[i] = circles[i].y;
  }
  // A radius of -1 ends the list unless it is full; circles past ENEMY_HIT_CIRCLES are dropped.
  if (i < ENEMY_HIT_CIRCLES) e.hitRadius[i] = -1;
}

void SetBox(Enemy& e, int16_t halfWidth, int16_t top, int16_t bottom, int16_t probeHalfWidth) {
  e.boxHalfWidth = halfWidth;
  e.boxTop = top;
  e.boxBottom = bottom;
  e.probeHalfWidth = probeHalfWidth;
}

int16_t SetOneSelector() { return loadedEnemySet == 0 ? 1 : 0; }

void UseSetOneHitSound(Enemy& e) {
  if (loadedEnemySet != 0) e.hitSoundType = HIT_SOUND_OTHER_SET;
}

void RequestDeathSound(int slot) { RequestSound(1, slot); }

EnemyBullet* FireEnemyShot(int32_t kind, double speed, double x, double y, double angle) {
  return SpawnEnemyBullet(kind, 1, 0, 0, 0, x, y, speed, WrapAngle(double(TruncateToInt(angle))),
                          SHOT_VISIBILITY_MARGIN);
}

bool IsInsideView(double x, double y, int16_t margin) { return IsOutsideInnerView(margin, x, y) == 0; }

bool IsOffViewBy(const Enemy& e, double margin) { return IsOffView(e.mapX, e.mapY, margin, -1.0); }

void FlyAlongHeading(Enemy& e, int mapSpace) {
  int d = WrapAngleShort(TruncateToInt(e.heading));
  e.velX = cosTable[d] * e.speed;
  e.velY = sinTable[d] * e.speed;
  FlyWithVelocity(e, mapSpace);
}

void FlyWithVelocity(Enemy& e, int mapSpace) { MoveAndCollide(e.boxHalfWidth, 1, e, mapSpace); }

void MapFromView(Enemy& e) {
  e.mapX = ConvertX(CONVERT_VIEW_TO_MAP, e.viewX);
  e.mapY = ConvertY(CONVERT_VIEW_TO_MAP, e.viewY);
}

void ViewFromMap(Enemy& e) {
  e.viewX = ConvertX(CONVERT_MAP_TO_VIEW, e.mapX);
  e.viewY = ConvertY(CONVERT_MAP_TO_VIEW, e.mapY);
}

namespace {

EnemyPart* PartIn(const int16_t* list, int16_t count, int listSlot) {
  // Tests both the list's count and its array size, then the pool index, so an empty or stale slot
  // gives null. Callers must check for it, as PartPhase does.
  if (listSlot < 0 || listSlot >= count || listSlot >= ENEMY_PART_LIST_SIZE) return nullptr;
  int16_t index = list[listSlot];
  if (index < 0 || index >= ENEMY_PART_POOL_SIZE) return nullptr;
  return &enemyParts[index];
}

}  // namespace

EnemyPart* FrontPartAt(const Enemy& e, int listSlot) { return PartIn(e.frontParts, e.frontPartCount, listSlot); }
EnemyPart* BackPartAt(const Enemy& e, int listSlot) { return PartIn(e.backParts, e.backPartCount, listSlot); }
int16_t PartPhase(const EnemyPart* part) { return part != nullptr ? part->phase : 0; }

int16_t DirectionTileUnder(const Enemy& e) {
  int16_t d = GetTileDirection(MapCellOf(e.mapY), MapCellOf(e.mapX));
  return d >= 0 && d < 1024 ? d : int16_t(-1);
}

// Slot 0 gives -32 + 0 - 64 = -96 and slot 7 gives 32 + 192 - 64 = 160, the two ends of the range.
double SlotSpread(int16_t slot) { return 32.0 * ((slot / 3) % 3 - 1) + 64.0 * (slot % 4) - 64.0; }

// The subtype is cleared here too, so a caller that still needs it has to save it first, as the
// hexapod does.
void StandUpWalker(Enemy& e, int16_t dy) {
  e.mapY += dy;
  e.viewY = ConvertY(CONVERT_MAP_TO_VIEW, e.mapY);
  e.state = 2;
  e.angle = 0;
  e.heading = 0.0;
  e.speed = 0;
  e.subtype = 0;
  FaceAimTarget(e);
}
