/*
 * Builds each explosion from a constant table row: the public functions pick a BurstShape and turn
 * the set selector into a look, and SpawnBurst does the rest. It spawns two rings of clouds, a
 * flash, debris if asked for, then burning chunks as enemy bullets, and last requests the sound.
 * Random values are drawn from the shared GameRand sequence before the spawn that uses them, so a
 * full effect pool does not shift the sequence, but reordering steps or changing a count does.
 */
#include "core/explosions.h"

#include "core/effects.h"
#include "core/game_math.h"
#include "core/graphics.h"
#include "core/sound.h"
#include "core/spawn.h"

namespace {

constexpr int16_t LOOK_STANDARD1 = 0;
constexpr int16_t LOOK_STANDARD2 = 1;
constexpr int16_t LOOK_NEUTRAL = 2;
constexpr int MAX_CHUNKS = 5;

// A chunk direction: base - r or base + r, r one draw modulo 33.
struct ChunkDirection {
  // Base 624 with sign -1 gives 592..624; base 880 with sign 1 gives 880..912.
  int16_t base;
  int8_t sign;
};

// What tells the members of the family apart.
struct BurstShape {
  // The rows below are filled by position, so moving or inserting a field shifts the values in all
  // of them.
  int innerCount;
  int16_t innerKind;        // slowing kind 101..103, mapped to the look
  int distanceModulo;       // 0: the distance is 10 - draw modulo 3
  int speedModulo, speedBase;
  int outerCount;
  int16_t outerKind;
  int16_t flashKind[2];     // looks 0 and 2, look 1
  bool flashRandomRotation;
  int debrisCount;          // with the debris flag
  int16_t debrisBase[2];    // looks 0 and 2, look 1
  int debrisKindModulo;
  int debrisXModulo;
  // The speed is (draw + base) / divisor: 32, 64 and 12 give 64/12 to 95/12, about 5.3 to 7.9.
  int debrisSpeedModulo, debrisSpeedBase, debrisSpeedDivisor;
  bool mirrored;            // debris and chunks follow reversed gravity
  int chunkCount;
  ChunkDirection chunks[MAX_CHUNKS];
  double chunkSpeed;
  int16_t soundSlot;        // "standard1" slot; +16 for the "standard2" look
};

// The five chunk bands, 592..624, 656..688, 752..784, 816..848 and 880..912, do not overlap, so
// the chunks fan out whatever is drawn.
constexpr BurstShape HUGE_BURST = {6, 101, 16, 40, 80, 4, 101, {0, 16}, false, 10, {5, 13}, 3, 121, 32, 64, 12,
                                   true, 5, {{624, -1}, {688, -1}, {752, 1}, {816, 1}, {880, 1}}, 9.8, 18};
constexpr BurstShape LARGE_BIG_FLASH_BURST = {6, 102, 12, 30, 60, 3, 101, {0, 16}, true, 8, {5, 13}, 3, 81, 24, 48,
                                              12, false, 4, {{624, -1}, {688, -1}, {816, 1}, {880, 1}}, 9.2, 19};
// Differs from the row above only in its flash kinds and in following reversed gravity.
constexpr BurstShape LARGE_BURST = {6, 102, 12, 30, 60, 3, 101, {1, 17}, true, 8, {5, 13}, 3, 81, 24, 48,
                                    12, true, 4, {{624, -1}, {688, -1}, {816, 1}, {880, 1}}, 9.2, 19};
constexpr BurstShape MEDIUM_BURST = {6, 103, 14, 24, 48, 3, 102, {1, 17}, true, 7, {6, 14}, 2, 41, 18, 36,
                                     24, true, 3, {{624, -1}, {752, 1}, {880, 1}}, 8.6, 20};
constexpr BurstShape SMALL_DEBRIS_BURST = {3, 103, 8, 18, 36, 2, 102, {1, 17}, true, 5, {6, 14}, 2, 41, 18, 36,
                                           12, true, 2, {{624, -1}, {880, 1}}, 8.0, 20};
constexpr BurstShape SMALL_BURST = {3, 103, 8, 18, 36, 2, 102, {2, 27}, true, 4, {6, 14}, 2, 41, 18, 36,
                                    12, true, 2, {{624, -1}, {880, 1}}, 8.0, 20};
constexpr BurstShape SMALLER_BURST = {2, 103, 8, 18, 36, 1, 102, {2, 27}, true, 3, {6, 14}, 2, 41, 18, 36,
                                      12, true, 2, {{624, -1}, {880, 1}}, 8.0, 20};
// With debris and chunk counts of 0, the fields describing them are not read. Distance modulo 0
// puts inner clouds 8 to 10 from the centre and outer ones 4 or 5.
constexpr BurstShape TINY_BURST = {2, 103, 0, 16, 32, 2, 103, {3, 27}, true, 0, {0, 0}, 1, 1, 1, 0,
                                   1, true, 0, {}, 0.0, 20};
constexpr BurstShape TINY_CURRENT_SET_BURST = {1, 103, 0, 16, 32, 1, 103, {3, 27}, true, 0, {0, 0}, 1, 1, 1, 0,
                                               1, true, 0, {}, 0.0, 20};

int16_t LookOf(int16_t setSelector) {
  // Selector 1 with set 1 loaded and selector 2 with set 0 loaded both give the second look. The
  // loaded set is read at the time of the burst.
  if (setSelector == 1) return loadedEnemySet == 1 ? LOOK_STANDARD2 : LOOK_STANDARD1;
  if (setSelector == 2) return loadedEnemySet == 0 ? LOOK_STANDARD2 : LOOK_STANDARD1;
  return LOOK_NEUTRAL;
}

int Draw(int modulo) { return GameRand() % modulo; }

// One ring of slowing clouds; the outer ring halves the distance and the speed.
void SpawnRing(const BurstShape& shape, int count, int16_t kind, bool outer, double x, double y) {
  for (int i = 0; i < count; ++i) {
    // Distance, direction, speed and rotation are drawn in separate statements, because C++ does
    // not fix the order in which call arguments are evaluated.
    int distance = shape.distanceModulo > 0 ? Draw(shape.distanceModulo) : 10 - Draw(3);
    if (outer) distance /= 2;
    int16_t direction = static_cast<int16_t>(Draw(1024));
    // For the huge burst the inner speed is 80..119 over 10, so 8.0 to 11.9, and the outer one 4.0
    // to 5.95.
    double speed = (Draw(shape.speedModulo) + shape.speedBase) / (outer ? 20.0 : 10.0);
    int16_t rotation = static_cast<int16_t>(Draw(1024));
    SpawnEffect(kind, rotation, direction, 0, x + cosTable[direction] * distance,
                y + sinTable[direction] * distance, speed, 1.0);
  }
}

int16_t Directed(const BurstShape& shape, int angle) {
  int16_t a = WrapAngleShort(angle);
  return shape.mirrored ? WrapAngleShort(MirrorAngleForGravity(a)) : a;
}

void SpawnBurst(const BurstShape& shape, bool debris, int16_t look, double x, double y) {
  // The neutral look takes its flash and debris from the first column, yet its ring clouds are
  // still remapped, because MapEffectKindToEnemySet changes slowing kinds for any look but 0.
  int variant = look == LOOK_STANDARD2 ? 1 : 0;
  SpawnRing(shape, shape.innerCount, MapEffectKindToEnemySet(shape.innerKind, look), false, x, y);
  SpawnRing(shape, shape.outerCount, MapEffectKindToEnemySet(shape.outerKind, look), true, x, y);

  // A shape without random rotation makes no draw here, so changing that flag shifts all later
  // random values.
  int16_t flashRotation = shape.flashRandomRotation ? static_cast<int16_t>(Draw(1024)) : 0;
  SpawnEffect(shape.flashKind[variant], flashRotation, 0, 0, x, y, 0, 1.0);

  if (debris) {
    for (int i = 0; i < shape.debrisCount; ++i) {
      int kind = shape.debrisBase[variant] + Draw(shape.debrisKindModulo);
      int16_t rotation = static_cast<int16_t>(Draw(1024));
      // Gives 640..896, a quarter turn centred on 768, before any mirroring.
      int16_t direction = Directed(shape, 640 + Draw(257));
      // An odd modulo centres the spread: 121 gives offsets of -60 to 60.
      double px = x + Draw(shape.debrisXModulo) - shape.debrisXModulo / 2;
      double py = y + Draw(41) - 20;
      double speed = static_cast<double>(Draw(shape.debrisSpeedModulo) + shape.debrisSpeedBase) /
                     shape.debrisSpeedDivisor;
      SpawnEffect(static_cast<int16_t>(kind + EFFECT_SLOWING_KIND_BASE), rotation, direction, 0, px, py, speed,
                  1.0);
    }
  }

  // Burning chunks: invisible bullets whose removal margin above 1000 hands
  // the look to their cloud trail.
  double margin = 1000 + look;
  // Chunks do not depend on the debris flag; only the shape's count decides.
  for (int i = 0; i < shape.chunkCount; ++i) {
    const ChunkDirection& c = shape.chunks[i];
    int16_t direction = Directed(shape, c.base + c.sign * Draw(33));
    SpawnEnemyBullet(BULLET_KIND_DEBRIS, 1, 1, 0, 0, x, y, shape.chunkSpeed, direction, margin);
  }

  // The neutral look shares the first look's sound.
  RequestSound(0, shape.soundSlot + (look == LOOK_STANDARD2 ? ENEMY_SET_SOUND_COUNT : 0));
}

}  // namespace

