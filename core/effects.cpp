/*
 * Runs a fixed pool of short-lived visual effects and the screen shake. SpawnEffect claims a free
 * slot in one of two layer ranges and leaves it in state 1; UpdateEffects then ages the used slots
 * of a layer, calls the table entry for each kind, which runs set-up once and the animation from
 * that same update on, and draws the record. An effect ends by setting its own state to 0. Some
 * animations move the view position and derive the map position from it, others move the map
 * position. Random values come from the shared GameRand sequence, so the order of draws matters.
 */
#include "core/effects.h"

#include <cmath>
#include <cstring>

#include "core/camera.h"
#include "core/draw_world.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/sound.h"
#include "core/terrain.h"
#include "core/view.h"

Effect effects[EFFECT_POOL_SIZE];

int32_t shakeActive;
int32_t shakeCounter;
int32_t shakeDuration;
int32_t shakeAmplitude;
int32_t shakeX, shakeY;

namespace {

constexpr int32_t EFFECT_AGE_WRAP = 0x0FFFFFFF;
constexpr int16_t SOUND_FLASH = 13;
constexpr int16_t SOUND_SHIP_DEATH = 7;
constexpr int SHAKE_MAX_AMPLITUDE = 8;

// The mask wraps angles outside the table, negative ones too: with 1024 units, -2 becomes 1022. It
// relies on ANGLE_UNITS being a power of two.
double Cos(int angle) { return cosTable[angle & (ANGLE_UNITS - 1)]; }
double Sin(int angle) { return sinTable[angle & (ANGLE_UNITS - 1)]; }

void Free(Effect& e) { e.state = 0; }

// Map position of the record's view position with the current camera.
void MapFromView(Effect& e) {
  e.mapX = ConvertX(CONVERT_VIEW_TO_MAP, e.viewX);
  e.mapY = ConvertY(CONVERT_VIEW_TO_MAP, e.viewY);
}

// Moves a view position so that it keeps its place in the world while the camera scrolls.
void HoldAgainstScroll(double& viewX, double& viewY) {
  viewX -= scrollSpeed * Cos(scrollDirection);
  viewY -= scrollSpeed * Sin(scrollDirection);
}

// Drifts by a velocity in the world: the view position gains the velocity
// less the scroll velocity, that difference formed first.
void DriftAgainstScroll(double& viewX, double& viewY, double velX, double velY) {
  viewX += velX - scrollSpeed * Cos(scrollDirection);
  viewY += velY - scrollSpeed * Sin(scrollDirection);
}

// The first call sees age 1, so with period 4 the frame steps at ages 4, 8, 12 and so on. The
// period must not be 0.
bool Step(const Effect& e, int period) { return e.age % period == 0; }

// Frame steps every `period` updates, freed past frame 5, moving by its velocity on the map.
void AnimateEffectMoving(int16_t slot, int period) {
  Effect& e = effects[slot];
  if (Step(e, period)) ++e.frame;
  // From frame 0 with period 4 this is reached at age 24, and the record is freed before that
  // update's move.
  if (e.frame >= 6) return Free(e);
  e.mapX += e.velX;
  e.mapY += e.velY;
}

void AnimateEffectMovingEvery4(int16_t slot) { AnimateEffectMoving(slot, 4); }

// Stays at its place on the screen; a frame every second update.
void AnimateEffectScreenFixed(int16_t slot, int lastFrame) {
  Effect& e = effects[slot];
  if (e.age % 2 == 0) ++e.frame;
  // Both flash pictures last 12 updates: one runs from frame 0 to 6, the other from 6 to 12, with
  // a step at each even age.
  if (e.frame >= lastFrame) return Free(e);
  MapFromView(e);
}

// Keeps its place in the world and drifts by its own velocity; fades in its
// last two frames. A slowing particle brakes to rest, waits, then drifts back.
void AnimateEffectInWorld(int period, int16_t slot, int lastFrame) {
  Effect& e = effects[slot];
  if (Step(e, period)) ++e.frame;
  if (e.frame == lastFrame - 2) e.blendParam = StepTowardShort(e.blendParam, 16, 160);
  if (e.frame == lastFrame - 1) e.blendParam = StepTowardShort(e.blendParam, 16, 64);
  if (e.frame >= lastFrame) return Free(e);
  DriftAgainstScroll(e.viewX, e.viewY, e.velX, e.velY);
  MapFromView(e);
  if (!e.slowing) return;
  // Computed after the move and before the braking below, so a change of speed reaches the
  // position two updates later.
  e.velX = Cos(e.direction) * e.speed;
  e.velY = Sin(e.direction) * e.speed;
  if (e.subState == 0) {
    // The loss is 1/32 of the starting speed, so braking to rest takes about 32 updates.
    e.speed -= e.deceleration;
    if (e.speed <= 0) {
      e.speed = 0;
      e.subState = 1;
      e.deceleration *= 0.5;
    }
  } else {
    ++e.subState;
    // The wait lasts until subState has counted from 1 to 25. The speed then drops below 0, which
    // reverses the motion along the same direction at half the braking rate. A kind with 12 frames
    // of 4 updates is freed at age 48, while it still waits.
    if (e.subState >= 25) e.speed -= e.deceleration;
  }
}

bool IsUnderWater(double viewY) {
  // The sign of waterMode tells which side of the surface is wet: larger view y when positive,
  // smaller when negative, none at 0. A point exactly at waterLevel counts as dry.
  return (waterMode > 0 && waterLevel < viewY) || (waterMode < 0 && waterLevel > viewY);
}

// Debris: falls under gravity (slower under water), fades, ends on terrain.
// frameRule < 0 shows the fixed frame `frames`; otherwise the frames cycle.
void AnimateEffectFalling(int frameRule, int16_t slot, int frames) {
  Effect& e = effects[slot];
  if (frameRule < 0) {
    e.frame = static_cast<int16_t>(frames);
  } else if (Step(e, frameRule)) {
    ++e.frame;
    if (e.frame >= frames) e.frame = 0;
  }
  if (e.age >= 9) {
    // Starting from 255 at age 9, the fade takes 85 updates, so debris that hits nothing is freed
    // at age 93.
    e.blendParam -= 3;
    if (e.blendParam <= 0) {
      e.blendParam = 0;
      return Free(e);
    }
  }
  // Water cuts only this update's movement to a third. The stored velocity is untouched and keeps
  // gaining gravity, so debris that leaves the water moves at its full speed again.
  double vx = e.velX, vy = e.velY;
  if (IsUnderWater(e.viewY)) {
    vx /= 3;
    vy /= 3;
  }
  // Taken before the move, because the collision tests need both ends of the step.
  double prevX = ConvertX(CONVERT_VIEW_TO_MAP, e.viewX);
  double prevY = ConvertY(CONVERT_VIEW_TO_MAP, e.viewY);
  DriftAgainstScroll(e.viewX, e.viewY, vx, vy);
  MapFromView(e);
  e.velY += gravity * 0.5;
  if (CollideWithSolidObjects(e.mapX, e.mapY, prevX, prevY, 0) >= 0 ||
      CollideWithTiles(0, e.mapX, e.mapY, prevX, prevY) >= 0) {
    Free(e);
  }
}

// Chunks that spin slowly, fall and bounce off the terrain at half speed.
void AnimateEffectBouncing(int16_t slot) {
  Effect& e = effects[slot];
  // The integer division holds the fade back until age 112. From 255 it then takes 32 steps of 8,
  // ending at age 143.
  if (e.age / 16 >= 7) {
    e.blendParam -= 8;
    if (e.blendParam <= 0) return Free(e);
  }
  e.rotation = WrapAngleShort(e.rotation - 2);
  double prevX = ConvertX(CONVERT_VIEW_TO_MAP, e.viewX);
  double prevY = ConvertY(CONVERT_VIEW_TO_MAP, e.viewY);
  // The map position moves here and the view position follows from it, so no scroll correction is
  // applied, unlike in AnimateEffectFalling.
  e.mapX += e.velX;
  e.mapY += e.velY;
  e.viewX = ConvertX(CONVERT_MAP_TO_VIEW, e.mapX);
  e.viewY = ConvertY(CONVERT_MAP_TO_VIEW, e.mapY);
  e.velY += gravity;
  int16_t surface = CollideWithTiles(2, e.mapX, e.mapY, prevX, prevY);
  if (surface < 0) return;
  // Going back to the start of the step keeps the chunk from beginning its next update inside the
  // terrain. The bounce shows as movement only from that next update.
  e.mapX = prevX;
  e.mapY = prevY;
  e.viewX = ConvertX(CONVERT_MAP_TO_VIEW, e.mapX);
  e.viewY = ConvertY(CONVERT_MAP_TO_VIEW, e.mapY);
  // The bounce uses the velocity with this update's gravity already added. A velocity of (3, 4)
  // has length 5, so the chunk leaves along the reflected angle at 2.5.
  e.direction = WrapAngleShort(ReflectAngle(ComputeAngle(0, 0, e.velX, e.velY), surface));
  e.speed = std::sqrt(e.velX * e.velX + e.velY * e.velY) * 0.5;
  e.velX = Cos(e.direction) * e.speed;
  e.velY = Sin(e.direction) * e.speed;
}

// Set-up values of a kind, applied on its first update.
void SetRadius(Effect& e, int16_t radius) { e.visibleRadius = radius; }
void SetBlend(Effect& e, int16_t mode, int16_t param) {
  e.blendMode = mode;
  e.blendParam = param;
}

// Runs the set-up on the first update, then the animation while live.
template <typename SetUp, typename Animate>
void RunBehaviour(int16_t slot, SetUp setUp, Animate animate) {
  Effect& e = effects[slot];
  // Set-up and the first animation step share one update, so the values of the kind are in place
  // before anything moves. Raising the state afterwards is what keeps set-up from running twice.
  if (e.state == 1) {
    setUp(e);
    e.state = 2;
  }
  if (e.state == 2) animate(slot);
}

template <int Radius, int Period, int LastFrame>
void CloudBehaviour(int16_t slot) {
  // Blend mode and scale stay as SpawnEffect left them. Period times frame count gives the life: 4
  // and 12 make 48 updates, 5 and 8 make 40.
  RunBehaviour(slot, [](Effect& e) { SetRadius(e, Radius); },
               [](int16_t s) { AnimateEffectInWorld(Period, s, LastFrame); });
}

template <int Radius>
void SmokeBehaviour(int16_t slot) {  // kinds 10..12
  RunBehaviour(
      slot,
      [](Effect& e) {
        SetRadius(e, Radius);
        SetBlend(e, 2, 192);
      },
      [](int16_t s) { AnimateEffectInWorld(6, s, 12); });
}

template <int Radius>
void DebrisBehaviour(int16_t slot) {  // kinds 5..7
  RunBehaviour(
      slot,
      [](Effect& e) {
        SetBlend(e, 2, 255);
        e.frame = 0;
        SetRadius(e, Radius);
      },
      [](int16_t s) { AnimateEffectFalling(4, s, 6); });
}

template <int FixedFrame>
void FleshBehaviour(int16_t slot) {  // kinds 13..15
  RunBehaviour(
      slot,
      [](Effect& e) {
        // The template argument is a still picture: the rule -1 makes AnimateEffectFalling write
        // that frame on every update.
        SetBlend(e, 2, 255);
        e.frame = 0;
        SetRadius(e, 16);
      },
      [](int16_t s) { AnimateEffectFalling(-1, s, FixedFrame); });
}

void ChunkBehaviour(int16_t slot) {  // kinds 22..24
  RunBehaviour(slot, [](Effect& e) { SetBlend(e, 2, 255); }, AnimateEffectBouncing);
}

// Kinds 9 and 25: a screen flash; a speed above 0 picks the second picture.
template <int RadiusSecond, int RadiusFirst>
void FlashBehaviour(int16_t slot) {
  RunBehaviour(
      slot,
      [](Effect& e) {
        // Speed is only a selector here, since the screen-fixed animation ignores velocity. The
        // animation reads it again to choose its end frame, so it must not change while the flash
        // lives.
        bool second = e.speed > 0;
        e.frame = second ? 6 : 0;
        SetRadius(e, second ? RadiusSecond : RadiusFirst);
        SetBlend(e, 1, 255);
        RequestSound(0, SOUND_FLASH);
      },
      [](int16_t s) { AnimateEffectScreenFixed(s, effects[s].speed > 0 ? 12 : 6); });
}

// Kind 4: a growing puff that keeps its place and throws sparks while bright.
void PuffBehaviour(int16_t slot) {
  RunBehaviour(
      slot,
      [](Effect& e) {
        // Replaces the scale passed to SpawnEffect.
        e.scale = 0.1;
        e.frame = 0;
        e.growth = 0;
        SetBlend(e, 1, 255);
        SetRadius(e, 640);
        // A positive speed leaves only the red tint. The same speed is handed to the sparks, which
        // apply the same test and so match the puff.
        if (e.speed > 0) e.tintG = e.tintB = 0;
      },
      [](int16_t s) {
        Effect& e = effects[s];
        HoldAgainstScroll(e.viewX, e.viewY);
        MapFromView(e);
        // The growth itself grows, so after n updates the scale is 0.1 + 0.005 * n(n + 1) / 2:
        // 1.15 after 20 and 1.255 after 21, when fading begins. The 85 fade steps end at age 105.
        e.growth += 0.005;
        e.scale += e.growth;
        if (e.scale > 1.2) {
          e.blendParam -= 3;
          if (e.blendParam <= 0) return Free(e);
        }
        // The blend value is 219 at age 32 and 216 at age 33, so sparks appear at ages 4 to 32,
        // eight in total.
        if (e.age % 4 == 0 && e.blendParam > 216) {
          int16_t angle = static_cast<int16_t>(GameRand() % 1024);
          // If the puff is in layer 0 too, a spark in a later slot is updated in this same pass,
          // one in an earlier slot only in the next.
          SpawnEffect(18, angle, angle, 0, e.mapX, e.mapY, e.speed, 1.0);
        }
      });
}

// Kind 18: a spark circling the spawn point. The circle's centre is kept as a
// view position in velX / velY and the turn per update in subState.
void SparkBehaviour(int16_t slot) {
  RunBehaviour(
      slot,
      [](Effect& e) {
        SetBlend(e, 1, 255);
        SetRadius(e, 480);
        // Either 1 or 2, whatever the caller passed. It also sets the circle's radius, 440 or 880.
        e.scale = 1 + GameRand() % 2;
        e.velX = e.viewX;
        e.velY = e.viewY;
        // Two draws give a turn of 4, 2, -2 or -4 units. The spark is freed at age 18, so it
        // covers at most about 72 of the 1024 units, a short arc.
        int16_t turn = GameRand() % 2 != 0 ? 4 : -4;
        if (GameRand() % 2 == 0) turn /= 2;
        e.subState = turn;
        if (e.speed > 0) e.tintG = e.tintB = 0;
      },
      [](int16_t s) {
        Effect& e = effects[s];
        e.visibleRadius = static_cast<int16_t>(e.scale * 480);
        HoldAgainstScroll(e.velX, e.velY);
        e.viewX = e.velX + e.scale * 440 * Cos(e.rotation);
        e.viewY = e.velY + e.scale * 440 * Sin(e.rotation);
        MapFromView(e);
        e.rotation = WrapAngleShort(e.rotation + e.subState);
        if (Step(e, 3)) ++e.frame;
        if (e.frame > 5) Free(e);
      });
}

template <int Radius, int Period>
void MovingBehaviour(int16_t slot) {  // kinds 19, 20
  // The life is six periods: 30 updates for kind 19 and 24 for kind 20.
  RunBehaviour(slot, [](Effect& e) { SetRadius(e, Radius); },
               [](int16_t s) { AnimateEffectMoving(s, Period); });
}

void WideFlashBehaviour(int16_t slot) {  // kind 21
  RunBehaviour(
      slot,
      [](Effect& e) {
        SetRadius(e, 80);
        SetBlend(e, 1, 255);
        RequestSound(0, SOUND_FLASH);
      },
      [](int16_t s) { AnimateEffectScreenFixed(s, 6); });
}

void HomingTrailBehaviour(int16_t slot) {  // kind 26
  RunBehaviour(
      slot,
      [](Effect& e) {
        SetRadius(e, 16);
        // This does not stop the motion: velX and velY were already computed from the direction at
        // spawn, and the animation moves by them.
        e.direction = 0;
      },
      AnimateEffectMovingEvery4);
}

void HitSparkBehaviour(int16_t slot) {  // kinds 28, 29: in place, frame every 3 updates
  RunBehaviour(
      slot,
      [](Effect& e) {
        SetBlend(e, 1, 128);
        SetRadius(e, 24);
      },
      [](int16_t s) {
        Effect& e = effects[s];
        if (Step(e, 3)) ++e.frame;
        if (e.frame > 5) Free(e);
      });
}

// Kinds 30..32 come from the stage sheets and behave per stage; on a stage
// without them the record stays new and unseen.
void StageEffect30(int16_t slot) {
  // Read on every update, not just at set-up. Records must be cleared when the stage changes, or a
  // live one would take up another stage's animation without its set-up.
  switch (stageNumber) {
    case 2:
      return RunBehaviour(slot, [](Effect& e) { SetRadius(e, 16); },
                          [](int16_t s) { AnimateEffectMoving(s, 4); });
    case 4:
      return SmokeBehaviour<64>(slot);
    case 6:
      return ChunkBehaviour(slot);
    default:
      return;
  }
}

void StageEffect31(int16_t slot) {
  if (stageNumber == 2 || stageNumber == 4) SmokeBehaviour<32>(slot);
}

void StageEffect32(int16_t slot) {
  if (stageNumber == 2) ChunkBehaviour(slot);
}

}  // namespace

