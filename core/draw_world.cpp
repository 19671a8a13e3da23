/*
 * Draws the stage world, from background cells and map tiles to enemies, shots, effects and
 * banners. Most record routines leave early when drawing is skipped or the record is not live,
 * turn the map position into a pixel with ToScreen, cull it, then set blend and tint, draw and
 * restore them. Blend and tint are shared drawing state, so a path that forgot to restore them
 * would colour whatever comes next. Enemy and missile drawing also fades hit flashes, so a second
 * call in one frame would fade them twice.
 */
#include "core/draw_world.h"

#include <algorithm>
#include <cstdlib>

#include "core/camera.h"
#include "core/effects.h"
#include "core/font.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/graphics.h"
#include "core/hud.h"
#include "core/map.h"
#include "core/medals.h"
#include "core/player.h"
#include "core/present.h"
#include "core/records.h"
#include "core/view.h"
#include "core/weapons.h"
#include "platform/platform.h"

namespace {

constexpr int BG_CHIP = 64;
constexpr int TILE = 32;
constexpr int TILE_VIEW_COLUMNS = 25;
constexpr int TILE_VIEW_ROWS = 15;
constexpr int16_t NO_FRONT_THRESHOLD = 256;
// Codes from here up are kept out of pass 0 whatever the layer's threshold is.
constexpr int TALL_OBJECT_TILE = 511;
// A bullet has a beam only while its beamEndX is above this value.
constexpr double NO_BEAM = -9999.0;
constexpr int16_t QUARTER_TURN = 256;

// Record blend modes: 0 none, 1 additive, 2 alpha.
constexpr int16_t RECORD_BLEND_ADD = 1;
constexpr int16_t RECORD_BLEND_ALPHA = 2;

bool Skipped() { return fastForwardPhase != 0; }
// Late in the stage-clear sequence only terrain, background and ship remain.
bool SkippedForClear() { return fastForwardPhase != 0 || clearCounter > CLEAR_RESULT_FRAME; }

bool IsBlended(int16_t mode) { return mode == RECORD_BLEND_ADD || mode == RECORD_BLEND_ALPHA; }

// A mode other than these two leaves the current blend as it is, and ResetRecordBlend likewise
// touches nothing for it, so the two calls must be given the same mode.
void ApplyRecordBlend(int16_t mode, int param) {
  if (mode == RECORD_BLEND_ADD) SetBlendMode(BLEND_ADD, param);
  if (mode == RECORD_BLEND_ALPHA) SetBlendMode(BLEND_ALPHA, param);
}

void ResetRecordBlend(int16_t mode) {
  if (IsBlended(mode)) SetBlendMode(BLEND_NONE, 0);
}

// Equal channels darken without shifting the hue: 192 gives about three quarters of full
// brightness, 255 leaves the image unchanged.
void SetBrightness(int32_t b) { SetDrawTint(b, b, b); }
void ResetTint() { SetDrawTint(255, 255, 255); }

double Radians(int32_t angle) { return ConvertAngleToRadians(static_cast<int16_t>(angle)); }

// An entry of a kinds x frames table, or 0 (nothing) outside it.
int TableEntry(const int* table, int kinds, int frames, int32_t kind, int32_t frame) {
  // The table is flat, one run of frames per kind: with 8 frames, kind 2 frame 3 is entry 19.
  // Without the frame test a too large frame would silently read the next kind's images.
  if (kind < 0 || kind >= kinds || frame < 0 || frame >= frames) return 0;
  return table[kind * frames + frame];
}

void DrawSprite(int32_t x, int32_t y, double scale, int32_t angle, int handle, bool mirrored = false) {
  DrawImageRotated(x, y, scale, Radians(angle), handle, true, mirrored);
}

struct ScreenPoint {
  int32_t x, y;
};
ScreenPoint ToScreen(double mapX, double mapY) {
  return {ConvertXToInt(CONVERT_MAP_TO_DRAW, mapX), ConvertYToInt(CONVERT_MAP_TO_DRAW, mapY)};
}

// The additive re-draws of a hit flash: once while above 0, twice above 128.
template <typename Draw>
void DrawFlashOverlay(int strength, bool twice, Draw draw) {
  // The caller passes twice separately because an enemy part may take its strength from itself but
  // the doubling from its owner. The blend is cleared only when it was set here.
  if (strength <= 0) return;
  SetBlendMode(BLEND_ADD, strength);
  draw();
  if (twice) draw();
  SetBlendMode(BLEND_NONE, 0);
}

int16_t DecayFlash(int16_t flash) { return StepTowardShort(flash, 16, 0); }

// Index of a background-layer row or column, wrapped as the layer asks; -1
// when it falls outside the layer.
int WrapLayerIndex(int i, int16_t offset, uint8_t wrap, int size) {
  // A layer with an offset may step one layer size past either end even when it does not wrap,
  // since the offset uncovers cells there. A wrapping layer is worked out again from i: with size
  // 12, -1 gives 11 and 13 gives 1. An index more than one size below zero still comes out as -1.
  int r = i;
  if (offset != 0) {
    if (r < 0) {
      r += size;
    } else if (r >= size) {
      r -= size;
    }
  }
  if (wrap == 1) r = (i < 0 ? i + size : i) % size;
  return r >= 0 && r < size ? r : -1;
}

// The corners of a textured band from p to o, w pixels to either side, clockwise.
void DrawBand(int handle, ScreenPoint p, ScreenPoint o, double w, int16_t angle) {
  // The two side directions are a quarter turn either way from the band's angle. The mask brings
  // them back into the cosine and sine tables' range, also for a negative result: 0 - 256 becomes
  // 768.
  int plus = (angle + QUARTER_TURN) & (ANGLE_UNITS - 1);
  int minus = (angle - QUARTER_TURN) & (ANGLE_UNITS - 1);
  double px = w * cosTable[plus], py = w * sinTable[plus];
  double mx = w * cosTable[minus], my = w * sinTable[minus];
  DrawSpriteQuad(handle, p.x + px, p.y + py, o.x + px, o.y + py, o.x + mx, o.y + my, p.x + mx, p.y + my);
}

}  // namespace

