// Visual effects (explosion clouds, flashes, sparks, smoke, debris) in one fixed
// pool drawn in two layers, and the screen shake whose offsets every draw
// position includes.
#pragma once
#include <cstdint>

constexpr int EFFECT_POOL_SIZE = 440;
constexpr int EFFECT_TOP_LAYER_FIRST = 400;  // slots 400..439 are drawn above the bullets
constexpr int EFFECT_KIND_COUNT = 33;
constexpr int EFFECT_SLOWING_KIND_BASE = 100;  // spawn kind + 100 for a slowing particle

struct Effect {
  int32_t state;        // 0 free, 1 new (set-up runs on the next update), 2 live
  int32_t age;          // updates since spawn, modulo 0x0FFFFFFF
  int32_t kind;         // 0..32: behaviour and image row
  int16_t frame;        // animation frame 0..11
  int16_t subState;     // phase of a slowing particle
  int16_t rotation;     // draw rotation, 1024 units
  int16_t direction;    // direction of motion, 0..1023
  double viewX, viewY;
  double mapX, mapY;    // drawing uses the map position
  double speed;
  double velX, velY;
  double growth;        // per-update growth of the scale
  int16_t blendMode;    // 0 none, 1 additive, 2 alpha
  int16_t blendParam;
  int16_t tintR, tintG, tintB;
  double scale;         // 1.0 = natural size
  double deceleration;  // speed loss per update of a slowing particle
  uint8_t slowing;
  int16_t visibleRadius;  // drawing margin
};

extern Effect effects[EFFECT_POOL_SIZE];

// Screen shake.
extern int32_t shakeActive;
extern int32_t shakeCounter;
extern int32_t shakeDuration;
extern int32_t shakeAmplitude;
extern int32_t shakeX, shakeY;

// Spawns an effect into the first free slot of a layer (1 = top, else 0);
// returns the slot or -1. A kind of 100 or more is kind - 100 as a slowing
// particle. The direction must already lie in 0..1023.
int16_t SpawnEffect(int16_t kind, int16_t rotation, int16_t direction, int16_t layer,
                    double mapX, double mapY, double speed, double scale);
void ResetEffect(int16_t slot);
// All slots free and the shake stopped (stage reset).
void ResetAllEffects();
// One frame of one layer: each record is updated, then drawn.
void UpdateEffects(int16_t layer);

using EffectBehaviour = void (*)(int16_t slot);
extern const EffectBehaviour effectBehaviours[EFFECT_KIND_COUNT];

void StartScreenShake(int16_t frames);
void UpdateScreenShake();

// Kind 8 explosion with a random rotation and the ship's death sound.
void SpawnShipExplosion(double mapX, double mapY);
// Turns an effect kind into the one of an enemy-set look (1 = "standard2").
int16_t MapEffectKindToEnemySet(int16_t kind, int16_t look);
