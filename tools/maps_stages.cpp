#include <cstdio>

#include "core/records.h"
#include "tools/maps.h"

namespace {

// Common kinds that walk and that fly, per enemy set, for the stages whose
// own kinds are not placed yet.
const int WALKERS[2][3] = {
    {ENEMY_KIND_SMALL_WALKER, ENEMY_KIND_MEDIUM_WALKER, ENEMY_KIND_BURST_GUN_WALKER},
    {ENEMY_KIND_SMALL_WALKER, ENEMY_KIND_QUAD_WALKER, ENEMY_KIND_MEDIUM_WALKER}};
const int FLYERS[2][5] = {{ENEMY_KIND_FORMATION_FLYER, ENEMY_KIND_HOVER_DRONE, ENEMY_KIND_WEAVE_FLYER,
                           ENEMY_KIND_TILE_GUIDED_FLYER, ENEMY_KIND_MEDAL_BLOCK},
                          {ENEMY_KIND_FORMATION_FLYER, ENEMY_KIND_HOVER_DRONE, ENEMY_KIND_CYCLOID_FLYER,
                           ENEMY_KIND_WEAVE_FLYER, ENEMY_KIND_MEDAL_BLOCK}};

// The stage's boss (kind 24); on stage 3 it is the wheel that splits into the
// two halves of its boss group. The ending places its controller itself.
void PlaceStageBosses(StageDescription& d) {
  if (d.stage == 8) return;
  // A stage that places its boss itself keeps that placement.
  for (const EnemyPlacement& e : d.enemies)
    if (e.kind == 24 && e.param < 0 && e.band >= 2) return;
  d.enemies.push_back({24, d.bossBand, BossCell(d), Place::AIR, -1, 6, false});
}

StageDescription DescribeStageLayout(int stage) {
  switch (stage) {
    case 1: return DescribeStage1();
    case 2: return DescribeStage2();
    case 3: return DescribeStage3();
    case 4: return DescribeStage4();
    case 5: return DescribeStage5();
    case 6: return DescribeStage6();
    case 7: return DescribeStage7();
    default: return DescribeStage8();
  }
}

}  // namespace

// A generic enemy rhythm along the whole path: one every 22 cells, walkers
// and flyers in turn, extra ones on the hard map.
std::vector<EnemyPlacement> SprinkleEnemies(int enemySet, int pathCells) {
  std::vector<EnemyPlacement> list;
  int n = 0;
  for (int at = 14; at < pathCells - 30; at += 22, ++n) {
    if (n % 3 == 2) {
      list.push_back({WALKERS[enemySet][n % 3], 3, at, Place::FLOOR, -1, 0, false});
    } else {
      int kind = FLYERS[enemySet][n % 5];
      int param = kind == ENEMY_KIND_FORMATION_FLYER ? 4
                  : kind == ENEMY_KIND_WEAVE_FLYER ? 2
                  : kind == ENEMY_KIND_MEDAL_BLOCK ? 1
                                                    : -1;
      list.push_back({kind, 2, at, Place::AIR, param, 3 + n % 6, false});
    }
    if (n % 2 == 1) list.push_back({ENEMY_KIND_GUN_TURRET, 3, at + 8, Place::FLOOR, -1, 0, true});
  }
  return list;
}

// Where the stage's boss comes into view: the arena at the end of the path,
// or, on a map with a second looping section, just before that section (no
// stage code ever releases it: stage 4 fights its boss while it loops).
int BossCell(const StageDescription& d) {
  int cells = 0;
  for (const PathSegment& seg : d.path) {
    if (seg.loop == 1) return cells - 4;
    cells += seg.cells;
  }
  return cells - 8;
}

int PathCells(const StageDescription& d) {
  int cells = 0;
  for (const PathSegment& seg : d.path) cells += seg.cells;
  return cells;
}

StageDescription BaseStageDescription(int stage, int enemySet, int variants) {
  StageDescription d;
  d.stage = stage;
  d.seed = 100 + static_cast<uint32_t>(stage);
  d.bossGroup = 1;
  d.boundPoints = 0;
  d.rowBoundPoints = false;
  d.enemySet = enemySet;
  d.backgroundWrap = 12;
  d.backgroundVariants = variants;
  return d;
}

MapImage BuildRingMaze(int size, int riderCode, int subtype, int turretCode) {
  MapImage maze;
  maze.Reset(size, size, 4);
  for (int row = 0; row < size; ++row)
    for (int col = 0; col < size; ++col) {
      bool ring = row == 0 || col == 0 || row == size - 1 || col == size - 1;
      bool gap = (row == size / 2 && (col == 0 || col == size - 1));  // the way through
      if (!ring || gap) continue;
      bool turret = turretCode >= 0 && row == 0 && col == size / 2;
      maze.SetCode(1, col, row, (turret ? turretCode : riderCode) + 1);
      maze.SetCode(2, col, row, 224 + (turret ? 12 : 0));
      if (subtype >= 0) maze.SetCode(3, col, row, 32 + subtype);
    }
  return maze;
}

StageDescription DescribeStage(int stage) {
  StageDescription d = DescribeStageLayout(stage);
  PlaceStageBosses(d);
  return d;
}

std::vector<BuiltMap> BuildAllMaps() {
  std::vector<BuiltMap> maps;
  char dir[64];
  for (int stage = 1; stage <= 8; ++stage) {
    StageDescription d = DescribeStage(stage);
    std::snprintf(dir, sizeof dir, "data_noenc/map/stage%02d/", stage);
    MapRules background;
    background.kind = MapKind::BACKGROUND;
    background.stage = stage;
    maps.push_back({std::string(dir) + "mapbg.fmf", EncodeFmf(BuildBackgroundMap(d)), background});
    MapRules rules = RulesForStage(d);
    if (stage <= 6) {
      rules.hard = false;
      maps.push_back({std::string(dir) + "map_e.fmf", EncodeFmf(BuildStageMap(d, false)), rules});
      rules.hard = true;
      maps.push_back({std::string(dir) + "map_h.fmf", EncodeFmf(BuildStageMap(d, true)), rules});
    } else {
      maps.push_back({std::string(dir) + "map.fmf", EncodeFmf(BuildStageMap(d, false)), rules});
    }
  }
  for (BuiltMap& m : BuildStage3Mazes()) maps.push_back(std::move(m));
  for (BuiltMap& m : BuildStage5Mazes()) maps.push_back(std::move(m));
  return maps;
}
