// The turning mazes: maze-map cells and rider codes, the hub's geometry,
// the two mazes' turning and scroll rules, and the blocks that ride them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "core/camera.h"
#include "core/game_state.h"
#include "core/map.h"
#include "core/terrain.h"
#include "stage3_world.h"
#include "stages/stage3/stage3.h"
#include "support/world_reset.h"

namespace {

constexpr int BRICK_CODE = 112 + STAGE3_ENEMY_MAZE_BRICK;
constexpr int BLOCK_CODE = 112 + STAGE3_ENEMY_MAZE_BLOCK;
const char* const FIRST_MAZE_N = "data_noenc/map/stage03/meiro/meiro01_01_n.fmf";
const char* const SECOND_MAZE_E = "data_noenc/map/stage03/meiro/meiro02_01_e.fmf";

uint16_t Value(int v) { return static_cast<uint16_t>(((v / 16) << 8) | (v % 16)); }

class MazeTest : public Stage3World {
 protected:
  // A hub of maze 0 or 1 at view (0, 0), set up by one frame.
  Enemy& AddHub(int16_t maze) {
    Enemy& hub = Spawn(STAGE3_ENEMY_ROTATING_MAZE, 384, 192, maze);
    Frame();
    return hub;
  }
  void WriteOneBrickMaze(const char* path) {
    WriteMaze(path, MazeBytes(2, 2, {{1, 0, 0, RiderCell(BRICK_CODE)}}));
  }
};

TEST_F(MazeTest, CellsCountOnlyWithALowByteBelowSixteen) {
  std::vector<uint8_t> bytes = MazeBytes(6, 1, {{1, 0, 0, 0}, {1, 1, 0, 16}, {1, 2, 0, 272}, {1, 3, 0, 1},
                                                 {1, 4, 0, 257}, {2, 0, 0, Value(224 + 4)}, {3, 0, 0, Value(32 + 9)}});
  MapFile map;
  ASSERT_TRUE(DecodeMapFile(bytes.data(), bytes.size(), map, nullptr));
  const int32_t expectedCodes[6] = {-1, -1, -1, 0, 16, -1};
  for (int k = 0; k < 6; ++k)
    EXPECT_EQ(stage3::MazeRiderSpawnCode(stage3::DecodeMazeCell(map, 1, k, 0), 0, 1), expectedCodes[k]) << k;
  EXPECT_EQ(stage3::MazeRiderDirection(stage3::DecodeMazeCell(map, 2, 0, 0)), 256);
  EXPECT_EQ(stage3::MazeRiderDirection(stage3::DecodeMazeCell(map, 2, 1, 0)), 0);
  EXPECT_EQ(stage3::MazeRiderSubtype(stage3::DecodeMazeCell(map, 3, 0, 0)), 9);
  EXPECT_EQ(stage3::MazeRiderSubtype(stage3::DecodeMazeCell(map, 3, 1, 0)), 0);
  // Outside the map and on a layer it lacks: no cell.
  EXPECT_EQ(stage3::DecodeMazeCell(map, 1, 6, 0), -1);
  EXPECT_EQ(stage3::DecodeMazeCell(map, 4, 0, 0), -1);
}

TEST_F(MazeTest, RiderCodesKeepTheirBandAndTheEasySwapOnlyRebuildsValidCodes) {
  struct Case {
    int code;
    int32_t maze;
    int16_t level;
    int32_t expected;
  };
  const Case cases[] = {
      {210, 0, 1, 210},     // band 5, kind 2
      {94, 0, 1, 94},       // band 2, kind 30
      {55, 0, 1, -1},       // band 1, kind 47: nothing
      {64 + 27, 0, 0, 70},  // EASY, first maze: the common turret of band 2
      {208 + 27, 0, 0, 214},
      {64 + 27, 1, 0, 91},  // the second maze keeps its reviving turrets
      {64 + 27, 0, 1, 91},  // NORMAL keeps them
      {35, 0, 0, 35},       // band 1: kind 6 has no code there, the turret stays
      {3, 0, 0, 3},         // band 0 likewise
  };
  for (const Case& c : cases)
    EXPECT_EQ(stage3::MazeRiderSpawnCode(c.code + 1, c.maze, c.level), c.expected) << c.code << " " << c.level;
}

TEST_F(MazeTest, MapFileDependsOnTheMazeAndTheDifficulty) {
  const char* const dir = "data_noenc/map/stage03/meiro/";
  const char* expected[2][5] = {{"meiro01_01_e", "meiro01_01_n", "meiro01_01_h", "meiro01_01_h", "meiro01_01_h"},
                                {"meiro02_01_e", "meiro02_01_e", "meiro02_01_h", "meiro02_01_h", "meiro02_01_h"}};
  for (int maze = 0; maze < 2; ++maze)
    for (int16_t level = 0; level < 5; ++level)
      EXPECT_EQ(std::string(stage3::MazeMapPath(maze == 0 ? 0 : 3, level)),
                std::string(dir) + expected[maze][level] + ".fmf");
}

TEST_F(MazeTest, TenBySixMazeCentresItsHubAndItsRiders) {
  WriteMaze(FIRST_MAZE_N, MazeBytes(10, 6, {{1, 0, 0, RiderCell(BRICK_CODE)}}));
  Enemy& hub = AddHub(0);
  EXPECT_EQ(hub.state, 2);
  EXPECT_DOUBLE_EQ(hub.viewX, 144.0);
  EXPECT_DOUBLE_EQ(hub.viewY, 16.0);
  EXPECT_NEAR(hub.drawMargin, 186.6, 0.05);
  ASSERT_EQ(CountEnemies(STAGE3_ENEMY_MAZE_BRICK), 1);
  for (const Enemy& e : enemies) {
    if (e.kind != STAGE3_ENEMY_MAZE_BRICK) continue;
    EXPECT_EQ(e.parent, &hub);
    EXPECT_DOUBLE_EQ(e.velX, -144.0);  // cell corner (-160, -96) to the brick's centre
    EXPECT_DOUBLE_EQ(e.velY, -80.0);
    EXPECT_EQ(e.solid, 1);
  }
}

// A maze map that the checked reader refuses leaves the maze out.
TEST_F(MazeTest, ShortOrLyingMazeMapLeavesTheMazeOut) {
  std::vector<uint8_t> good = MazeBytes(4, 4, {{1, 0, 0, RiderCell(BRICK_CODE)}});
  std::vector<uint8_t> shortHeader(good.begin(), good.begin() + 12);
  std::vector<uint8_t> lying = good;
  lying[8] = 40;  // a width the data do not hold
  for (const auto& bytes : {shortHeader, lying}) {
    ClearPools();
    WriteMaze(FIRST_MAZE_N, bytes);
    Enemy& hub = AddHub(0);
    EXPECT_EQ(hub.state, 0);
    EXPECT_EQ(CountEnemies(STAGE3_ENEMY_MAZE_BRICK), 0);
    EXPECT_EQ(solidObjectCount, 0);
  }
}

// With no solid-object entry left the hub is dropped before its riders:
// none of them would follow a freed record, and no entry is taken.
TEST_F(MazeTest, HubWithoutASolidEntrySpawnsNoRiders) {
  WriteOneBrickMaze(FIRST_MAZE_N);
  for (int16_t& entry : solidObjects) entry = 0;
  int16_t before[SOLID_OBJECT_CAPACITY];
  std::memcpy(before, solidObjects, sizeof before);
  Enemy& hub = AddHub(0);
  EXPECT_EQ(hub.state, 0);
  EXPECT_EQ(CountEnemies(STAGE3_ENEMY_MAZE_BRICK), 0);
  Frame();
  EXPECT_EQ(CountEnemies(STAGE3_ENEMY_ROTATING_MAZE), 0);
  EXPECT_EQ(std::memcmp(before, solidObjects, sizeof before), 0);
}

TEST_F(MazeTest, FirstMazeTurnsByDifficultyAndReversesPastTheCentreOnHard) {
  for (const char* level : {"e", "n", "h"})
    WriteOneBrickMaze((std::string("data_noenc/map/stage03/meiro/meiro01_01_") + level + ".fmf").c_str());
  const double rates[3] = {0.5, 0.75, 1.0};
  for (int16_t level = 0; level < 3; ++level) {
    ClearPools();
    difficulty = level;
    Enemy& hub = AddHub(0);
    Frames(10);
    EXPECT_DOUBLE_EQ(hub.auxA, rates[level]) << level;
  }
  // HARD, past the centre: -0.05 a frame down to -1.0, 40 frames.
  Enemy& hub = *[] {
    for (Enemy& e : enemies)
      if (e.kind == STAGE3_ENEMY_ROTATING_MAZE) return &e;
    return static_cast<Enemy*>(nullptr);
  }();
  cameraX = -100;  // the hub's view x falls below 0, still in view
  Frames(2);
  int frames = 1;
  while (hub.auxA > -1.0 && frames < 100) Frame(), ++frames;
  EXPECT_NEAR(frames, 40, 1);
  EXPECT_DOUBLE_EQ(hub.auxA, -1.0);
}

TEST_F(MazeTest, FirstMazeEasesTheScrollByItsDistanceFromTheCentre) {
  WriteOneBrickMaze(FIRST_MAZE_N);
  Enemy& hub = AddHub(0);
  struct Case {
    double viewX, expected;  // from speed 0.5
  };
  for (Case c : {Case{100, 0.49}, Case{-192, 0.49}, Case{300, 0.5}, Case{-384, 0.5}, Case{500, 0.51}}) {
    scrollSpeed = 0.5;
    hub.viewX = c.viewX;  // the value of the previous frame decides
    Frame();
    EXPECT_NEAR(scrollSpeed, c.expected, 1e-12) << c.viewX;
  }
}

TEST_F(MazeTest, SecondMazeTurnsWhileTheScrollStandsAndStopsAtTheNextHalfTurn) {
  WriteOneBrickMaze(SECOND_MAZE_E);
  Enemy& hub = AddHub(1);
  int pedestals = 0;
  for (const EnemyPart& p : enemyParts)
    pedestals += p.kind == STAGE3_PART_BOSS2 && p.frame == stage3::PEDESTAL_FRAME ? 1 : 0;
  EXPECT_EQ(pedestals, 2);
  Frames(3);
  EXPECT_EQ(hub.angle, 0);  // the scroll runs: it stands
  struct Case {
    int16_t from, stopsAt;
    int frames;
  };
  for (Case c : {Case{300, 512, 213}, Case{1023, 0, 2}}) {
    scrollSpeed = 0.0;
    stageLink = -1;
    Frame();
    ASSERT_EQ(hub.counterB, 1);
    hub.angle = c.from;
    stageLink = 1;
    int frames = 0;
    while (hub.counterB == 1 && frames < 600) Frame(), ++frames;
    EXPECT_EQ(frames, c.frames) << c.from;
    EXPECT_EQ(hub.angle, c.stopsAt);
    EXPECT_DOUBLE_EQ(scrollSpeed, 1.0);
    EXPECT_EQ(stageLink, -1);
  }
}

// Sub-type 5 at offset x 32 slides to -128 while the scroll runs, then
// shuttles with 120-frame rests and 100-frame legs; sub-type 7 stays put.
TEST_F(MazeTest, SlidingBlocksShuttleOnlyOnceTheScrollStands) {
  WriteMaze(SECOND_MAZE_E, MazeBytes(2, 6, {{1, 1, 0, RiderCell(BLOCK_CODE)}, {3, 1, 0, Value(32 + 5)},
                                            {1, 1, 4, RiderCell(BLOCK_CODE)}, {3, 1, 4, Value(32 + 7)}}));
  scrollSpeed = 1.0;
  AddHub(1);
  Enemy* slider = nullptr;
  Enemy* big = nullptr;
  for (Enemy& e : enemies)
    if (e.kind == STAGE3_ENEMY_MAZE_BLOCK) (e.counterA == 5 ? slider : big) = &e;
  ASSERT_NE(slider, nullptr);
  ASSERT_NE(big, nullptr);
  EXPECT_DOUBLE_EQ(slider->velX, 32.0);
  const double bigX = big->velX;
  auto framesUntilAt = [&](double x) {
    int n = 0;
    while (slider->velX != x && n < 400) Frame(), ++n;
    return n;
  };
  auto framesResting = [&] {
    const double x = slider->velX;
    int n = 0;
    while (slider->velX == x && n < 400) Frame(), ++n;
    return n;
  };
  // 160 pixels at 1.6 a frame (the last step lands exactly on the end).
  EXPECT_NEAR(framesUntilAt(-128.0), 100, 1);
  Frames(50);
  EXPECT_DOUBLE_EQ(slider->velX, -128.0);  // it waits at its first end
  scrollSpeed = 0.0;
  EXPECT_NEAR(framesResting(), 120, 1);  // the frame it turns, then the rest
  EXPECT_NEAR(framesUntilAt(32.0), 99, 1);
  EXPECT_NEAR(framesResting(), 120, 1);  // it turned in the frame it arrived
  EXPECT_NEAR(framesUntilAt(-128.0), 99, 1);
  EXPECT_DOUBLE_EQ(big->velX, bigX);
}

TEST_F(MazeTest, BlockBoxesBySubtype) {
  struct Case {
    int32_t kind;
    int16_t subtype;
    int16_t halfWidth, top, bottom, probe;
    double drawMargin, centreX, centreY;
    uint8_t solid;
  };
  const Case cases[] = {
      {STAGE3_ENEMY_MAZE_BLOCK, 0, 32, 32, 32, 32, 48, 32, 32, 1},
      {STAGE3_ENEMY_MAZE_BLOCK, 1, 0, 0, 0, 0, 48, 32, 32, 1},
      {STAGE3_ENEMY_MAZE_BLOCK, 4, 64, 32, 32, 64, 96, 32, 32, 1},
      {STAGE3_ENEMY_MAZE_BLOCK, 7, 64, 64, 64, 64, 96, 32, 32, 1},
      {STAGE3_ENEMY_MAZE_BLOCK, 8, 0, 0, 0, 0, 256, 32, 32, 0},
      {STAGE3_ENEMY_MAZE_BRICK, 0, 16, 16, 16, 16, 24, 16, 16, 1},
      {STAGE3_ENEMY_MAZE_BRICK, 2, 32, 16, 16, 32, 48, 32, 16, 1},
      {STAGE3_ENEMY_MAZE_BRICK, 3, 16, 32, 32, 16, 48, 16, 32, 1},
      {STAGE3_ENEMY_MAZE_BRICK, 4, 64, 16, 16, 64, 96, 32, 16, 1},
      {STAGE3_ENEMY_MAZE_BRICK, 5, 16, 64, 64, 16, 96, 16, 32, 1},
      {STAGE3_ENEMY_MAZE_BRICK, 6, 0, 0, 0, 0, 48, 16, 16, 1},
      {STAGE3_ENEMY_MAZE_BRICK, 9, 0, 0, 0, 0, 48, 16, 16, 0},
  };
  for (const Case& c : cases) {
    ClearPools();
    Enemy& b = Spawn(c.kind, 300, 300, c.subtype, 0, 112);
    Frame();
    EXPECT_EQ(b.state, 2);
    EXPECT_EQ(b.boxHalfWidth, c.halfWidth) << c.kind << "/" << c.subtype;
    EXPECT_EQ(b.boxTop, c.top) << c.kind << "/" << c.subtype;
    EXPECT_EQ(b.boxBottom, c.bottom) << c.kind << "/" << c.subtype;
    EXPECT_EQ(b.probeHalfWidth, c.probe) << c.kind << "/" << c.subtype;
    EXPECT_DOUBLE_EQ(b.drawMargin, c.drawMargin) << c.kind << "/" << c.subtype;
    EXPECT_DOUBLE_EQ(b.velX, c.centreX) << c.kind << "/" << c.subtype;
    EXPECT_DOUBLE_EQ(b.velY, c.centreY) << c.kind << "/" << c.subtype;
    EXPECT_EQ(b.solid, c.solid) << c.kind << "/" << c.subtype;
    EXPECT_EQ(b.hitMode, c.solid ? 2 : 0) << c.kind << "/" << c.subtype;
  }
}

}  // namespace
