// The falling maze (kind 25, sub-type 2): an invisible carrier built from a
// small tile map that slides up and down with gravity; its pieces (sub-types
// 1, 3, 5, 7, 8), and the falling blocks that drop onto the terrain (the
// other sub-types).
#include "stages/stage5/maze.h"

#include <cmath>

#include "core/camera.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/map.h"
#include "core/services.h"
#include "core/sound.h"
#include "core/spawn.h"
#include "core/terrain.h"
#include "core/view.h"
#include "enemies/enemy_routines.h"
#include "enemies/kind_tables.h"
#include "enemies/kinds_rules.h"
#include "enemies/solid_objects.h"
#include "stages/stage5/stage5_shared.h"

namespace {

// Slides a solid carrier between two heights under gravity, keeps its pieces attached to it, and
// drops separate blocks until terrain or the view's edge stops them. UpdateStage5Maze is the entry
// for these records: state 1 leads to a set-up, state 2 to the matching run, and 3 or more ends
// the record. SetUpMaze reads a map file and spawns one child for each cell DecodeMazeCell
// accepts. The set-ups fix the boxes, margins and stops that the runs read, and both carrier and
// blocks react to the shared gravity on each call.
constexpr int16_t SUB_MAZE = 2;
constexpr int32_t BAND5_BASE = 208;
constexpr double MAZE_RISE = 768.0;
constexpr double SLOW_ZONE_FIRST = 2848.0;  // map x of the view's right edge
constexpr double SLOW_ZONE_LAST = 3360.0;
constexpr int SETTLE_STEPS = 24;
constexpr int16_t MAZE_WORD = 1;  // kindWord of the maze once set up (its sub-type is then -1)

bool IsPiece(int16_t subtype) {
  return subtype == 1 || subtype == 3 || subtype == 5 || subtype == 7 || subtype == 8;
}

// Ends the record when the map cannot be loaded or the carrier cannot be made solid. The spawning
// comes last, so neither failure leaves children behind, but the second must still free the loaded
// file.
void SetUpMaze(Enemy& e) {
  MapFile file;
  if (!LoadMapFile(file, MazeMapPath(difficulty).c_str(), nullptr)) {
    e.state = 0;
    return;
  }
  e.velX = 0;
  e.velY = 0;
  e.subtype = -1;
  e.state = 2;
  e.hp = -1;
  e.maxHp = -1;
  const int32_t halfW = int32_t(file.width) * CELL_SIZE / 2;
  const int32_t halfH = int32_t(file.height) * CELL_SIZE / 2;
  e.mapX += halfW - 16;
  e.mapY += halfH - 16;
  ViewFromMap(e);
  // Half the map's diagonal, so a circle round the centre covers the whole map: halves of 300 and
  // 400 give 500. The products are taken in double to keep them from overflowing int32_t.
  e.drawMargin = std::sqrt(double(halfW) * halfW + double(halfH) * halfH);
  e.removeMargin = -1;
  MakeEnemySolid(e);
  if (e.state == 0) {
    FreeMapFile(file);
    return;
  }
  e.hitMode = 0;
  // The sub-type is now -1, so this word is what leads UpdateStage5Maze to RunMaze; without it the
  // carrier would run as a block.
  e.kindWord = MAZE_WORD;
  // Map y grows downward: the starting height is the lower stop and auxB the upper one.
  e.auxA = e.mapY;
  e.auxB = e.mapY - MAZE_RISE;
  for (int32_t r = 0; r < int32_t(file.height); ++r) {
    for (int32_t c = 0; c < int32_t(file.width); ++c) {
      MazeCell cell;
      if (!DecodeMazeCell(file, c, r, cell) || GetEnemyHandler(cell.kind) == nullptr) continue;
      // The offsets run from the carrier's centre to the cell's top-left corner, so cell 0, 0 gets
      // -halfW, -halfH. SetUpPiece adds the piece's own half size.
      SpawnEnemyFromSplitCode(cell.baseCode, cell.kind, 0, cell.direction, &e, 0, 0, cell.subtype,
                              double(CELL_SIZE * c - halfW), double(CELL_SIZE * r - halfH));
    }
  }
  e.angle = 0;
  FreeMapFile(file);
}

void RunMaze(Enemy& e) {
  double right = ConvertX(CONVERT_VIEW_TO_MAP, 384);
  bool slow = right >= SLOW_ZONE_FIRST && right <= SLOW_ZONE_LAST;
  // Changes by 0.01 a call, so going from 1.0 to 0.5 takes 50 calls instead of jolting the scroll.
  scrollSpeed = StepToward(scrollSpeed, 0.01, slow ? 0.5 : 1.0);
  e.platformPrevX = e.mapX;
  e.platformPrevY = e.mapY;
  e.mapY += e.velY;
  e.velY += gravity * 0.125;
  double limit = 0;
  bool reached = false;
  if (e.velY > 0 && e.mapY >= e.auxA) {
    limit = e.auxA;
    reached = true;
  } else if (e.velY < 0 && e.mapY <= e.auxB) {
    limit = e.auxB;
    reached = true;
  }
  if (reached) {
    e.mapY = limit;
    e.velY = 0;
    // At rest, gravity gives velY a small value on each call and the stop is reached again.
    // Comparing with the height before the move limits the quake to the call of arrival.
    if (e.platformPrevY != limit) {
      RequestSound(1, STAGE5_SOUND_QUAKE);
      ShakeScreen(16);
    }
  }
  ViewFromMap(e);
  if (IsOffViewPoint(e.mapX, e.mapY + e.yOffset, e.drawMargin)) e.state = 5;
}

void SetUpPiece(Enemy& e) {
  double dx = 0, dy = 0;
  switch (e.subtype) {
    case 1:
    case 5:
      SetBox(e, 128, 32, 32, 128);
      e.drawMargin = 128;
      if (e.angle % 512 == 256) {
        dx = 32;
        dy = 128;
      } else {
        dx = 128;
        dy = 32;
      }
      break;
    case 3:
    case 7:
      SetBox(e, 32, 32, 32, 32);
      e.drawMargin = 32;
      dx = dy = 32;
      break;
    default:
      SetBox(e, 0, 0, 0, 0);
      e.drawMargin = 160;
      dx = dy = 128;
      break;
  }
  e.angleOffset = e.angle;
  e.removeMargin = -1;
  e.platformPrevX = e.mapX;
  e.platformPrevY = e.mapY;
  e.state = 2;
  e.hp = -1;
  e.maxHp = -1;
  MakeEnemySolid(e);
  if (e.state == 0) return;
  // For a piece, velX and velY hold its offset from the carrier, not a speed. They must be
  // complete before FollowParentEnemy places it.
  e.velX += dx;
  e.velY += dy;
  FollowParentEnemy(e);
}

void RunPiece(Enemy& e) {
  e.platformPrevX = e.mapX;
  e.platformPrevY = e.mapY;
  FollowParentEnemy(e);
  ViewFromMap(e);
}

bool IsSmallBlock(int16_t subtype) { return subtype == 0 || subtype == 4; }

// The first contact of the block's bottom (down) or top (up) line with a
// terrain tile: its row, or -1.
int32_t ProbeBlockLine(const Enemy& e, bool down) {
  double y = down ? e.mapY + e.boxBottom : e.mapY - e.boxTop;
  if (y < 0) return -1;
  int32_t row = TruncateToInt(y) / CELL_SIZE;
  // The outer probes sit 16 inside the sides, so a wall the block merely slides along is not taken
  // for a floor or ceiling.
  const double xs[3] = {e.mapX - e.boxHalfWidth + 16, e.mapX, e.mapX + e.boxHalfWidth - 16};
  for (double x : xs) {
    if (x < 0) continue;
    int32_t column = TruncateToInt(x) / CELL_SIZE;
    if (column >= mapColumns) continue;
    if (GetTerrainTile(row, column) > 0) return row;
  }
  return -1;
}

void SetUpBlock(Enemy& e) {
  const bool small = IsSmallBlock(e.subtype);
  e.velX = 0;
  e.velY = 0;
  e.state = 2;
  e.hp = -1;
  e.maxHp = -1;
  if (small) SetBox(e, 63, 31, 31, 63);
  else SetBox(e, 127, 31, 31, 127);
  e.drawMargin = small ? 64 : 128;
  e.removeMargin = small ? 80 : 144;
  ViewFromMap(e);
  // Moves from the centre of the first 32-unit cell to the block's centre: 64 - 16 = 48 for a
  // small block, 128 - 16 = 112 for a large one.
  e.viewX += small ? 48 : 112;
  e.viewY += 16;
  MapFromView(e);
  MakeEnemySolid(e);
  if (e.state == 0) return;
  e.platformPrevX = e.mapX;
  e.platformPrevY = e.mapY;
  e.angle = 0;
  const double viewBefore = e.viewY;
  if (gravity != 0) {
    const bool down = gravity > 0;
    // Looks for terrain in 24 steps of 16, which is 384 units, the view's full height from -192 to
    // 192.
    for (int step = 0; step < SETTLE_STEPS; ++step) {
      e.mapY += down ? 16 : -16;
      int32_t row = ProbeBlockLine(e, down);
      if (row < 0) continue;
      e.mapY = down ? row * CELL_SIZE - e.boxBottom : (row + 1) * CELL_SIZE + e.boxTop;
      break;
    }
  }
  if (viewBefore >= 192 - e.boxBottom) {
    e.viewY = 192 - e.boxBottom;
    MapFromView(e);
  } else if (viewBefore <= e.boxBottom - 192) {
    e.viewY = e.boxBottom - 192;
    MapFromView(e);
  }
  ViewFromMap(e);
}

void RunBlock(Enemy& e) {
  e.platformPrevX = e.mapX;
  e.platformPrevY = e.mapY;
  const double viewBefore = ConvertY(CONVERT_MAP_TO_VIEW, e.mapY);
  e.mapY += e.velY;
  e.velY += gravity * 0.25;
  bool landed = false;
  if (gravity != 0) {
    const bool down = gravity > 0;
    int32_t row = ProbeBlockLine(e, down);
    if (row >= 0) {
      e.mapY = down ? row * CELL_SIZE - e.boxBottom : (row + 1) * CELL_SIZE + e.boxTop;
      landed = true;
    }
  }
  // The view's edge stands in for missing terrain. The test uses the position before the move, so
  // a block may pass the edge for one call before it is set back.
  if (!landed && e.velY > 0 && viewBefore >= 192 - e.boxBottom) {
    e.mapY = ConvertY(CONVERT_VIEW_TO_MAP, 192 - e.boxBottom);
    landed = true;
  } else if (!landed && e.velY < 0 && viewBefore <= e.boxBottom - 192) {
    e.mapY = ConvertY(CONVERT_VIEW_TO_MAP, e.boxBottom - 192);
    landed = true;
  }
  if (landed) {
    // A resting block lands again on each call with a speed of gravity * 0.25; the threshold keeps
    // that silent while gravity stays below 8 in size.
    if (std::fabs(e.velY) >= 2) {
      ShakeScreen(4);
      RequestSound(1, STAGE5_SOUND_BLOCK_LANDING);
    }
    e.velY = 0;
  }
  ViewFromMap(e);
}

}  // namespace

