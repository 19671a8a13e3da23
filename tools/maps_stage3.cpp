#include <cmath>

#include "tools/maps.h"

// Stage 3: a cave with the two turning mazes, rotating rings on the way and
// a last climb where the wheel drops in at the view centre and the scroll
// stops for its two halves.
namespace {

constexpr int BAND2 = 64, BAND3 = 112, BAND4 = 160;
constexpr int KIND_WHEEL = 24, KIND_MAZE = 25, KIND_BLOCK = 26, KIND_MIDBOSS = 27, KIND_BRICK = 28;
constexpr int KIND_BIG_RING = 30, KIND_SMALL_RING = 31;
constexpr int DIRECTION_CODE = 224;  // + direction / 64
constexpr int SUBTYPE_CODE = 32;     // + sub-type
constexpr double MAZE_REACH = 192.0;  // the most a maze may reach from its hub while it turns

EnemyPlacement Stage3Kind(int kind, int at, int param, int offset, bool hardOnly = false) {
  return EnemyPlacement{kind, 2, at, Place::AIR, param, offset, hardOnly};
}

// Clears the terrain around every ring and maze of the map, so that each
// turns in open space: the rock shapes within reach of its centre go.
void ClearDisc(MapImage& map, double x, double y, double radius) {
  for (int row = 0; row < map.height; ++row)
    for (int col = 0; col < map.width; ++col) {
      double cx = col * 32.0 + 16, cy = row * 32.0 + 16;
      if (std::hypot(cx - x, cy - y) > radius + 24) continue;
      int code = map.GetCode(LAYER_COLLISION, col, row);
      if (code >= 1 && code <= 31) map.Set(LAYER_COLLISION, col, row, FMF_EMPTY);
      map.Set(LAYER_TERRAIN, col, row, FMF_EMPTY);
    }
}

void OpenStage3Room(MapImage& map, bool /*hard*/) {
  for (int row = 0; row < map.height; ++row)
    for (int col = 0; col < map.width; ++col) {
      int code = map.GetCode(LAYER_ENEMY, col, row) - 1;
      if (code < 0) continue;
      // The wheel joins the hittable bands.
      if (code == KIND_WHEEL - 24) {
        map.SetCode(LAYER_ENEMY, col, row, BAND2 + KIND_WHEEL + 1);
        continue;
      }
      double x = col * 32.0 + 16, y = row * 32.0 + 16;
      if (code == BAND2 + KIND_MAZE) ClearDisc(map, x + 8 * 16 - 16, y + 16, MAZE_REACH);
      if (code == BAND2 + KIND_BIG_RING) ClearDisc(map, x + 208, y + 16, 176 + 26);
      if (code == BAND2 + KIND_SMALL_RING) ClearDisc(map, x + 96, y, 88 + 13);
    }
}

// A maze from rows of characters: '#' a brick, 't' a reviving turret facing
// down, 'u' one facing up, 'M' the mid-boss, '6' and '5' sliding large blocks
// (to the right, to the left), 'B' a standing large block.
MapImage MazeFromRows(const std::vector<const char*>& rows) {
  MapImage maze;
  int h = static_cast<int>(rows.size()), w = static_cast<int>(std::string(rows[0]).size());
  maze.Reset(w, h, 4);
  for (int r = 0; r < h; ++r)
    for (int k = 0; k < w; ++k) {
      int code = -1, dir = 0, sub = 0;
      switch (rows[r][k]) {
        case '#': code = BAND3 + KIND_BRICK; break;
        case 't': code = BAND2 + KIND_MIDBOSS, sub = 1, dir = 256; break;
        case 'u': code = BAND2 + KIND_MIDBOSS, sub = 1, dir = 768; break;
        case 'M': code = BAND4 + KIND_MIDBOSS; break;
        case '6': code = BAND3 + KIND_BLOCK, sub = 6; break;
        case '5': code = BAND3 + KIND_BLOCK, sub = 5; break;
        case 'B': code = BAND3 + KIND_BLOCK, sub = 0; break;
        default: break;
      }
      if (code < 0) continue;
      maze.SetCode(1, k, r, code + 1);
      maze.SetCode(2, k, r, DIRECTION_CODE + dir / 64);
      maze.SetCode(3, k, r, SUBTYPE_CODE + sub);
    }
  return maze;
}

}  // namespace