void DrawSpriteQuad(int image, double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                    double y4) {
  // The casts cut toward zero, so corners at -0.5 and 0.5 both land on pixel 0.
  DrawImageQuad(static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2), static_cast<int>(y2),
                static_cast<int>(x3), static_cast<int>(y3), static_cast<int>(x4), static_cast<int>(y4), image,
                true);
}

void DrawBackgroundLayer(int16_t layer) {
  if (Skipped() || layer < 0 || layer > 1 || bgLayerShown[layer] != 1) return;
  // The map's row count is capped at the grid's size so that the row lookup below cannot run past
  // the array.
  const int rows = std::min<int32_t>(bgRows, BG_GRID_ROWS);
  const int columns = bgLayerColumns[layer];
  const int columnBase = bgLayerColumnBase[layer];
  if (rows <= 0 || columns <= 0 || columnBase < 0) return;
  const bool perspective = layer == 0 && (((stageNumber == 1 || stageNumber == 6) && backgroundVariant == 0) ||
                                          ((stageNumber == 5 || stageNumber == 7) && backgroundVariant == 1));
  const double a = bgLayerScrollX[layer], b = bgLayerScrollY[layer];
  const int16_t offX = bgLayerOffsetX[layer], offY = bgLayerOffsetY[layer];
  // The range covers partly visible cells at both edges: with a = -100, c0 is 1 and c1 is 14, so
  // cells 1 to 13 span pixels -36 to 796 of a view 768 wide.
  int c0 = static_cast<int>(-a / BG_CHIP), r0 = static_cast<int>(-b / BG_CHIP);
  int c1 = 1 + static_cast<int>((768 - a) / BG_CHIP), r1 = 1 + static_cast<int>((384 - b) / BG_CHIP);
  const int x0 = static_cast<int>(a + shakeX + offX), y0 = static_cast<int>(b + shakeY + offY);
  // An offset moves the whole layer, which uncovers a strip on the side it moves away from, so the
  // range grows there. An offset of 416 to the right adds 1 + 6 columns on the left.
  if (offX > 0) c0 -= 1 + offX / BG_CHIP;
  if (offX < 0) c1 += 1 + -offX / BG_CHIP;
  if (offY > 0) r0 -= 1 + offY / BG_CHIP;
  if (offY < 0) r1 += 1 + -offY / BG_CHIP;
  const int32_t(*grid)[BG_GRID_COLUMNS] = layer == 0 ? bgGrid0 : bgGrid1;
  const int* chips = layer == 0 ? farChipGraphs : nearChipGraphs;

  for (int i = r0; i < r1; ++i) {
    const int y = i * BG_CHIP + y0;
    const int r = WrapLayerIndex(i, offY, bgLayerWrapY[layer], rows);
    // A row outside the layer ends the whole draw, while a column outside it ends only the current
    // row.
    if (r < 0) return;
    for (int j = c0; j < c1; ++j) {
      const int x = j * BG_CHIP + x0;
      const int c = WrapLayerIndex(j, offX, bgLayerWrapX[layer], columns);
      if (c < 0) break;
      // The base selects the background variant's own block of columns. It is added after
      // wrapping, so a layer 12 columns wide at base 12 repeats columns 12 to 23 and does not run
      // into the next variant.
      if (c + columnBase >= BG_GRID_COLUMNS) continue;
      const int32_t chip = grid[r][c + columnBase];
      if (chip < 0 || chip >= CHIP_GRAPH_COUNT) continue;
      if (IsOffViewDraw(x + 32, y + 32, 32, -1)) continue;
      if (perspective) {
        // Each corner is stretched by its own height, and neighbouring cells compute their common
        // corners from the same x and y, so their edges meet.
        DrawImageQuad(StretchPerspectiveX(x, y), y, StretchPerspectiveX(x + BG_CHIP, y), y,
                      StretchPerspectiveX(x + BG_CHIP, y + BG_CHIP), y + BG_CHIP, StretchPerspectiveX(x, y + BG_CHIP),
                      y + BG_CHIP, chips[chip], true);
      } else {
        DrawImage(x, y, chips[chip], true);
      }
    }
  }
}