std::string MazeMapPath(int16_t onDifficulty) {
  const char* suffix = onDifficulty <= 0 ? "e" : onDifficulty == 1 ? "n" : onDifficulty == 2 ? "h" : "i";
  return std::string("data_noenc/map/stage05/meiro/meiro01_01_") + suffix + ".fmf";
}

namespace {

int32_t DecodedCell(const MapFile& file, int layer, int32_t column, int32_t row) {
  int32_t v = GetMapFileCell(file, layer, column, row);
  return v < 0 ? -1 : DecodeChipCode(v);
}

}  // namespace

// Layer 1 holds the code plus one, so 235 gives code 234, which is base 208 and kind 26. On false,
// the cell may already have been partly written and must not be used.
bool DecodeMazeCell(const MapFile& file, int32_t column, int32_t row, MazeCell& cell) {
  int32_t n = DecodedCell(file, 1, column, row);
  if (n < 1 || n > 256) return false;
  const int32_t code = n - 1;
  if (code >= BAND5_BASE) {
    cell.baseCode = BAND5_BASE;
    cell.kind = code - BAND5_BASE;
  } else {
    SplitSpawnCode(code, cell.baseCode, cell.kind);
  }
  // Kinds above the stage's last have no handler: made, they would never end
  // and would hold their band slots for the rest of the stage.
  if (cell.kind < 0 || cell.kind > LAST_STAGE_KIND) return false;
  int32_t d = DecodedCell(file, 2, column, row);
  // Sixteen codes cover a full turn of 1024 in steps of 64: 228 gives 256, straight down.
  cell.direction = d >= 224 && d <= 239 ? (d - 224) * 64 : 0;
  int32_t s = DecodedCell(file, 3, column, row);
  // The kind must be known by now, because a maze cell without a valid sub-type becomes piece 3
  // and another kind gets 0.
  cell.subtype = int16_t(s >= 32 && s <= 47 ? s - 32 : cell.kind == STAGE5_ENEMY_MAZE ? 3 : 0);
  return true;
}

void UpdateStage5Maze(Enemy& e) {
  if (e.state == 5) {
    e.state = 0;
    return;
  }
  if (e.state >= 3) {
    e.state = 0;
    return;
  }
  if ((e.state == 1 && e.subtype == SUB_MAZE) || e.kindWord == MAZE_WORD) {
    if (e.state == 1) SetUpMaze(e);
    else RunMaze(e);
    return;
  }
  if (IsPiece(e.subtype)) {
    if (e.state == 1) SetUpPiece(e);
    else RunPiece(e);
    return;
  }
  if (e.state == 1) SetUpBlock(e);
  else RunBlock(e);
}