void SpawnExplosionHuge(uint8_t debris, int16_t setSelector, double mapX, double mapY) {
  // Only a flag of exactly 1 turns debris on; any other value counts as off.
  SpawnBurst(HUGE_BURST, debris == 1, LookOf(setSelector), mapX, mapY);
}

void SpawnExplosionLargeBigFlash(uint8_t debris, int16_t setSelector, double mapX, double mapY) {
  SpawnBurst(LARGE_BIG_FLASH_BURST, debris == 1, LookOf(setSelector), mapX, mapY);
}

void SpawnExplosionLarge(uint8_t debris, int16_t setSelector, double mapX, double mapY) {
  SpawnBurst(LARGE_BURST, debris == 1, LookOf(setSelector), mapX, mapY);
}

void SpawnExplosionMedium(uint8_t debris, int16_t setSelector, double mapX, double mapY) {
  SpawnBurst(MEDIUM_BURST, debris == 1, LookOf(setSelector), mapX, mapY);
}

void SpawnExplosionSmallDebris(double mapX, double mapY) {
  // Debris is always on here, and the look follows the loaded enemy set.
  SpawnBurst(SMALL_DEBRIS_BURST, true, LookOf(1), mapX, mapY);
}

void SpawnExplosionSmall(uint8_t debris, int16_t setSelector, double mapX, double mapY) {
  SpawnBurst(SMALL_BURST, debris == 1, LookOf(setSelector), mapX, mapY);
}

void SpawnExplosionSmaller(uint8_t debris, int16_t setSelector, double mapX, double mapY) {
  SpawnBurst(SMALLER_BURST, debris == 1, LookOf(setSelector), mapX, mapY);
}

void SpawnExplosionTiny(int16_t setSelector, double mapX, double mapY) {
  SpawnBurst(TINY_BURST, false, LookOf(setSelector), mapX, mapY);
}

void SpawnExplosionTinyCurrentSet(double mapX, double mapY) {
  // Selector 1 ties the look to the loaded set; the row has one inner cloud where TINY_BURST has
  // two.
  SpawnBurst(TINY_CURRENT_SET_BURST, false, LookOf(1), mapX, mapY);
}
