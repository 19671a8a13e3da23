/*
 * Runs one stage frame as a single pass that updates and draws the layers from back to front, or
 * draws the same scene without moving it. The enemies are split into six bands, 0 to 5, lying
 * between the background, map, ship, shot and bullet layers. UpdateStageFrame and DrawFrozenScene
 * list those layers separately, so a change of order in one has to be repeated in the other, or
 * the picture changes when the game freezes.
 */
#include "core/stage_frame.h"

#include "core/camera.h"
#include "core/draw_world.h"
#include "core/effects.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/hud.h"
#include "core/map.h"
#include "core/medals.h"
#include "core/player.h"
#include "core/present.h"
#include "core/records.h"
#include "core/services.h"
#include "core/sound.h"
#include "core/view.h"
#include "core/weapons.h"
#include "platform/platform.h"

namespace {

constexpr int FIRST_REFILL_FRAME = 30;
// Share of the remaining distance covered per frame: from 80 pixels away it moves 10, then 8.75.
constexpr double DECOY_GLIDE = 0.125;
constexpr int BANNER_FOLLOW_UP_AGE = 80;
constexpr int BANNER_REMOVAL_CLEAR_FRAME = 238;
constexpr int16_t NO_FRONT_THRESHOLD = 256;
constexpr uint8_t MAP_LAYER_BACK = 0;
constexpr uint8_t MAP_LAYER_TERRAIN = 1;
constexpr int16_t PASS_FROM_THRESHOLD = 0;  // chips at or above the layer's threshold
constexpr int16_t PASS_BELOW_THRESHOLD = 1;

int16_t BandStart(int band) { return static_cast<int16_t>(ENEMY_BAND_START[band]); }

void UpdateBandWithoutContact(int band) {
  for (int16_t i = BandStart(band); i < EnemyBandEnd(band); ++i) UpdateEnemy(enemies[i], i);
}

void UpdateBandWithContact(int band) {
  UpdateEnemyBand(player.mapX, player.mapY, BandStart(band), EnemyBandEnd(band));
}

void DrawBand(int band) {
  for (int i = BandStart(band); i < EnemyBandEnd(band); ++i) {
    if (enemies[i].kind >= 0) DrawEnemy(enemies[i]);
  }
}

void DrawBackTerrainChips() {
  if (terrainFrontThreshold != NO_FRONT_THRESHOLD && fastForwardPhase == 0) {
    DrawMapLayer(MAP_LAYER_TERRAIN, PASS_FROM_THRESHOLD);
  }
}

// The two layers use their thresholds the opposite way round: back-layer chips at or above it come
// to the front here, but terrain chips below it do. The other halves are drawn earlier, behind
// enemy band 1.
void DrawFrontMapLayers() {
  if (fastForwardPhase != 0) return;
  if (backFrontThreshold != NO_FRONT_THRESHOLD) DrawMapLayer(MAP_LAYER_BACK, PASS_FROM_THRESHOLD);
  DrawMapLayer(MAP_LAYER_TERRAIN, PASS_BELOW_THRESHOLD);
}

void DrawMedals() {
  for (int16_t i = 0; i < MEDAL_POOL_SIZE; ++i) {
    if (medals[i].state > 0) DrawMedal(i);
  }
}

void DrawEffectRange(int first, int end) {
  for (int16_t i = static_cast<int16_t>(first); i < end; ++i) {
    if (effects[i].state != 0) DrawEffect(i);
  }
}

void DrawEnemyBulletRange(int first, int end) {
  for (int i = first; i < end; ++i) {
    if (enemyBullets[i].kind >= 0 && enemyBullets[i].state != 0) DrawEnemyBullet(enemyBullets[i]);
  }
}

void DrawBanners() {
  for (int16_t i = 0; i < BANNER_SLOT_COUNT; ++i) {
    if (banners[i].state > 0) DrawBanner(i);
  }
}

void UpdateBanners() {
  for (int16_t i = 0; i < BANNER_SLOT_COUNT; ++i) {
    Banner& banner = banners[i];
    if (banner.state <= 0) continue;
    banner.age = (banner.age + 1) % 0xFFFF;
    if (banner.kind >= 0 && banner.kind <= 3 && banner.state == 1) banner.state = 2;
    if (banner.state == 2) {
      if (clearCounter == BANNER_REMOVAL_CLEAR_FRAME) banner.state = 0;
      // An exact match of the age, so the follow-up banner is not shown again on the next frames.
      if ((banner.kind == BANNER_VICTORY || banner.kind == BANNER_TIME_OVER) &&
                 banner.age == BANNER_FOLLOW_UP_AGE) {
        ShowBanner(banner.kind + 2, banner.x, banner.y + 40);
      }
    }
    DrawBanner(i);
  }
}

// A deathTimer of 0 means no death is running; another value counts up here. Past
// DEATH_RESTART_FRAMES the stage either ends as a game over, with no lives left, or restarts at
// the checkpoint with the timer cleared.
void UpdateDeathTimer() {
  if (deathTimer != 0 || autoPilot != 0) player.aiming = 0;
  if (deathTimer == 0) return;
  deathTimer += 1;
  if (deathTimer <= DEATH_RESTART_FRAMES) return;
  if (player.lives < 1) {
    leaveStageLoop = 1;
    stageEndAction = END_ACTION_GAME_OVER;
  } else {
    deathTimer = 0;
    StartAtCheckpoint();
  }
}

void RefillGauges() {
  if (deathTimer != 0 || stageFrame < FIRST_REFILL_FRAME) return;
  // Only a gauge below full gets in, so sound 5 is asked for on the frame it fills and not while
  // it stays full.
  if (player.shieldGauge < SHIELD_GAUGE_FULL) {
    player.shieldGauge = static_cast<int16_t>(player.shieldGauge + shieldRefill);
    if (player.shieldGauge >= SHIELD_GAUGE_FULL) {
      player.shieldGauge = SHIELD_GAUGE_FULL;
      RequestSound(0, 5);
    }
  }
  int refill = flitRefill;
  if (player.fireRequest == 0 && player.volley == 0) refill *= 2;
  // Added up as int and capped before the cast, so a sum above the 16-bit range cannot wrap around
  // in the gauge.
  const int flit = player.flitGauge + refill;
  player.flitGauge = static_cast<int16_t>(flit > FLIT_GAUGE_FULL ? FLIT_GAUGE_FULL : flit);
  player.recoil = StepToward(player.recoil, 0.5, 0.0);
}

void GlideDecoy() {
  if (player.decoyTimer > 0) player.decoyTimer -= 1;
  if (player.decoyTimer < 0) player.decoyTimer += 1;
  player.decoyViewX += (player.decoyTargetX - player.decoyViewX) * DECOY_GLIDE;
  // The glide runs in view coordinates and the map point is derived from it, so the camera's
  // movement does not drag the decoy across the screen.
  player.decoyMapX = ConvertX(CONVERT_VIEW_TO_MAP, player.decoyViewX);
  player.decoyViewY += (player.decoyTargetY - player.decoyViewY) * DECOY_GLIDE;
  player.decoyMapY = ConvertY(CONVERT_VIEW_TO_MAP, player.decoyViewY);
}

}  // namespace