// Each layer is split over two passes: pass 0 draws codes from the threshold up to 510, any other
// pass draws the remaining ones. A tile therefore never appears in both.
void DrawMapLayer(uint8_t layer, int16_t pass) {
  if (Skipped()) return;
  const int16_t threshold = layer == 1 ? terrainFrontThreshold : backFrontThreshold;
  if (pass == 0 && threshold == NO_FRONT_THRESHOLD) return;
  if (mapRows <= 0 || mapColumns <= 0) return;
  SetBlendMode(BLEND_NONE, 100);
  const int32_t(*grid)[MAP_GRID_COLUMNS] = layer == 1 ? terrainTileGrid : backTileGrid;
  const int* chips = layer == 1 ? terrainChipGraphs : backChipGraphs;
  // Dividing before negating gives the first column touched by the view: cameraX = -100 gives 3,
  // whose tile starts at pixel -4. The 25 columns from there reach pixel 796, one more than the 24
  // that fit exactly, to fill the edge while the camera is between cells.
  const int c0 = -(static_cast<int32_t>(cameraX) / TILE);
  const int r0 = -(static_cast<int32_t>(cameraY) / TILE);
  for (int col = c0; col < c0 + TILE_VIEW_COLUMNS; ++col) {
    if (col < 0) continue;  // the camera never shows columns left of the map
    const int c = col % mapColumns;
    for (int row = r0; row < r0 + TILE_VIEW_ROWS; ++row) {
      if (row < 0) continue;
      const int r = row % mapRows;
      const int32_t value = grid[r][c];
      if (value < 0) continue;
      const bool inPassZero = value >= threshold && value < TALL_OBJECT_TILE;
      if ((pass == 0) != inPassZero) continue;
      // The position uses the wrapped c and r, so the remainder only keeps the lookup inside the
      // map; it does not repeat the map beyond its edge.
      const int32_t cx = static_cast<int32_t>(c * TILE + 16 + cameraX + shakeX);
      const int32_t cy = static_cast<int32_t>(r * TILE + 16 + cameraY + shakeY);
      if (IsOffViewDraw(cx, cy, 16, -1)) continue;
      if (value >= CHIP_GRAPH_COUNT) continue;  // 511 and up stand for tall objects
      DrawImage(cx - 16, cy - 16, chips[value], true);
    }
  }
}