// Indexed by kind, so the order is fixed. UpdateEffects calls an entry without a null check: a
// raised EFFECT_KIND_COUNT needs a new entry here.
const EffectBehaviour effectBehaviours[EFFECT_KIND_COUNT] = {
    CloudBehaviour<100, 4, 12>,  // 0
    CloudBehaviour<48, 4, 12>,   // 1
    CloudBehaviour<24, 4, 12>,   // 2
    CloudBehaviour<19, 4, 12>,   // 3
    PuffBehaviour,               // 4
    DebrisBehaviour<19>,         // 5
    DebrisBehaviour<12>,         // 6
    DebrisBehaviour<12>,         // 7
    CloudBehaviour<64, 5, 12>,   // 8
    FlashBehaviour<112, 104>,    // 9
    SmokeBehaviour<128>,         // 10
    SmokeBehaviour<64>,          // 11
    SmokeBehaviour<32>,          // 12
    FleshBehaviour<0>,           // 13
    FleshBehaviour<1>,           // 14
    FleshBehaviour<2>,           // 15
    CloudBehaviour<96, 5, 8>,    // 16
    CloudBehaviour<32, 5, 8>,    // 17
    SparkBehaviour,              // 18
    MovingBehaviour<32, 5>,      // 19
    MovingBehaviour<24, 4>,      // 20
    WideFlashBehaviour,          // 21
    ChunkBehaviour,              // 22
    ChunkBehaviour,              // 23
    ChunkBehaviour,              // 24
    FlashBehaviour<96, 88>,      // 25
    HomingTrailBehaviour,        // 26
    CloudBehaviour<16, 5, 8>,    // 27
    HitSparkBehaviour,           // 28
    HitSparkBehaviour,           // 29
    StageEffect30,               // 30
    StageEffect31,               // 31
    StageEffect32,               // 32
};