void UpdateStageFrame() {
  UpdateCamera();
  // With the screen locked the view position leads: the map position is worked out again once
  // UpdateCamera has run, so the ship keeps its place on screen.
  if (screenLocked == 1) {
    player.mapX = ConvertX(CONVERT_VIEW_TO_MAP, player.viewX);
    player.mapY = ConvertY(CONVERT_VIEW_TO_MAP, player.viewY);
  }
  UpdateDeathTimer();
  DrawBackgroundLayer(0);
  UpdateBandWithoutContact(0);
  DrawBackgroundLayer(1);
  if (fastForwardPhase == 0) DrawMapLayer(MAP_LAYER_BACK, PASS_BELOW_THRESHOLD);
  DrawBackTerrainChips();
  UpdateBandWithoutContact(1);
  if (gaugeFlash > 0) gaugeFlash -= 1;
  for (int16_t i = 0; i < MEDAL_POOL_SIZE; ++i) {
    if (medals[i].state > 0) {
      UpdateMedal(i);
      DrawMedal(i);
    }
  }
  if (playerDrawnBehind == 1) DrawPlayerShip();
  // Band 2 is given the player's position from before UpdateShipMovement, bands 3 to 5 the one
  // after it.
  UpdateBandWithContact(2);
  RefillGauges();
  GlideDecoy();
  UpdateShipMovement();
  UpdateBandWithContact(3);
  UpdateEnemyMissiles();
  UpdatePlayerShots();
  UpdateBandWithContact(4);
  UpdateEffects(0);
  if (playerDrawnBehind == 0) DrawPlayerShip();
  UpdateEnemyBullets(0, ENEMY_BULLET_LOW_END);
  UpdateEnemyBullets(ENEMY_BULLET_LOW_END, ENEMY_BULLET_POOL_SIZE);
  if (frontTilesBeforeTopBand == 1) DrawFrontMapLayers();
  UpdateBandWithContact(5);
  if (frontTilesBeforeTopBand == 0) DrawFrontMapLayers();
  DrawDecoy();
  UpdateEffects(1);
  UpdateBanners();
}

void DrawFrozenScene() {
  // Past this clear count the world is left out, and only the shake borders and HUD are drawn.
  if (clearCounter <= CLEAR_RESULT_FRAME) {
    SetClipRect(0, 0, WORK_SCREEN_WIDTH, PLAYFIELD_HEIGHT);
    DrawBackgroundLayer(0);
    DrawBand(0);
    DrawBackgroundLayer(1);
    if (fastForwardPhase == 0) DrawMapLayer(MAP_LAYER_BACK, PASS_BELOW_THRESHOLD);
    DrawBackTerrainChips();
    DrawBand(1);
    DrawMedals();
    if (playerDrawnBehind == 1) DrawPlayerShip();
    DrawBand(2);
    DrawBand(3);
    for (EnemyMissile& missile : enemyMissiles) {
      if (missile.kind >= 0) DrawEnemyMissile(missile);
    }
    for (int16_t i = 0; i < PLAYER_SHOT_COUNT; ++i) {
      if (playerShots.state[i] != 0) DrawPlayerShot(i);
    }
    DrawBand(4);
    DrawEffectRange(0, EFFECT_TOP_LAYER_FIRST);
    if (playerDrawnBehind == 0) DrawPlayerShip();
    DrawEnemyBulletRange(0, ENEMY_BULLET_LOW_END);
    DrawEnemyBulletRange(ENEMY_BULLET_LOW_END, ENEMY_BULLET_POOL_SIZE);
    if (frontTilesBeforeTopBand == 1) DrawFrontMapLayers();
    DrawBand(5);
    if (frontTilesBeforeTopBand == 0) DrawFrontMapLayers();
    DrawDecoy();
    DrawEffectRange(EFFECT_TOP_LAYER_FIRST, EFFECT_POOL_SIZE);
    DrawBanners();
  }
  DrawShakeBorders();
  DrawHud();
}
