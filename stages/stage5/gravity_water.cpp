// Gravity and water: the gravity generator with its rising glows, the
// gunship pod that waits for gravity to pull toward it, the water controllers
// with their surface tiles, the floor water, drops and waterfalls with their
// push zones. (The gravity switch is handled by the enemy dispatcher.)
#include <cmath>

#include "core/camera.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/player.h"
#include "core/services.h"
#include "core/sound.h"
#include "core/spawn.h"
#include "core/view.h"
#include "enemies/enemy_routines.h"
#include "enemies/kinds_rules.h"
#include "enemies/part_routines.h"
#include "stages/stage5/stage5_shared.h"

namespace {

// Controls the stage's gravity and water, which are shared through gravity, waterLevel and
// waterMode. The generator steps gravity to its new sign; the pod and the waterfalls read that
// sign to decide when to release gunships and which way to flow. The water controller moves
// waterLevel, and the surface tiles and waterfall feet are placed at that height. The sign of
// waterMode tells which side of the level is water: above it when negative, below it when
// positive. Waterfalls spawn drops, which end at the surface, and swimmers, and they push a player
// inside their box.
constexpr int32_t GUNSHIP_SPAWN_CODE = 64 + ENEMY_KIND_ORBIT_GUNSHIP;  // "standard2" kind 12 in band 2
constexpr int32_t DROP_SPAWN_CODE = 235;    // kind 27 in band 5
constexpr int32_t SWIMMER_SPAWN_CODE = 94;  // kind 30 in band 2
constexpr int GLOW_COUNT = 10;
constexpr int SURFACE_TILE_COUNT = 8;
constexpr int GUNSHIPS_PER_POD = 6;
constexpr double DRY_LEVEL = -224.0;
constexpr double WATER_RECEDES_AT = 8640.0;  // map x of the view's left edge
constexpr double FLOOR_WATER_LEVEL = 224.0;

enum : int16_t { SUB_GENERATOR = 0, SUB_POD = 1, SUB_SWITCH = 2 };
// These share the subtype field with the values above but belong to the water enemy. A value not
// listed here, such as 1, runs a waterfall.
enum : int16_t { SUB_RISING = 0, SUB_DROP = 2, SUB_FLOOR_WATER = 3, SUB_SET_LEVEL = 4 };

void SetUpGenerator(Enemy& e) {
  e.drawMargin = 80;
  e.hitMode = 0;
  e.removeMargin = -1;
  e.state = 2;
  // The half of the view in which the generator appears decides its direction: -1 for the upper
  // half, which later pulls gravity up. It must be read before viewY is overwritten below.
  e.counterA = e.viewY < 0 ? -1 : 1;
  e.scale = 600;
  e.subtype = 0;
  e.blendMode = 2;
  e.blendParam = 0;
  e.angle = e.counterA < 0 ? 0 : 512;
  e.viewX = 0;
  e.viewY = 32.0 * e.counterA;
  MapFromView(e);
  for (int16_t slot = 0; slot < GLOW_COUNT; ++slot) {
    if (MakeListedPart(e, false, slot, STAGE5_PART_GRAVITY_GLOW, 0, -8.0 * slot, 0, nullptr, 0) < 0) {
      e.state = 0;
      return;
    }
  }
  RequestSound(1, STAGE5_SOUND_GRAVITY);
}

// Fades in, pulls gravity toward its half of the view, fades out.
void RunGenerator(Enemy& e) {
  MapFromView(e);
  if (e.phase == 0) {
    // The sum is capped as an int before it is narrowed. From 0 the fade takes 32 frames, and
    // gravity stays untouched until it is complete.
    e.blendParam = int16_t(e.blendParam + 8 > 255 ? 255 : e.blendParam + 8);
    if (e.blendParam == 255) {
      double target = e.counterA < 0 ? -STAGE5_GRAVITY : STAGE5_GRAVITY;
      // The step is as large as the target itself, so a full reversal takes two frames and passes
      // through zero on the first.
      gravity = StepToward(gravity, STAGE5_GRAVITY, target);
      if (gravity == target) e.phase = 1;
    }
  } else {
    e.blendParam = int16_t(e.blendParam - 8);
    if (e.blendParam <= 0) {
      e.blendParam = 0;
      e.state = 0;
    }
  }
}

bool GravityPullsToward(const Enemy& e) { return (e.viewY > 0 && gravity > 0) || (e.viewY < 0 && gravity < 0); }

void RunPod(Enemy& e) {
  if (e.state == 1) {
    e.drawMargin = 0;
    if (WaitAtViewEdge(0, 24, e, 24) == 0) return;
    e.removeMargin = -1;
    e.counterA = GUNSHIPS_PER_POD;
    e.counterD = GUNSHIPS_PER_POD;
    e.state = 2;
    return;
  }
  if (e.state == 4 || e.state == 5) {
    e.state = 0;
    return;
  }
  if (e.state != 2) return;
  ViewFromMap(e);
  // Each frame in which gravity pulls toward the pod puts phase back to 1, so the count gets past
  // 64 only after gravity has stopped pulling that way. From then on a gunship leaves every 20
  // frames until counterD is used up.
  if (GravityPullsToward(e)) e.phase = 1;
  if (e.phase > 0) ++e.phase;
  if (e.phase > 64 && e.frameCount % 20 == 0 && e.counterD > 0) {
    --e.counterD;
    SpawnEnemy(0, GUNSHIP_SPAWN_CODE, e.angle, &e, 0, 0, -1, e.mapX, e.mapY);
  }
  // The pod outlasts its last launch: it is the parent of its gunships and ends only when counterB
  // matches the six it started with.
  if (e.counterB == e.counterA) e.state = 5;
}

double WaterTarget() { return difficulty <= 1 ? -16.0 : 16.0; }

void SetUpController(Enemy& e) {
  e.drawMargin = 32;
  e.state = 2;
  e.removeMargin = -1;
  e.hitMode = 0;
  if (e.subtype == SUB_SET_LEVEL) {
    // View y grows downward, so this means the surface already hangs at the target or lower, and
    // there is nothing to set.
    if (WaterTarget() <= waterLevel) {
      e.state = 0;
      return;
    }
    waterLevel = WaterTarget();
    for (int16_t slot = 0; slot < SURFACE_TILE_COUNT; ++slot) {
      if (AttachFrontPart(slot, STAGE5_PART_WATER_SURFACE, e, 0, 0, 0, nullptr, 0) < 0) return;
    }
  } else {
    waterLevel = DRY_LEVEL;
    for (int16_t slot = 0; slot < SURFACE_TILE_COUNT; ++slot) {
      if (MakeListedPart(e, false, slot, STAGE5_PART_WATER_SURFACE, 0, 0, 0, nullptr, 0) < 0) {
        e.state = 0;
        return;
      }
    }
  }
  e.scale = 240;
  // From here on a level-setting controller is handled as an ordinary one.
  e.subtype = 0;
  e.blendMode = 2;
  e.blendParam = 48;
  e.angle = 0;
  waterMode = -1;
}

// The surface sinks from above the view to its level; past the flooded
// section it goes back up and the controller ends.
void RunController(Enemy& e) {
  e.viewX = 0;
  e.viewY = waterLevel;
  MapFromView(e);
  // Tested before the sinking branch, so the water cannot come down again once it recedes. Sinking
  // from -224 to 16 takes about 1200 frames at 0.2; receding over the same distance takes about
  // 400 at 0.6.
  if (-cameraX > WATER_RECEDES_AT) {
    waterLevel = StepToward(waterLevel, 0.6, DRY_LEVEL);
    if (waterLevel <= DRY_LEVEL) e.state = 0;
  } else if (waterLevel < WaterTarget()) {
    waterLevel = StepToward(waterLevel, 0.2, WaterTarget());
  }
}

// A drop (or a swimmer) of a waterfall at its map x and the map y of view y.
void SpawnFromWaterfall(int32_t spawnCode, int16_t subtype, const Enemy& fall, double viewY, bool up) {
  Enemy* d = AllocEnemy(0, spawnCode);
  if (d == nullptr) return;
  d->mapX = fall.mapX;
  d->mapY = ConvertY(CONVERT_VIEW_TO_MAP, viewY);
  d->angle = up ? 768 : 256;
  d->heading = up ? 768.0 : 256.0;
  d->drawMargin = 32;
  d->spawnParamA = 0;
  d->spawnParamB = 0;
  d->subtype = subtype;
  d->parent = nullptr;
  ViewFromMap(*d);
}

void SpawnDrop(const Enemy& fall, double viewY, bool up) { SpawnFromWaterfall(DROP_SPAWN_CODE, SUB_DROP, fall, viewY, up); }
void SpawnSwimmer(const Enemy& fall, double viewY, bool up) { SpawnFromWaterfall(SWIMMER_SPAWN_CODE, 0, fall, viewY, up); }

void RunDrop(Enemy& e) {
  if (e.state == 1) {
    e.drawMargin = 48;
    e.hitMode = 0;
    e.removeMargin = 96;
    e.state = 2;
    e.velY = e.angle == 768 ? -6.4 : 6.4;
    e.blendMode = 2;
    e.blendParam = 16;
    return;
  }
  if (e.state != 2) return;
  e.mapY += e.velY;
  ViewFromMap(e);
  // A drop ends where it meets the water: a rising one at a surface hanging from above, a falling
  // one at floor water. With waterMode at 0 neither test applies.
  if ((waterMode < 0 && e.viewY <= waterLevel) || (waterMode > 0 && e.viewY >= waterLevel)) e.state = 0;
}

void SetUpWaterfall(Enemy& e) {
  e.drawMargin = 48;
  e.state = 2;
  e.removeMargin = 96;
  e.hitMode = 0;
  e.blendMode = 2;
  e.blendParam = 64;
  SetBox(e, 56, 200, 200, 56);
  e.mapX += 64;
  ViewFromMap(e);
  if (AttachFrontPart(0, STAGE5_PART_WATERFALL_FOOT, e, 0, 0, 0, nullptr, 0) < 0) return;
  const bool up = gravity < 0;
  for (int k = 0; k < 8; ++k) {
    // The spacing of 51 is about what a drop covers in 8 frames at 6.4 (51.2), so this first
    // column matches the drops RunWaterfall adds every 8 frames.
    double c = -224.0 - 51.0 * k;
    SpawnDrop(e, up ? c + 448 : c, up);
  }
}

void RunWaterfall(Enemy& e) {
  // Only x comes from the map. The height is chosen in view coordinates and converted back below,
  // so the waterfall scrolls sideways but ignores vertical scrolling.
  e.viewX = ConvertX(CONVERT_MAP_TO_VIEW, e.mapX);
  if (gravity >= 0) {
    if (e.frameCount % 8 == 0) SpawnDrop(e, -224, false);
    if (CheckEnemyFireTiming(20, e, 2, 10) == 1) SpawnSwimmer(e, -224, false);
    // The centre moves up with the level so that the box, 200 tall on each side, ends 8 past the
    // surface. At level 100 the centre is -92 and the lower edge 108; at 224 it stays at 0.
    e.viewY = std::fmin(0.0, waterLevel - 192);
  } else {
    if (e.frameCount % 8 == 0) SpawnDrop(e, 224, true);
    if (CheckEnemyFireTiming(50, e, 2, 25) == 1) SpawnSwimmer(e, 224, true);
    e.viewY = std::fmax(0.0, waterLevel + 192);
  }
  e.mapY = ConvertY(CONVERT_VIEW_TO_MAP, e.viewY);
  if (std::fabs(player.viewX - e.viewX) < e.boxHalfWidth && player.viewY > e.viewY - e.boxTop &&
      player.viewY < e.viewY + e.boxBottom)
    player.verticalPush = gravity > 0 ? 3.2 : -3.2;
}

// The water's image frames 0 to 3, a step every 10 frames.
void AnimateWater(EnemyPart& p) {
  if (p.frameCount % 10 == 0 && ++p.frame > 3) p.frame = 0;
}

}  // namespace