StageDescription DescribeStage3() {
  StageDescription d = BaseStageDescription(3, 0, 2);
  d.path = {
      {SCROLL_RIGHT, 64, 18, true},  {SCROLL_RIGHT, 56, 18, true}, {SCROLL_UP, 30, 18, false},
      {SCROLL_RIGHT, 56, 18, false}, {SCROLL_RIGHT, 44, 18, true}, {SCROLL_UP, 36, 18, true},
  };
  d.bossGroup = 2;
  d.boundPoints = 1, d.rowBoundPoints = true;
  d.enemies = {
      // The first cave: common flyers and walkers, then a small ring.
      InAir(0, 8, 5, 4), OnFloor(1, 16, -1), InAir(5, 22, -1, 7), OnCeiling(6, 28, -1),
      Stage3Kind(KIND_SMALL_RING, 38, 1, 5), OnFloor(3, 56, -1),
      // Weaving pairs past the ring, where the cave leaves NORMAL's swing
      // open; HARD's swing, twice as tall, finds no such room before the
      // shaft up, so the hard map has them at the shaft's top.
      OnEasyMapOnly(InAir(10, 62, 2, 5)),
      InAir(23, 60, 1, 8, true),
      // The first maze: the scroll slows while it turns past.
      Stage3Kind(KIND_MAZE, 76, 0, 5), OnFloor(15, 104, -1), InAir(9, 110, -1, 4, true),
      // The shaft up: the big ring.
      Stage3Kind(KIND_BIG_RING, 124, 0, 3), InAir(5, 140, -1, 6, true),
      // The second cave: rings, walkers, and the second maze with the mid-boss;
      // the hard map's weaving pairs come in at the top of the shaft. The
      // sprayer backs off to the right, gone before the first ring comes in;
      // nothing stands in the view a restart at the maze's checkpoint makes
      // (cells 182 to 205), where it would ram or shoot the ship at once.
      InAir(10, 152, 2, 5, true), InAir(11, 156, -1, 5), InAir(14, 160, -1, 6), OnFloor(2, 164, -1),
      Stage3Kind(KIND_SMALL_RING, 174, 2, 5), OnFloor(13, 169, -1, true), Stage3Kind(KIND_SMALL_RING, 181, 0, 5, true),
      Stage3Kind(KIND_MAZE, 212, 1, 5),
      // The last stretch and the climb to the wheel.
      InAir(12, 240, 3, 5), OnFloor(8, 248, -1), InAir(0, 256, 4, 8, true), OnFloor(7, 262, -1),
      InAir(23, 268, 0, 6),
  };
  d.enemies.push_back(BossMusicSwitch(BossCell(d)));
  d.finish = OpenStage3Room;
  return d;
}

std::vector<BuiltMap> BuildStage3Mazes() {
  // The first maze: a winding wall with a closed middle; its turrets sit
  // in the corridors (more of them on the harder maps).
  const std::vector<const char*> first[3] = {
      {"########", "#..t...#", "#.####.#", "#.#..#..", "..#..#.#", "#.####.#", "#......#", "########"},
      {"########", "#..t...#", "#.####.#", "#.#..#..", "..#..#.#", "#.####.#", "#...u..#", "########"},
      {"########", "#..t..t#", "#.####.#", "#.#..#..", "..#..#.#", "#.####.#", "#u..u..#", "########"},
  };
  // The second maze: the mid-boss in the middle, two sliding blocks and
  // reviving turrets inside a frame of bricks open on both sides.
  const std::vector<const char*> second[2] = {
      {"##....##", "#6......", "#.......", ".t..M.u.", "........", "#....5..", "#.......", "##....##"},
      {"###..###", "#6.....#", "#.t....#", ".t..M.u.", "......u.", "#....5.#", "#.u....#", "###..###"},
  };
  std::vector<BuiltMap> maps;
  MapRules maze;
  maze.kind = MapKind::MAZE;
  maze.stage = 3;
  const char* const dir = "data_noenc/map/stage03/meiro/";
  const char* const firstNames[3] = {"meiro01_01_e", "meiro01_01_n", "meiro01_01_h"};
  for (int k = 0; k < 3; ++k)
    maps.push_back({std::string(dir) + firstNames[k] + ".fmf", EncodeFmf(MazeFromRows(first[k])), maze});
  maps.push_back({std::string(dir) + "meiro02_01_e.fmf", EncodeFmf(MazeFromRows(second[0])), maze});
  maps.push_back({std::string(dir) + "meiro02_01_h.fmf", EncodeFmf(MazeFromRows(second[1])), maze});
  return maps;
}