void ResetEffect(int16_t slot) {
  Effect& e = effects[slot];
  e = Effect{};
  // State 1 both reserves the slot and asks for set-up on the next update.
  e.state = 1;
  e.blendParam = 255;
  e.tintR = e.tintG = e.tintB = 255;
  e.scale = 1.0;
}

void ResetAllEffects() {
  // Zero bytes free every record, since state 0 marks a free slot.
  std::memset(effects, 0, sizeof effects);
  shakeActive = shakeCounter = shakeDuration = shakeAmplitude = 0;
  shakeX = shakeY = 0;
}

int16_t SpawnEffect(int16_t kind, int16_t rotation, int16_t direction, int16_t layer, double mapX, double mapY,
                    double speed, double scale) {
  if (kind < 0) return -1;
  int first = layer == 1 ? EFFECT_TOP_LAYER_FIRST : 0;
  int end = layer == 1 ? EFFECT_POOL_SIZE : EFFECT_TOP_LAYER_FIRST;
  int slot = first;
  while (slot < end && effects[slot].state != 0) ++slot;
  // A full layer drops the effect and does not borrow from the other layer's range.
  if (slot == end) return -1;
  ResetEffect(static_cast<int16_t>(slot));
  Effect& e = effects[slot];
  // Kind 117 becomes kind 17 with the slowing flag. The base must come off before the kind is
  // stored, because that number indexes the behaviour table.
  if (kind >= EFFECT_SLOWING_KIND_BASE) {
    e.slowing = 1;
    kind -= EFFECT_SLOWING_KIND_BASE;
  }
  e.kind = kind;
  e.mapX = mapX;
  e.mapY = mapY;
  e.viewX = mapX - 384 + cameraX;
  e.viewY = mapY - 192 + cameraY;
  e.rotation = rotation;
  e.direction = direction;
  e.speed = speed;
  e.velX = Cos(direction) * speed;
  e.velY = Sin(direction) * speed;
  e.scale = scale;
  // A default margin that stays for kinds whose set-up gives none, such as the chunks.
  e.visibleRadius = 60;
  if (e.slowing) e.deceleration = speed * 0.03125;
  return static_cast<int16_t>(slot);
}