void DrawEnemyPart(EnemyPart& part, const Enemy& owner) {
  if (SkippedForClear()) return;
  // Only facings that are multiples of 3 are drawn, and facing 3 is the mirrored one.
  if (part.state < 2 || part.facing % 3 != 0 || part.owner == nullptr || part.placed == 0) return;
  // Both scales are percentages and multiply: an owner at 200 with a part at 50 draws at 1.0.
  const double scale = owner.scale / 100 * part.scale / 100;
  if (scale <= 0) return;
  const ScreenPoint p = ToScreen(part.mapX, part.mapY + part.yOffset);
  if (IsOffViewDraw(p.x, p.y, part.drawMargin, -1) || part.frame < 0) return;
  // A negative flash opts the part out, both from fading here and from the overlay below, even
  // when its owner is flashing. As this follows the view test, a part's own flash stands still
  // while it is out of view.
  if (part.flash >= 0) part.flash = DecayFlash(part.flash);
  const int handle = TableEntry(partGraphs, PART_GRAPH_KINDS, PART_GRAPH_FRAMES, part.kind, part.frame);
  const int32_t angle = static_cast<int32_t>(part.angle);
  const bool mirrored = part.facing == 3;
  auto draw = [&] { DrawSprite(p.x, p.y, scale, angle, handle, mirrored); };
  ApplyRecordBlend(part.blendMode, part.blendParam);
  SetBrightness(part.brightness);
  draw();
  ResetRecordBlend(part.blendMode);
  // The owner's flash takes precedence over the part's while it is above 0, and only the owner's
  // can double the overlay. Parts that are already additive get none.
  if (part.blendMode != RECORD_BLEND_ADD && part.flash >= 0) {
    DrawFlashOverlay(owner.flash > 0 ? owner.flash : part.flash, owner.flash > 128, draw);
  }
  ResetTint();
}

// Back parts, body and front parts are drawn in that order, which sets what covers what. The
// body's view test does not stop the parts, because each part tests its own position.
void DrawEnemy(Enemy& enemy) {
  if (SkippedForClear()) return;
  if (enemy.state < 2 || enemy.scale / 100 <= 0) return;
  // The fade comes before drawing, so body and parts see the same value and a flash of 16 is
  // already gone when the overlay is considered.
  enemy.flash = DecayFlash(enemy.flash);
  SetBlendMode(BLEND_NONE, 100);
  const bool turning = enemy.facing % 3 != 0;
  auto drawList = [&](const int16_t* list, int16_t count, int32_t brightness) {
    // The count is held to the list's size and each index to the pool's, so a stale or unused
    // entry is passed over.
    for (int i = 0; i < count && i < ENEMY_PART_LIST_SIZE; ++i) {
      const int16_t index = list[i];
      if (index < 0 || index >= ENEMY_PART_POOL_SIZE) continue;
      EnemyPart& part = enemyParts[index];
      if (part.showWhileTurning == 0 && turning) continue;
      // DrawEnemyPart reads the brightness from the part, so it must be stored before the call.
      // Back parts get 192 to look darker than the body, unless an override of 0 or more replaces
      // it.
      part.brightness = part.brightnessOverride >= 0 ? part.brightnessOverride : brightness;
      DrawEnemyPart(part, enemy);
    }
  };
  drawList(enemy.backParts, enemy.backPartCount, 192);

  const ScreenPoint p = ToScreen(enemy.mapX, enemy.mapY + enemy.yOffset);
  // A negative subtype hides only the body; the parts are still drawn.
  if (!IsOffViewDraw(p.x, p.y, enemy.drawMargin, -1) && enemy.subtype >= 0) {
    const int handle = TableEntry(enemyGraphs, ENEMY_GRAPH_KINDS, ENEMY_GRAPH_FRAMES, enemy.kind, enemy.subtype);
    const double scale = enemy.scale / 100;
    auto draw = [&] { DrawSprite(p.x, p.y, scale, enemy.angle, handle); };
    ApplyRecordBlend(enemy.blendMode, enemy.blendParam);
    SetBrightness(enemy.brightness);
    draw();
    ResetRecordBlend(enemy.blendMode);
    // The overlay runs before the tint is reset, so the flash is drawn at the enemy's own
    // brightness.
    DrawFlashOverlay(enemy.flash, enemy.flash > 128, draw);
    ResetTint();
  }

  drawList(enemy.frontParts, enemy.frontPartCount, 255);
}

