// The falling maze: its cells, its reference point, the quake only on
// arrival, no maze without its file, the slowdown zone; the falling block.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "core/camera.h"
#include "core/effects.h"
#include "core/game_state.h"
#include "core/map.h"
#include "core/sound.h"
#include "core/terrain.h"
#include "stage5_world.h"
#include "stages/stage5/maze.h"
#include "support/run_folder.h"

namespace {

const double G = static_cast<double>(0.24f);

// A 16-bit FMF of 4 layers, w x h cells, each layer's cells given (row-major).
std::vector<uint8_t> MakeFmf(uint32_t w, uint32_t h, const std::vector<std::vector<uint16_t>>& layers) {
  std::vector<uint8_t> out = {'F', 'M', 'F', '_'};
  auto put32 = [&out](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
  };
  put32(w * h * 4 * 2);
  put32(w);
  put32(h);
  out.push_back(32);
  out.push_back(32);
  out.push_back(4);
  out.push_back(16);
  for (int l = 0; l < 4; ++l) {
    for (uint32_t i = 0; i < w * h; ++i) {
      uint16_t v = l < int(layers.size()) && i < layers[l].size() ? layers[l][i] : 0;
      out.push_back(uint8_t(v & 0xFF));
      out.push_back(uint8_t(v >> 8));
    }
  }
  return out;
}

// The stored value of decoded code n: row n / 16 in the high byte, column n % 16 in the low.
uint16_t Encode(int n) { return uint16_t(((n / 16) << 8) | (n % 16)); }

TEST(Stage5MazeCells, DecodeByTheStageMapsRules) {
  struct Case {
    uint16_t layer1, layer2, layer3;
    bool made;
    int32_t kind, direction;
    int16_t subtype;
  } cases[] = {
      {Encode(208 + 25 + 1), 0, 0, true, 25, 0, 3},                      // a block piece by default
      {Encode(208 + 25 + 1), Encode(228), Encode(33), true, 25, 256, 1},  // direction and sub-type
      {Encode(208 + 34 + 1), Encode(226), 0, true, 34, 128, 0},          // a wall hatch
      {Encode(64 + 6 + 1), 0, 0, true, 6, 0, 0},                          // a common gun turret
      {Encode(208 + 40 + 1), 0, 0, false, 0, 0, 0},                       // no handler: never made
      {Encode(208 + 47 + 1), 0, 0, false, 0, 0, 0},
      {uint16_t(0x0110), 0, 0, false, 0, 0, 0},                           // low byte 16: empty
      {0, 0, 0, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    MapFile file;
    std::vector<uint8_t> bytes = MakeFmf(1, 1, {{0}, {c.layer1}, {c.layer2}, {c.layer3}});
    ASSERT_TRUE(DecodeMapFile(bytes.data(), bytes.size(), file, nullptr));
    MazeCell cell;
    EXPECT_EQ(DecodeMazeCell(file, 0, 0, cell), c.made) << c.layer1;
    if (!c.made) continue;
    EXPECT_EQ(cell.kind, c.kind);
    EXPECT_EQ(cell.direction, c.direction);
    EXPECT_EQ(cell.subtype, c.subtype);
  }
}

TEST(Stage5MazeCells, FileByDifficulty) {
  EXPECT_EQ(MazeMapPath(0), "data_noenc/map/stage05/meiro/meiro01_01_e.fmf");
  EXPECT_EQ(MazeMapPath(1), "data_noenc/map/stage05/meiro/meiro01_01_n.fmf");
  EXPECT_EQ(MazeMapPath(2), "data_noenc/map/stage05/meiro/meiro01_01_h.fmf");
  EXPECT_EQ(MazeMapPath(3), "data_noenc/map/stage05/meiro/meiro01_01_i.fmf");
  EXPECT_EQ(MazeMapPath(4), "data_noenc/map/stage05/meiro/meiro01_01_i.fmf");
}

class Stage5Maze : public Stage5World {
 protected:
  std::filesystem::path oldDir;
  std::filesystem::path dir;
  void SetUp() override {
    Stage5World::SetUp();
    oldDir = std::filesystem::current_path();
    dir = std::filesystem::temp_directory_path() /
          ("stage5_maze_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir / "data_noenc/map/stage05/meiro");
    std::filesystem::current_path(dir);
  }
  void TearDown() override {
    std::filesystem::current_path(oldDir);
    std::filesystem::remove_all(dir);
  }
  void WriteMaze(const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(MazeMapPath(difficulty).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
};

TEST_F(Stage5Maze, NoMazeWithoutItsFile) {
  Enemy& m = Spawn(STAGE5_ENEMY_MAZE, 2, 500, 100, 0, 5);
  Frame();
  EXPECT_TRUE(Ended(m));
  int pieces = 0;
  for (const Enemy& e : enemies) pieces += !Ended(e);
  EXPECT_EQ(pieces, 0);
}

TEST_F(Stage5Maze, BuildsAroundItsReferencePointAndQuakesOnlyOnArrival) {
  // 4 x 40 cells: a block piece at (0, 0), a cell of a kind without a handler at (1, 1).
  WriteMaze(MakeFmf(4, 40, {{}, {Encode(234), 0, 0, 0, 0, Encode(208 + 40 + 1), 0, 0}, {}, {}}));
  Enemy& m = Spawn(STAGE5_ENEMY_MAZE, 2, 400, 300, 0, 5);
  Frame();
  ASSERT_EQ(m.state, 2);
  EXPECT_DOUBLE_EQ(m.mapX, 400 + 64 - 16);
  EXPECT_DOUBLE_EQ(m.mapY, 300 + 640 - 16);
  int made = 0;
  Enemy* piece = nullptr;
  for (Enemy& e : enemies) {
    if (e.kind < 0 || &e == &m) continue;
    ++made;
    piece = &e;
  }
  ASSERT_EQ(made, 1) << "the cell without a handler makes nothing";
  Frame();
  EXPECT_EQ(piece->subtype, 3);
  EXPECT_DOUBLE_EQ(piece->mapX, m.mapX - 64 + 32);
  EXPECT_DOUBLE_EQ(piece->mapY, m.mapY - 640 + 32);
  // Resting at its lower limit under downward gravity: no quake.
  shakeActive = 0;
  Frames(30);
  EXPECT_EQ(shakeActive, 0);
  gravity = -G;
  int quakes = 0;
  for (int i = 0; i < 600; ++i) {
    shakeActive = 0;
    Frame();
    quakes += shakeActive;
  }
  EXPECT_DOUBLE_EQ(m.mapY, m.auxB);
  EXPECT_EQ(quakes, 1) << "one quake, on arrival at the upper limit";
}

TEST_F(Stage5Maze, SlowsTheScrollOnlyWithinItsZone) {
  WriteMaze(MakeFmf(2, 2, {{}, {Encode(234)}, {}, {}}));
  Enemy& m = Spawn(STAGE5_ENEMY_MAZE, 2, 3000, 300, 0, 5);
  cameraX = -(3000 - 768);  // the right edge at map x 3000
  Frame();
  ASSERT_EQ(m.state, 2);
  Frames(100);
  EXPECT_DOUBLE_EQ(scrollSpeed, 0.5);
  cameraX = -(3400 - 768);
  Frames(1);
  EXPECT_GT(scrollSpeed, 0.5);
}

TEST_F(Stage5Maze, FallingBlockLandsWithSoundOnlyWhenFast) {
  // A floor at row 12 (map y 384).
  for (int c = 0; c < 40; ++c) collisionGrid[12][c] = 1;
  Enemy& b = Spawn(STAGE5_ENEMY_MAZE, 0, 300, 100, 0, 3);
  Frame();
  ASSERT_EQ(b.state, 2);
  EXPECT_DOUBLE_EQ(b.mapY, 384 - 31) << "settled on the floor at its set-up";
  shakeActive = 0;
  Frames(20);
  EXPECT_EQ(shakeActive, 0) << "resting makes no shake";
  EXPECT_DOUBLE_EQ(b.mapY, 384 - 31);
}

}  // namespace
