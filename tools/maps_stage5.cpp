#include "tools/maps.h"

StageDescription DescribeStage5() {
  StageDescription d = BaseStageDescription(5, 1, 3);
  d.path = {{SCROLL_RIGHT, 64, 18, true}, {SCROLL_DOWN, 30, 18, true},
            {SCROLL_RIGHT, 64, 18, true}, {SCROLL_RIGHT, 40, 18, true}};
  d.boundPoints = 2;
  d.enemies = SprinkleEnemies(d.enemySet, PathCells(d));
  return d;
}

// A ring of falling-maze pieces (kind 25), larger on the harder mazes.
std::vector<BuiltMap> BuildStage5Mazes() {
  std::vector<BuiltMap> maps;
  MapRules maze;
  maze.kind = MapKind::MAZE;
  maze.stage = 5;
  const int BAND5 = 208;
  for (const char* name : {"meiro01_01_e", "meiro01_01_n", "meiro01_01_h", "meiro01_01_i"}) {
    int size = name[11] == 'e' ? 5 : name[11] == 'n' ? 6 : name[11] == 'h' ? 7 : 8;
    MapImage m = BuildRingMaze(size, BAND5 + 25, 3, -1);
    maps.push_back({std::string("data_noenc/map/stage05/meiro/") + name + ".fmf", EncodeFmf(m), maze});
  }
  return maps;
}