void UpdateStage5GravityGenerator(Enemy& e) {
  if (e.subtype == SUB_POD) {
    RunPod(e);
    return;
  }
  if (e.subtype == SUB_SWITCH) {  // the dispatcher normally takes it first
    gravity = -STAGE5_GRAVITY;
    e.state = 0;
    return;
  }
  if (e.state == 1) SetUpGenerator(e);
  else if (e.state == 2) RunGenerator(e);
  else if (e.state >= 3) e.state = 0;
}

void UpdateStage5GravityGlow(EnemyPart& p) {
  if (p.state == 1) {
    p.drawMargin = 32;
    p.auxA = 0.5;
    p.frame = 0;
    p.blendMode = 2;
    p.state = 2;
  }
  if (p.state == 2) {
    AttachPartToOwner(p);
    p.blendParam = int16_t(TruncateToInt(p.owner->blendParam * p.auxA));
    p.offsetY -= 1;
    // Ten glows start 8 apart and each wraps after 80, which gives an unbroken stream. Below -64
    // the factor drops by 0.1 a frame and reaches 0 well before the wrap, which hides the jump
    // back to 0.
    if (p.offsetY <= -80) p.offsetY = 0;
    p.auxA = p.offsetY >= -64 ? StepToward(p.auxA, 0.05, 0.5) : StepToward(p.auxA, 0.1, 0);
  } else if (p.state >= 3) {
    p.state = 0;
  }
}

