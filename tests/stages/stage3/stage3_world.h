// A small world for the stage-3 kinds: empty pools, an open map of 60 x 30
// cells with the camera at its top-left (view = map - (384, 192)), the ship
// far to the left, sounds off, stage 3 with the first enemy set, and a
// scratch folder as the working directory where a test may write maze maps.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/records.h"
#include "support/run_folder.h"

class Stage3World : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A record of a kind in band 2 (or the band code given) at a map point.
  Enemy& Spawn(int32_t kind, double mapX, double mapY, int16_t subtype, int32_t direction = 0,
               int32_t bandCode = 64);
  // Every pool empty and the solid-object table free.
  static void ClearPools();
  // One frame of every enemy band and of the enemy bullets.
  void Frame();
  void Frames(int n);
  static int CountEnemies(int32_t kind);
  static int CountBullets(int32_t kind);
  // The FMF bytes of a maze: 16-bit cells, 4 layers; cells are (layer,
  // column, row, value) with every other cell 0xFFFF.
  struct Cell {
    int layer, column, row;
    uint16_t value;
  };
  static std::vector<uint8_t> MazeBytes(int width, int height, const std::vector<Cell>& cells);
  // Writes a maze map where the game reads it (the working directory's data_noenc/).
  static void WriteMaze(const char* path, const std::vector<uint8_t>& bytes);
  // A rider cell of layer 1 for a spawn code.
  static uint16_t RiderCell(int spawnCode);

 private:
  std::unique_ptr<ScopedWorkingDirectory> cwd_;
};