void DrawEnemyMissile(EnemyMissile& missile) {
  if (SkippedForClear() || missile.state < 2) return;
  missile.flash = DecayFlash(missile.flash);
  SetBlendMode(BLEND_NONE, 100);
  const ScreenPoint p = ToScreen(missile.mapX, missile.mapY);
  if (IsOffViewDraw(p.x, p.y, missile.drawMargin, -1) || missile.frame < 0) return;
  SetBrightness(missile.brightness);
  DrawSprite(p.x, p.y, 1.0, missile.drawAngle,
             TableEntry(missileGraphs, MISSILE_GRAPH_KINDS, MISSILE_GRAPH_FRAMES, missile.kind, missile.frame));
  ResetTint();
}

void DrawEnemyBullet(const EnemyBullet& bullet) {
  if (SkippedForClear() || bullet.state < 2) return;
  const ScreenPoint p = ToScreen(bullet.mapX, bullet.mapY);
  if (IsOffViewDraw(p.x, p.y, bullet.size, -1)) return;
  const ScreenPoint origin = ToScreen(bullet.originMapX, bullet.originMapY);
  // The sign of blendParam is a switch and its size the strength: at zero or below, the bullet's
  // own sprite is left out while its beam and launch images can still appear.
  const int strength = std::abs(static_cast<int>(bullet.blendParam));
  auto image = [&](int32_t frame) {
    return TableEntry(bulletGraphs, BULLET_GRAPH_KINDS, BULLET_GRAPH_FRAMES, bullet.kind, frame);
  };
  ApplyRecordBlend(bullet.blendMode, strength);
  double scale = bullet.scale / 100;
  if (bullet.frame >= 0 && bullet.blendParam > 0) DrawSprite(p.x, p.y, scale, bullet.drawAngle, image(bullet.frame));

  bool beamBlend = false;
  if (bullet.beamEndX > NO_BEAM) {
    const ScreenPoint end = ToScreen(bullet.beamEndX, bullet.beamEndY);
    // This replaces the bullet's scale for the rest of the function, so the launch image at the
    // origin follows the beam's width too. A half width of 12 gives 0.5.
    scale = bullet.beamHalfWidth / 24.0;
    if (bullet.beamImage >= 0 && bullet.beamImage < BEAM_GRAPH_COUNT) {
      // The band fades out twice as fast as the sprites: strength 255 gives full opacity, 191
      // gives 128, and 127 or less draws no band.
      const int opacity = std::min(255, 2 * strength - 254);
      if (opacity > 0) {
        const int mode = bullet.blendMode == RECORD_BLEND_ADD ? BLEND_ADD : BLEND_ALPHA;
        SetBlendMode(mode, opacity);
        DrawBand(beamGraphs[bullet.beamImage], end, origin, bullet.beamHalfWidth, bullet.drawAngle);
        // The band needed its own opacity; the sprites that follow go back to the bullet's
        // strength.
        SetBlendMode(mode, std::min(strength, 255));
        beamBlend = true;
      }
    }
    if (bullet.frame >= 0) {
      // Frames 8 to 11 cycle at the beam's end, each held for two stage frames.
      DrawSprite(end.x, end.y, scale, bullet.drawAngle, image(8 + (stageFrame / 2) % 4));
    }
  }
  // The bullet's first four ages pick image frames 0 to 3 at the point it was fired from.
  if (bullet.age >= 0 && bullet.age < 4) DrawSprite(origin.x, origin.y, scale, bullet.originAngle, image(bullet.age));
  // The beam leaves its own blend behind even on an unblended bullet.
  if (IsBlended(bullet.blendMode) || beamBlend) SetBlendMode(BLEND_NONE, 0);
}