void UpdateEffects(int16_t layer) {
  int first = layer == 1 ? EFFECT_TOP_LAYER_FIRST : 0;
  int end = layer == 1 ? EFFECT_POOL_SIZE : EFFECT_TOP_LAYER_FIRST;
  for (int slot = first; slot < end; ++slot) {
    Effect& e = effects[slot];
    if (e.state < 1 || e.kind < 0 || e.kind >= EFFECT_KIND_COUNT) continue;
    // Ageing comes before the behaviour: an age of 0 would count as a step for every period and
    // skip the first frame.
    e.age = (e.age + 1) % EFFECT_AGE_WRAP;
    // While screenLocked is 1 the view position leads, even for kinds that never derive the map
    // position themselves, such as the hit sparks.
    if (screenLocked == 1) MapFromView(e);
    effectBehaviours[e.kind](static_cast<int16_t>(slot));
    DrawEffect(static_cast<int16_t>(slot));
  }
}

void StartScreenShake(int16_t frames) {
  // The amplitude is left as it is, so a shake restarted while another runs or dies down continues
  // from the strength reached.
  shakeActive = 1;
  shakeCounter = 0;
  shakeDuration = frames;
}

namespace {
int32_t ShakeOffset(double amplitude) {
  // The draw spreads over -amplitude up to just below +amplitude, and both the cast and the
  // halving round toward 0. At amplitude 8 the result runs from -4 to 3.
  int32_t offset = static_cast<int32_t>((GameRand() % 10000) * 2 * amplitude / 10000 - amplitude);
  return offset / 2;
}
}  // namespace

