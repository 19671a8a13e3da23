#include "tools/maps.h"

// Stage 3: the rotating mazes' stage; its boss splits in two halves.
StageDescription DescribeStage3() {
  StageDescription d = BaseStageDescription(3, 0, 2);
  d.path = {{SCROLL_RIGHT, 70, 18, true}, {SCROLL_UP, 24, 18, false},
            {SCROLL_RIGHT, 60, 18, false}, {SCROLL_RIGHT, 40, 18, true}};
  d.bossGroup = 2;
  d.boundPoints = 1, d.rowBoundPoints = true;
  d.enemies = SprinkleEnemies(d.enemySet, PathCells(d));
  return d;
}

// A ring of bricks (kind 28) with a reviving turret (kind 27) on top.
std::vector<BuiltMap> BuildStage3Mazes() {
  std::vector<BuiltMap> maps;
  MapRules maze;
  maze.kind = MapKind::MAZE;
  maze.stage = 3;
  const int BAND5 = 208;
  for (const char* name : {"meiro01_01_e", "meiro01_01_n", "meiro01_01_h", "meiro02_01_e", "meiro02_01_h"}) {
    bool second = name[6] == '2';
    bool hard = name[11] == 'h';
    MapImage m = BuildRingMaze(second ? 9 : 7 + (hard ? 2 : 0), BAND5 + 28, -1, second ? -1 : BAND5 + 27);
    maps.push_back({std::string("data_noenc/map/stage03/meiro/") + name + ".fmf", EncodeFmf(m), maze});
  }
  return maps;
}
