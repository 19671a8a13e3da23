// The rules every common enemy kind follows: hit points and score, hit
// circles and boxes, screen-carried and map-fixed flight, the explosion look
// and hit sound of the first enemy set, death sounds and the common way of
// firing a shot. The kind files (kinds_*.cpp) build on these.
#pragma once

#include <cstdint>

#include "core/records.h"

// Death sounds of the loaded enemy set.
constexpr int DEATH_SOUND_HEAVY = 19;  // "enemy_death1"
constexpr int DEATH_SOUND_LIGHT = 20;  // "enemy_death2"

// hp and maxHp, and the score: 200 x max(1, trunc(sqrt(hp))).
void SetEnemyHp(Enemy& enemy, int32_t hp);

struct HitCircle {
  int16_t radius, x, y;
};
// The first count circles; the list ends after them.
void SetHitCircles(Enemy& enemy, const HitCircle* circles, int count);
template <int N>
void SetHitCircles(Enemy& enemy, const HitCircle (&circles)[N]) {
  SetHitCircles(enemy, circles, N);
}
void SetBox(Enemy& enemy, int16_t halfWidth, int16_t top, int16_t bottom, int16_t probeHalfWidth);

// The explosion selector of kinds that keep the first set's look: 1 (the
// loaded set's) with "standard1" loaded, 0 (neutral) with "standard2".
int16_t SetOneSelector();
// Those kinds also keep the first set's hit sound.
void UseSetOneHitSound(Enemy& enemy);
void RequestDeathSound(int slot);

// One common shot: bullet kind at 2 x the difficulty-scaled speed from a map
// point, slots 128..383 first; none after a stage clear or from a point more
// than 16 pixels off view.
EnemyBullet* FireEnemyShot(int32_t kind, double speed, double x, double y, double angle);
// The map point lies inside the view shrunk by margin (enemies fire only then).
bool IsInsideView(double x, double y, int16_t margin);
// Outside the view by margin on every side.
bool IsOffViewBy(const Enemy& enemy, double margin);

// Moves along heading at speed, the view position carried by the scroll
// (mapSpace 0) or fixed on the map (1); touching terrain or a solid object
// takes the move back and destroys the record (state 3).
void FlyAlongHeading(Enemy& enemy, int mapSpace);
// The same with the velocity already set.
void FlyWithVelocity(Enemy& enemy, int mapSpace);
// Positions that follow the other: a record that keeps its place on the
// screen, or one fixed on the map.
void MapFromView(Enemy& enemy);
void ViewFromMap(Enemy& enemy);

// The part in the owner's front or back list at listSlot, or none.
EnemyPart* FrontPartAt(const Enemy& owner, int listSlot);
EnemyPart* BackPartAt(const Enemy& owner, int listSlot);
// The phase of a weapon part (0 idle); 0 when the part is missing.
int16_t PartPhase(const EnemyPart* part);

// The direction tile (0..1023) under the record's map position, or -1. A
// point left of or above the map is outside it like one beyond its far edges.
int16_t DirectionTileUnder(const Enemy& enemy);

// Walkers spread their preferred distance from the target by pool slot:
// -96..160 pixels, so that a group does not bunch up.
double SlotSpread(int16_t slot);
// After the wait at the view edge: the body raised or lowered by dy on the
// map (the view follows), walking state cleared and turned to the target.
void StandUpWalker(Enemy& enemy, int16_t dy);