void DrawPlayerShip() {
  if (Skipped() || deathTimer != 0) return;
  const ScreenPoint p = ToScreen(player.mapX, player.mapY);
  // Each ship image covers five steps of bankFrame, and the clamp holds the end images beyond the
  // table.
  const int frame = std::clamp(player.bankFrame / 5, 0, SHIP_GRAPH_COUNT - 1);
  DrawImageRotated(p.x, p.y, 1.0, 0.0, shipGraphs[frame], true);
  // The arm is a separate image so that recoil can push it left while the hull stays put.
  DrawImageRotated(static_cast<int32_t>(p.x - player.recoil), p.y, 1.0, 0.0, shipArmGraph, true);
  if (player.shieldGauge == SHIELD_GAUGE_FULL) {
    SetBlendMode(BLEND_ALPHA, 128);
    DrawImageRotated(p.x - 20, p.y, 1.0, 0.0, shieldGraphs[(stageFrame / 3) % SHIELD_GRAPH_COUNT], true);
    SetBlendMode(BLEND_NONE, 0);
  }
}

void DrawDecoy() {
  if (Skipped()) return;
  // Opacity follows the timer until it is capped: a timer of 4 gives 64 and draws at 32, while 16
  // gives 256, is cut to 255 and draws at 127.
  int alpha = static_cast<int16_t>(player.decoyTimer * 16);
  if (alpha <= 0) return;
  alpha = std::min(alpha, 255) / 2;
  SetBlendMode(BLEND_ALPHA, alpha);
  const ScreenPoint p = ToScreen(player.decoyMapX, player.decoyMapY);
  // Four units a frame make one turn in 256 frames; the second target image runs the same angle
  // backwards.
  const int spin = (stageFrame * 4) % ANGLE_UNITS;
  DrawImageRotated(p.x, p.y, 1.0, 0.0, shipAltGraph, true);
  DrawSprite(p.x, p.y, 1.0, spin, targetGraphs[0]);
  DrawSprite(p.x, p.y, 1.0, 1023 - spin, targetGraphs[1]);
  SetBlendMode(BLEND_NONE, 0);
}