void UpdateScreenShake() {
  if (shakeActive == 1) {
    // From rest the strength builds up as 2, 4, 6, 8 over four updates.
    if (shakeAmplitude < SHAKE_MAX_AMPLITUDE) shakeAmplitude += 2;
    double amplitude = shakeAmplitude;
    shakeX = ShakeOffset(amplitude);
    shakeY = ShakeOffset(amplitude);
    ++shakeCounter;
    // With a duration of 10, ten updates keep their offsets; the eleventh still makes its two
    // draws, then sets both offsets to 0.
    if (shakeCounter > shakeDuration) {
      shakeActive = 0;
      shakeX = shakeY = 0;
    }
  } else if (shakeAmplitude > 0) {
    // The offsets are already 0 here; the falling amplitude matters only if a new shake starts
    // soon.
    --shakeAmplitude;
  }
}

void SpawnShipExplosion(double mapX, double mapY) {
  SpawnEffect(8, static_cast<int16_t>(GameRand() % 1024), 0, 0, mapX, mapY, 0, 1.0);
  RequestSound(0, SOUND_SHIP_DEATH);
}

// Only look 1 changes the plain kinds, but every look other than 0 changes the slowing ones: with
// look 2, kind 1 stays 1 while 101 becomes 117. Kinds not listed pass through.
int16_t MapEffectKindToEnemySet(int16_t kind, int16_t look) {
  if (look == 1) {
    switch (kind) {
      case 0: return 16;
      case 1: return 17;
      case 2:
      case 3: return 27;
      default: break;
    }
  }
  if (look != 0) {
    switch (kind) {
      case 101: return 117;
      case 102:
      case 103: return 127;
      default: break;
    }
  }
  return kind;
}