void UpdateStage5Water(Enemy& e) {
  if (e.state >= 3) {
    e.state = 0;
    return;
  }
  switch (e.subtype) {
    case SUB_FLOOR_WATER:
      // Floor water needs no lasting enemy: it sets the shared level and mode once and ends.
      waterLevel = FLOOR_WATER_LEVEL;
      waterMode = 1;
      e.state = 0;
      return;
    case SUB_DROP: RunDrop(e); return;
    case SUB_RISING:
    case SUB_SET_LEVEL:
      if (e.state == 1) SetUpController(e);
      else RunController(e);
      return;
    default:
      if (e.state == 1) SetUpWaterfall(e);
      else RunWaterfall(e);
      return;
  }
}

void UpdateStage5WaterSurface(EnemyPart& p) {
  if (p.state == 1) {
    p.drawMargin = 80;
    p.state = 2;
    p.angle = 0.0;
    p.scale = 41.7;
  }
  if (p.state == 2) {
    double r = -cameraX;
    // Keeps only the scroll within one 128-wide tile, so the row looks endless. With cameraX at
    // -300, r becomes 44 and the tiles run from -428 (slot 0) to 468 (slot 7), past both edges of
    // the view.
    if (r > 128) r -= 128.0 * double(TruncateToInt(r) / 128);
    p.viewX = 128 - r + 128.0 * (p.listSlot - 4);
    p.viewY = waterLevel;
    p.placed = 1;
    MapFromView(p);
    AnimateWater(p);
  } else if (p.state >= 3) {
    p.state = 0;
  }
}

void UpdateStage5WaterfallFoot(EnemyPart& p) {
  if (p.state == 1) {
    p.drawMargin = 64;
    p.state = 2;
    p.angle = 768.0;
  }
  if (p.state == 2) {
    AttachPartToOwner(p);
    // Attaching supplies x from the waterfall; the height is then replaced by the water's, so this
    // has to come after the attach and before the map position is derived.
    p.viewY = waterLevel;
    MapFromView(p);
    AnimateWater(p);
  } else if (p.state >= 3) {
    p.state = 0;
  }
}