void DrawPlayerShot(int16_t slot) {
  if (SkippedForClear() || slot < 0 || slot >= PLAYER_SHOT_COUNT) return;
  const PlayerShots& s = playerShots;
  if (s.state[slot] < 2) return;
  const int32_t kind = s.kind[slot];
  auto image = [&](int32_t frame) { return TableEntry(shotGraphs, SHOT_GRAPH_KINDS, SHOT_GRAPH_FRAMES, kind, frame); };
  const ScreenPoint p = ToScreen(s.mapX[slot], s.mapY[slot]);
  // Slashes are bands stretched from their origin to their position. They are handled before the
  // view test, so one whose position lies outside the view is still drawn.
  if (kind == SHOT_KIND_SLASH || kind == SHOT_KIND_HEAVY_SLASH) {
    SetBlendMode(BLEND_ADD, s.blendParam[slot]);
    DrawBand(image(s.frame[slot]), p, ToScreen(s.originX[slot], s.originY[slot]), s.width[slot], s.angle[slot]);
    SetBlendMode(BLEND_NONE, 0);
    return;
  }
  if (IsOffViewDraw(p.x, p.y, s.drawMargin[slot], -1)) return;
  ApplyRecordBlend(s.blendMode[slot], s.blendParam[slot]);
  if (s.frame[slot] >= 0) DrawSprite(p.x, p.y, s.scale[slot] / 100, s.angle[slot], image(s.frame[slot]));
  const int16_t flashFrame = s.flashFrame[slot];
  // The muzzle flash is placed from the player's position, not the shot's, so it stays with the
  // moving ship. Its angle likewise adds the player's current shot angle and is wrapped after the
  // sum.
  if (s.fullScale[slot] / 100 > 0 && flashFrame >= 0 && flashFrame < 4) {
    const ScreenPoint f = ToScreen(s.flashOffsetX[slot] + player.mapX, s.flashOffsetY[slot] + player.mapY);
    const int16_t angle = WrapAngleShort(static_cast<int16_t>(s.flashAngle[slot] + player.shotAngle));
    DrawSprite(f.x, f.y, s.fullScale[slot] / 100, angle, image(flashFrame));
  }
  ResetRecordBlend(s.blendMode[slot]);
}

void DrawEffect(int16_t slot) {
  if (SkippedForClear() || slot < 0 || slot >= EFFECT_POOL_SIZE) return;
  const Effect& e = effects[slot];
  if (e.state != 2) return;
  const ScreenPoint p = ToScreen(e.mapX, e.mapY);
  if (IsOffViewDraw(p.x, p.y, e.visibleRadius, -1)) return;
  ApplyRecordBlend(e.blendMode, e.blendParam);
  const bool tinted = e.tintR != 255 || e.tintG != 255 || e.tintB != 255;
  if (tinted) SetDrawTint(e.tintR, e.tintG, e.tintB);
  // The scale is passed as it is, a plain factor and not a percentage as for enemies and shots.
  DrawSprite(p.x, p.y, e.scale, e.rotation,
             TableEntry(effectGraphs, EFFECT_GRAPH_KINDS, EFFECT_GRAPH_FRAMES, e.kind, e.frame));
  ResetRecordBlend(e.blendMode);
  if (tinted) ResetTint();
}

void DrawMedal(int16_t slot) {
  if (SkippedForClear() || slot < 0 || slot >= MEDAL_POOL_SIZE) return;
  const Medal& m = medals[slot];
  if (m.state != 2) return;
  const ScreenPoint p = ToScreen(m.mapX, m.mapY);
  if (IsOffViewDraw(p.x, p.y, m.width, m.height)) return;
  // The frame comes from the stage clock, not the medal, so medals on screen turn in step,
  // changing every four frames.
  DrawImageRotated(p.x, p.y, 1.0, 0.0,
                   TableEntry(itemGraphs, ITEM_GRAPH_KINDS, ITEM_GRAPH_FRAMES, m.kind, (stageFrame / 4) % 4), true);
}

void DrawBanner(int16_t slot) {
  if (SkippedForClear() || slot < 0 || slot >= BANNER_SLOT_COUNT) return;
  const Banner& b = banners[slot];
  if (b.state != 2) return;
  static const char* const kTexts[] = {"    VICTORY    ", "   TIME OVER   ", "UPGRADE POINT  +3",
                                       "UPGRADE POINT  +0"};
  // The kind is used directly as the index, so the texts must stay in the order of the banner
  // kinds. A kind outside the range shows the last text.
  const char* text = b.kind >= BANNER_VICTORY && b.kind <= BANNER_UPGRADE_3 ? kTexts[b.kind] : kTexts[3];
  // Banner coordinates skip ToScreen, so the text does not scroll with the map.
  DrawBigText(b.x, b.y, text, 1);
}
