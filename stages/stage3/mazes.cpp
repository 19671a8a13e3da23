// The rotating mazes: an invisible hub reads a small maze map and spawns a
// rider for every filled cell (blocks, bricks, turrets, the mid-boss); the
// riders follow the hub as it turns. The first maze turns steadily and eases
// the scroll near the view centre; the second waits for the mid-boss to stop
// the scroll, turns, and gives the scroll back at its next half turn once the
// mid-boss is finished.
#include <cmath>

#include "core/balance.h"
#include "core/camera.h"
#include "core/effects.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/map.h"
#include "core/spawn.h"
#include "core/view.h"
#include "enemies/enemy_routines.h"
#include "enemies/kinds_rules.h"
#include "enemies/part_routines.h"
#include "enemies/solid_objects.h"
#include "stages/stage3/stage3.h"

namespace stage3 {

namespace {

constexpr int32_t FIRST_BAND_FIVE_CODE = 208;
constexpr int32_t FIRST_BAND_TWO_CODE = 64;
constexpr int32_t HIGHEST_RIDER_KIND = 46;
constexpr double PEDESTAL_REACH = 191.0;
constexpr double SLIDE_LENGTH = 160.0;
constexpr double SLIDE_STEP = 1.6;
constexpr int32_t SLIDE_REST = 120;

const char* const MAZE_MAPS[2][3] = {
    {"data_noenc/map/stage03/meiro/meiro01_01_e.fmf", "data_noenc/map/stage03/meiro/meiro01_01_n.fmf",
     "data_noenc/map/stage03/meiro/meiro01_01_h.fmf"},
    {"data_noenc/map/stage03/meiro/meiro02_01_e.fmf", "data_noenc/map/stage03/meiro/meiro02_01_e.fmf",
     "data_noenc/map/stage03/meiro/meiro02_01_h.fmf"},
};

void KeepPlatformPosition(Enemy& e) {
  e.platformPrevX = e.mapX;
  e.platformPrevY = e.mapY;
}

// Two pedestals beside the second maze, under its turning arms.
void AddPedestals(Enemy& hub) {
  const double reach[2] = {PEDESTAL_REACH, -PEDESTAL_REACH};
  for (int16_t k = 0; k < 2; ++k) {
    int32_t index =
        CreateEnemyPart(k, STAGE3_PART_BOSS2, reach[k], 0.0, k == 0 ? 0 : 512, nullptr, PEDESTAL_FRAME, 1, hub);
    if (index < 0) {
      hub.state = 0;  // set back to 2 below: the maze goes on without it
      continue;
    }
    hub.backParts[k] = int16_t(index);
    if (hub.backPartCount < k + 1) hub.backPartCount = int16_t(k + 1);
    enemyParts[index].brightness = 192;
  }
}

void SpawnRiders(Enemy& hub, const MapFile& map) {
  const int32_t width = int32_t(map.width), height = int32_t(map.height);
  for (int32_t r = 0; r < height; ++r)
    for (int32_t k = 0; k < width; ++k) {
      int32_t code = MazeRiderSpawnCode(DecodeMazeCell(map, 1, k, r), hub.counterA, difficulty);
      if (code < 0) continue;
      SpawnEnemy(0, code, MazeRiderDirection(DecodeMazeCell(map, 2, k, r)), &hub, 0, 0,
                 MazeRiderSubtype(DecodeMazeCell(map, 3, k, r)), 32.0 * k - 16.0 * width, 32.0 * r - 16.0 * height);
    }
}

void SetUpMaze(Enemy& hub) {
  hub.counterA = hub.subtype;
  MapFile map;
  if (!LoadMapFile(map, MazeMapPath(hub.counterA, difficulty), nullptr)) {
    hub.state = 0;  // no maze map: the stage goes on without this maze
    return;
  }
  if (hub.counterA == 1) AddPedestals(hub);
  hub.velX = hub.velY = 0.0;
  hub.subtype = 0;
  hub.state = 2;
  hub.hp = hub.maxHp = -1;
  hub.viewX += map.width * 16.0 - 16.0;
  hub.viewY += 16.0;
  MapFromView(hub);
  hub.drawMargin = std::sqrt(16.0 * map.height * 16.0 * map.height + 16.0 * map.width * 16.0 * map.width);
  hub.removeMargin = -1.0;
  MakeEnemySolid(hub);
  KeepPlatformPosition(hub);
  hub.hitMode = 0;
  hub.auxA = 1.0;
  // A hub dropped for want of a solid entry spawns no riders: they would
  // follow a freed record.
  if (hub.state != 0) SpawnRiders(hub, map);
  hub.angle = 0;
  FreeMapFile(map);
}

void EaseScrollAndTurn(Enemy& hub) {
  double target = std::fabs(hub.viewX) <= 192.0 ? 0.25 : std::fabs(hub.viewX) <= 384.0 ? 0.5 : 1.0;
  scrollSpeed = StepToward(scrollSpeed, 0.01, target);
  if (difficulty == 0) hub.auxA = 0.5;
  else if (difficulty == 1) hub.auxA = 0.75;
  else if (hub.viewX < 0.0) hub.auxA = StepToward(hub.auxA, 0.05, -1.0);
  hub.heading = WrapAngle(hub.heading + hub.auxA);
  hub.angle = TruncateToShort(hub.heading);
}

void TurnWhileScrollStands(Enemy& hub) {
  if (hub.counterB == 0) {
    if (scrollSpeed == 0.0) {
      hub.counterB = 1;
      StartScreenShake(4);
    }
  } else if (stageLink == 1 && hub.angle % 512 == 0) {
    hub.counterB = 0;
    scrollSpeed = 1.0;
    stageLink = -1;
    StartScreenShake(4);
  }
  hub.angle = WrapAngleShort(hub.angle + hub.counterB);
}

void RunMaze(Enemy& hub) {
  KeepPlatformPosition(hub);
  if (hub.counterA == 0) EaseScrollAndTurn(hub);
  else TurnWhileScrollStands(hub);
  ViewFromMap(hub);
  if (IsOffView(hub.mapX, hub.mapY + hub.yOffset, hub.drawMargin, -1.0)) hub.state = 5;
}

struct BlockShape {
  int16_t halfWidth, top, bottom, probe;
  double drawMargin;
};

// Large blocks by sub-type 0..7 (8 and up are scenery).
const BlockShape LARGE_BLOCKS[8] = {
    {32, 32, 32, 32, 48}, {0, 0, 0, 0, 48},     {32, 32, 32, 32, 48}, {0, 0, 0, 0, 48},
    {64, 32, 32, 64, 96}, {64, 32, 32, 64, 96}, {64, 32, 32, 64, 96}, {64, 64, 64, 64, 96},
};

struct BrickShape {
  BlockShape box;
  double centreX, centreY;  // from the cell corner
};

// Small blocks by sub-type 0..7; 6 and 7 are solid with an empty box.
const BrickShape SMALL_BLOCKS[8] = {
    {{16, 16, 16, 16, 24}, 16, 16}, {{16, 16, 16, 16, 24}, 16, 16}, {{32, 16, 16, 32, 48}, 32, 16},
    {{16, 32, 32, 16, 48}, 16, 32}, {{64, 16, 16, 64, 96}, 32, 16}, {{16, 64, 64, 16, 96}, 16, 32},
    {{0, 0, 0, 0, 48}, 16, 16},     {{0, 0, 0, 0, 48}, 16, 16},
};

void SetUpLargeBlock(Enemy& b) {
  b.drawMargin = 48.0;
  b.removeMargin = -1.0;
  b.state = 2;
  b.hp = b.maxHp = -1;
  KeepPlatformPosition(b);
  b.angleOffset = b.angle;
  b.counterA = b.subtype;
  if (b.subtype >= 0 && b.subtype < 8) {
    const BlockShape& s = LARGE_BLOCKS[b.subtype];
    MakeEnemySolid(b);
    SetBox(b, s.halfWidth, s.top, s.bottom, s.probe);
    b.drawMargin = s.drawMargin;
  } else {
    b.hitMode = 0;
    b.counterA = 0;
    b.drawMargin = 256.0;
  }
  b.velX += 32.0;
  b.velY += 32.0;
  if (b.subtype == 5) b.auxA = b.velX - SLIDE_LENGTH, b.auxB = b.velX;
  if (b.subtype == 6) b.auxA = b.velX + SLIDE_LENGTH, b.auxB = b.velX;
  FollowParentEnemy(b);
}

// Sub-types 5 and 6 slide; 7 has no slide ends and stays put.
bool Slides(const Enemy& b) { return b.counterA == 5 || b.counterA == 6; }

void SlideLargeBlock(Enemy& b) {
  if (b.counterC > 0) --b.counterC;
  if (b.counterC != 0 || !Slides(b)) return;
  double end = b.counterB == 0 ? b.auxA : b.auxB;
  b.velX = StepToward(b.velX, SLIDE_STEP, end);
  if (scrollSpeed == 0.0 && b.velX == end) {
    b.counterB = 1 - b.counterB;
    b.counterC = SLIDE_REST;
  }
}

void SetUpSmallBlock(Enemy& b) {
  b.drawMargin = 48.0;
  b.removeMargin = -1.0;
  b.state = 2;
  b.angleOffset = b.angle;
  FollowParentEnemy(b);
  b.hp = b.maxHp = -1;
  KeepPlatformPosition(b);
  if (b.subtype >= 0 && b.subtype < 8) {
    const BrickShape& s = SMALL_BLOCKS[b.subtype];
    MakeEnemySolid(b);
    SetBox(b, s.box.halfWidth, s.box.top, s.box.bottom, s.box.probe);
    b.drawMargin = s.box.drawMargin;
    b.velX += s.centreX;
    b.velY += s.centreY;
  } else {
    b.hitMode = 0;
    b.velX += 16.0;
    b.velY += 16.0;
  }
}

void RideHub(Enemy& b) {
  KeepPlatformPosition(b);
  FollowParentEnemy(b);
  ViewFromMap(b);
}

}  // namespace

const char* MazeMapPath(int32_t maze, int16_t level) {
  int column = level <= 0 ? 0 : level == 1 ? 1 : 2;
  return MAZE_MAPS[maze == 0 ? 0 : 1][column];
}

int32_t DecodeMazeCell(const MapFile& map, int layer, int32_t column, int32_t row) {
  int32_t c = GetMapFileCell(map, layer, column, row);
  int32_t lo = c % 256, hi = c / 256;
  if (lo >= 16) return -1;
  return hi * 16 + lo;
}

int32_t MazeRiderSpawnCode(int32_t cell, int32_t maze, int16_t level) {
  int32_t code = cell - 1;
  if (code < 0 || code > 255) return -1;
  int32_t base = 0, kind = 0;
  if (code >= FIRST_BAND_FIVE_CODE) {
    base = FIRST_BAND_FIVE_CODE;
    kind = code - FIRST_BAND_FIVE_CODE;
  } else {
    SplitSpawnCode(code, base, kind);
  }
  // The common turret in place of the reviving turret (a sub-type of the
  // mid-boss kind), only where its code can be rebuilt in the same band: in
  // bands 0 and 1 the codes stand for stage kinds alone.
  if (level == 0 && maze == 0 && kind == STAGE3_ENEMY_MIDBOSS && base >= FIRST_BAND_TWO_CODE)
    kind = ENEMY_KIND_GUN_TURRET;
  if (kind > HIGHEST_RIDER_KIND) return -1;
  return base <= 32 ? base + kind - 24 : base + kind;
}

int32_t MazeRiderDirection(int32_t cell) {
  int32_t d = cell - 224;
  return d >= 0 && d <= 15 ? d * 64 : 0;
}

int16_t MazeRiderSubtype(int32_t cell) {
  int32_t s = cell - 32;
  return s >= 0 && s <= 15 ? int16_t(s) : int16_t(0);
}

void UpdateMazePedestal(EnemyPart& part) {
  if (part.state == 1) {
    part.drawMargin = 256.0;
    part.state = 2;
    part.workAngle = TruncateToShort(part.angle);
  }
  if (part.state == 2) {
    AttachPartToOwner(part);
    part.angle = part.owner->angle + part.workAngle;
  } else if (part.state == 3) {
    part.state = 0;
  }
}

}  // namespace stage3

using namespace stage3;

void UpdateStage3RotatingMaze(Enemy& hub) {
  if (hub.state == 1) SetUpMaze(hub);
  else if (hub.state == 2) RunMaze(hub);
  else if (hub.state == 5) hub.state = 0;
}

void UpdateStage3MazeBlock(Enemy& b) {
  if (b.state == 1) {
    SetUpLargeBlock(b);
  } else if (b.state == 2) {
    KeepPlatformPosition(b);
    SlideLargeBlock(b);
    FollowParentEnemy(b);
    ViewFromMap(b);
  } else if (b.state == 5) {
    b.state = 0;
  }
}

void UpdateStage3MazeBrick(Enemy& b) {
  if (b.state == 1) SetUpSmallBlock(b);
  else if (b.state == 2) RideHub(b);
  else if (b.state == 5) b.state = 0;
}
