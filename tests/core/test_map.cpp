// FMF decoding, refusal of malformed maps, and the stage-map grids.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/camera.h"
#include "core/game_state.h"
#include "core/map.h"

namespace {

// An FMF file in memory: layers[layer][row * width + column].
std::vector<uint8_t> MakeFmf(uint32_t width, uint32_t height, const std::vector<std::vector<int>>& layers,
                             int bits = 16) {
    // The header takes 20 bytes: four letters, then the data size at offset 4, the width at 8 and
    // the height at 12, then four single bytes, with the layer count at 18 and the bits per cell
    // at 19. The tests below patch these offsets directly, so a change of order here breaks them.
    std::vector<uint8_t> out = {'F', 'M', 'F', '_'};
    const auto u32 = [&out](uint32_t v) {
        for (int k = 0; k < 4; ++k) out.push_back(uint8_t(v >> (8 * k)));
    };
    const uint32_t bytesPerCell = bits == 8 ? 1 : 2;
    // The size comes from the dimensions and the layer count, not from the cells handed in, so
    // each layer needs width * height values for a consistent file. Two layers of 3 x 2 give 12
    // bytes at 8 bits and 24 at 16.
    u32(width * height * uint32_t(layers.size()) * bytesPerCell);
    u32(width);
    u32(height);
    out.push_back(32);
    out.push_back(32);
    out.push_back(uint8_t(layers.size()));
    out.push_back(uint8_t(bits));
    for (const auto& layer : layers) {
        for (int v : layer) {
            out.push_back(uint8_t(v));
            // The low byte goes first, so 0x0103 is written as 03 01. With 8-bit cells the upper
            // bits are dropped, and a value has to lie in 0..255 to come back unchanged.
            if (bits != 8) out.push_back(uint8_t(v >> 8));
        }
    }
    return out;
}

// The cell value that decodes to chip n (row n / 16, column n % 16).
int Chip(int n) { return (n / 16) << 8 | (n % 16); }

// Overwrites four bytes in place, low byte first, so at + 3 must lie inside the file. The tests
// use it to make one header field disagree with the bytes that follow.
void PutU32(std::vector<uint8_t>& f, size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k) f[at + k] = uint8_t(v >> (8 * k));
}

TEST(FmfMap, ChipCodes) {
    struct Case {
        int32_t cell;
        int32_t chip;
    };
    // The high byte is the row and the low byte the column: 0x0103 gives 1 * 16 + 3 = 19. A column
    // of 16 or more is no chip, so 0x0110 and 0x00FF give -1, and a cell that is already -1 stays
    // -1.
    const Case cases[] = {{0x0103, 19}, {0x0110, -1}, {0x0000, 0}, {0x0F0F, 255}, {0x00FF, -1}, {-1, -1}};
    for (const Case& c : cases) EXPECT_EQ(DecodeChipCode(c.cell), c.chip) << std::hex << c.cell;
}

TEST(FmfMap, Decodes8And16BitCells) {
    for (int bits : {8, 16}) {
        SCOPED_TRACE(bits);
        // Both values catch a wrong read. 0xAB is 171 and would turn negative as a signed byte;
        // 0x0103 needs both of its bytes, in the right order.
        const int big = bits == 8 ? 0xAB : 0x0103;
        const auto bytes = MakeFmf(3, 2, {{1, 2, 3, 4, 5, big}, {9, 8, 7, 6, 5, 4}}, bits);
        MapFile map;
        std::string error;
        ASSERT_TRUE(DecodeMapFile(bytes.data(), bytes.size(), map, &error)) << error;
        EXPECT_EQ(map.width, 3u);
        EXPECT_EQ(map.layerCount, 2);
        // The arguments are layer, column, row. Column 2 of row 1 is index 1 * 3 + 2 = 5, the last
        // cell of the layer.
        EXPECT_EQ(GetMapFileCell(map, 0, 2, 1), big);
        EXPECT_EQ(GetMapFileCell(map, 1, 0, 0), 9);
        EXPECT_EQ(GetMapFileCell(map, 1, 2, 1), 4);
        EXPECT_EQ(GetMapFileCell(map, 2, 0, 0), -1);   // no such layer
        EXPECT_EQ(GetMapFileCell(map, 0, 3, 0), -1);   // beyond the width, not the next row
        EXPECT_EQ(GetMapFileCell(map, 0, -1, 0), -1);
        EXPECT_EQ(GetMapFileCell(map, 0, 0, 2), -1);
    }
}

TEST(FmfMap, MalformedFilesAreRefused) {
    // A valid file of 20 header bytes and 8 data bytes. Most cases below copy it and change as
    // little as possible, so that the refusal has one cause.
    const auto good = MakeFmf(2, 2, {{1, 2, 3, 4}});
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    // One byte less than the header, so even the field at offset 19 is missing.
    cases.push_back({"short header", std::vector<uint8_t>(good.begin(), good.begin() + 19)});
    auto magic = good;
    magic[3] = 'X';
    cases.push_back({"wrong magic", magic});
    auto truncated = good;
    truncated.pop_back();
    cases.push_back({"truncated data", truncated});
    auto sizeTooBig = good;
    PutU32(sizeTooBig, 4, 1000);
    cases.push_back({"size larger than the data held", sizeTooBig});
    auto sizeTooSmall = good;
    // Four cells of 16 bits need 8 bytes. The file does hold them, but the header admits to only
    // 4, and the header's figure has to cover the cells too.
    PutU32(sizeTooSmall, 4, 4);
    cases.push_back({"size smaller than the cells", sizeTooSmall});
    // With no columns, the size field and the cell data are both 0 bytes and agree with each
    // other, so only a check of the width itself can refuse this file.
    auto zeroWidth = MakeFmf(0, 2, {{}});
    cases.push_back({"zero width", zeroWidth});
    auto zeroLayers = good;
    zeroLayers[18] = 0;
    // The size is lowered to match zero layers; otherwise the case would not single out the layer
    // count.
    PutU32(zeroLayers, 4, 0);
    cases.push_back({"zero layers", zeroLayers});
    auto overflow = good;
    PutU32(overflow, 8, 0xFFFFFFFFu);
    PutU32(overflow, 12, 0x80000001u);
    PutU32(overflow, 4, 2);  // the 32-bit product would wrap to 2 cells
    cases.push_back({"overflowing dimensions", overflow});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MapFile map;
        // Old contents are put in first to show that a refused file empties the map. A caller that
        // overlooks the result then reads -1 from the cells instead of the previous map.
        map.data = {1, 2, 3};
        std::string error;
        // An empty vector may hand over a null pointer with size 0, so the size has to be looked
        // at before the first byte is read.
        EXPECT_FALSE(DecodeMapFile(c.bytes.data(), c.bytes.size(), map, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(map.data.empty());
        EXPECT_EQ(GetMapFileCell(map, 0, 0, 0), -1);
    }
    MapFile map;
    // The unchanged file loads, which shows that the refusals above come from the changes made.
    // The error pointer may be null.
    EXPECT_TRUE(DecodeMapFile(good.data(), good.size(), map, nullptr));
}

// The data size may run past the cells; the file must still hold all of it.
TEST(FmfMap, DataSizeLargerThanTheCellsLoadsWhenEveryCellIsPresent) {
    for (int bits : {8, 16}) {
        SCOPED_TRACE(bits);
        const uint32_t bytesPerCell = bits == 8 ? 1 : 2;
        auto bytes = MakeFmf(3, 2, {{1, 2, 3, 4, 5, 6}, {9, 8, 7, 6, 5, 4}}, bits);
        // Twelve cells, which is 12 bytes at 8 bits and 24 at 16. The header then claims 17 or 29
        // bytes; 29 is not even a whole number of 16-bit cells.
        const uint32_t cellBytes = 3 * 2 * 2 * bytesPerCell;
        PutU32(bytes, 4, cellBytes + 5);
        for (int k = 0; k < 5; ++k) bytes.push_back(0xEE);
        MapFile map;
        std::string error;
        ASSERT_TRUE(DecodeMapFile(bytes.data(), bytes.size(), map, &error)) << error;
        EXPECT_EQ(map.dataSize, cellBytes + 5);
        EXPECT_EQ(map.data.size(), cellBytes + 5u);
        EXPECT_EQ(GetMapFileCell(map, 0, 0, 0), 1);
        EXPECT_EQ(GetMapFileCell(map, 1, 2, 1), 4);  // the last cell, before the bytes beyond
        // The spare bytes after the cells do not turn into a further layer.
        EXPECT_EQ(GetMapFileCell(map, 2, 0, 0), -1);

        // Only a spare byte goes missing and the cells are still complete, yet the file is
        // refused: the claimed size must be present in full.
        bytes.pop_back();  // the data size is no longer all there
        EXPECT_FALSE(DecodeMapFile(bytes.data(), bytes.size(), map, &error));
        EXPECT_NE(error.find("truncated"), std::string::npos) << error;
    }
}

TEST(FmfMap, LayersStartWhereTheirCellsDo) {
    for (int bits : {8, 16}) {
        SCOPED_TRACE(bits);
        const auto bytes = MakeFmf(3, 2, {{1, 2, 3, 4, 5, 6}, {9, 8, 7, 6, 5, 4}}, bits);
        MapFile map;
        EXPECT_EQ(GetMapFileLayer(map, 0), nullptr);  // nothing loaded
        ASSERT_TRUE(DecodeMapFile(bytes.data(), bytes.size(), map, nullptr));
        const size_t bytesPerCell = bits == 8 ? 1 : 2;
        // The result points into map.data and is not a copy, so it stops being valid once that
        // vector is refilled or destroyed.
        EXPECT_EQ(GetMapFileLayer(map, 0), map.data.data());
        // Layer 1 begins after the 6 cells of layer 0, at byte 6 or 12 depending on the cell
        // width.
        ASSERT_EQ(GetMapFileLayer(map, 1), map.data.data() + bytesPerCell * 3 * 2);
        EXPECT_EQ(GetMapFileLayer(map, 1)[0], 9);
        // The index counts bytes, not cells. For 16-bit cells byte 10 is the low half of cell 5,
        // which is enough here because the value 4 fits in one byte.
        EXPECT_EQ(GetMapFileLayer(map, 1)[bytesPerCell * 5], 4);  // its last cell
        EXPECT_EQ(GetMapFileLayer(map, 2), nullptr);  // no such layer
        EXPECT_EQ(GetMapFileLayer(map, -1), nullptr);
    }
}

TEST(FmfMap, FilesAndSizeLimits) {
    const std::filesystem::path dir = std::filesystem::path(FLIT_TEST_TMP) / "fmf_map";
    // This succeeds when the folder is already there, and mode "wb" empties an old file, so the
    // test can be run repeatedly.
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "small.fmf").string();
    const auto bytes = MakeFmf(481, 1, {std::vector<int>(481, 7)});
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    // Closing writes out the buffered bytes; LoadMapFile opens the path on its own and might
    // otherwise find a short file.
    std::fclose(f);

    MapFile map;
    std::string error;
    ASSERT_TRUE(LoadMapFile(map, path.c_str(), &error)) << error;
    EXPECT_EQ(GetMapFileCell(map, 0, 480, 0), 7);
    EXPECT_FALSE(CheckMapFits(map, MAP_GRID_COLUMNS, MAP_GRID_ROWS, "stage map", &error));
    EXPECT_NE(error.find("481"), std::string::npos);
    // The limits are inclusive: a map of 481 x 1 fits a grid of exactly that size.
    EXPECT_TRUE(CheckMapFits(map, 481, 1, "stage map", nullptr));
    EXPECT_FALSE(CheckMapFits(map, BG_GRID_COLUMNS, BG_GRID_ROWS, "background map", nullptr));

    // The map still holds the small file at this point. A failed open has to clear it as well, so
    // that no stage goes on with the cells of an earlier one.
    EXPECT_FALSE(LoadMapFile(map, (dir / "missing.fmf").string().c_str(), &error));
    EXPECT_NE(error.find("missing.fmf"), std::string::npos);
    EXPECT_TRUE(map.data.empty());
}

// The second argument picks the suffix: 1 gives _e, 2 gives _h, and 0 gives none, as does 4 for
// stage 8. The stage number is padded to two digits.
TEST(FmfMap, StageFileNames) {
    EXPECT_EQ(StageMapPath(3, 2), "data_noenc/map/stage03/map_h.fmf");
    EXPECT_EQ(StageMapPath(1, 1), "data_noenc/map/stage01/map_e.fmf");
    EXPECT_EQ(StageMapPath(7, 0), "data_noenc/map/stage07/map.fmf");
    EXPECT_EQ(StageMapPath(8, 4), "data_noenc/map/stage08/map.fmf");
    EXPECT_EQ(BackgroundMapPath(5), "data_noenc/map/stage05/mapbg.fmf");
}

// A 6 x 8 stage map with five 16-bit layers; cells are set per test.
class StageMapTest : public ::testing::Test {
protected:
    static constexpr int W = 6, H = 8;
    // 0xFF decodes to -1, so cells that a test leaves alone are empty. A fill of 0 would put chip
    // 0 everywhere.
    std::vector<std::vector<int>> layers = std::vector<std::vector<int>>(5, std::vector<int>(W * H, 0xFF));
    // Takes the column before the row, while the decoded grids are indexed [row][column].
    void Set(int layer, int column, int row, int value) { layers[layer][row * W + column] = value; }
    void Decode() {
        const auto bytes = MakeFmf(W, H, layers);
        MapFile map;
        ASSERT_TRUE(DecodeMapFile(bytes.data(), bytes.size(), map, nullptr));
        // The total is a global that outlives a single test, so it starts from zero before each
        // decode.
        stageMedalTotal = 0;
        DecodeStageMap(map);
    }
};

TEST_F(StageMapTest, LayersFillTheirGrids) {
    Set(0, 0, 0, 0x0103);
    Set(0, 1, 0, 0x0110);
    // Enemy codes are the chip number less one: chip 65 is stored as 64, which keeps -1 for an
    // empty cell.
    Set(2, 2, 0, Chip(65));      // enemy code 64
    Set(3, 0, 1, 2);             // floor slope
    Set(3, 1, 1, 0x0800 + 2);    // 130: a solid block with surface angle 50
    Set(3, 2, 1, 0x0E00);        // 224: surface angle 48 only
    Set(3, 3, 1, 0x0100);        // 16: never stored
    Set(3, 4, 1, 0x0101);        // 17: never stored
    Set(4, 0, 2, 0x0104);        // 20: a speed command
    // The parameter is the chip number less 32, so 34 gives 2 and the 33 used further down gives
    // 1.
    Set(4, 1, 2, 0x0202);        // 34: spawn parameter 2
    Set(4, 2, 2, 0x0500);        // 80: checkpoint 0
    Set(4, 3, 2, 0x0509);        // 89: a boss-group member
    Set(4, 4, 2, Chip(98));      // loop 0 start
    Set(4, 5, 2, 0x0300);        // 48: overrides layer 3's angle below
    Set(3, 5, 2, 0x0800);        // 128
    Decode();
    EXPECT_EQ(mapColumns, W);
    EXPECT_EQ(mapRows, H);
    EXPECT_EQ(backTileGrid[0][0], 19);
    EXPECT_EQ(backTileGrid[0][1], -1);
    EXPECT_EQ(enemyGrid[0][2], 64);
    EXPECT_EQ(enemyGrid[0][3], -1);
    EXPECT_EQ(collisionGrid[1][0], 2);
    EXPECT_EQ(collisionGrid[1][1], 1);
    EXPECT_EQ(attributeGrid[1][1], 50);
    EXPECT_EQ(collisionGrid[1][2], 0);
    EXPECT_EQ(attributeGrid[1][2], 48);
    EXPECT_EQ(collisionGrid[1][3], 0);
    EXPECT_EQ(collisionGrid[1][4], 0);
    EXPECT_EQ(attributeGrid[2][0], 20);
    EXPECT_EQ(spawnParamGrid[2][1], 2);
    // Checkpoints are kept as the map position of the cell's centre, with cells of 32 px: column 2
    // gives 64 + 16 = 80. Checkpoints that the map does not set stay at -1.
    EXPECT_EQ(checkpointX[0], 2 * 32 + 16);
    EXPECT_EQ(checkpointY[0], 2 * 32 + 16);
    EXPECT_EQ(checkpointX[1], -1);
    EXPECT_EQ(bossGroupSize, 1);
    EXPECT_EQ(loopStartCol[0], 4);
    EXPECT_EQ(loopEndCol[0], -1);
    EXPECT_EQ(attributeGrid[2][5], 48);
    // The arguments are row, then column. One lies just above the map and the other just past its
    // right edge; both are answered with -1 instead of a read outside the map.
    EXPECT_EQ(GetAttributeCode(-1, 0), -1);
    EXPECT_EQ(GetAttributeCode(0, W), -1);
}

// Chip 511 fills the cells below it with its own number plus the distance: one row down is 512,
// two rows down 513.
TEST_F(StageMapTest, TallObjectsStopAtTheMapEdge) {
    Set(1, 0, H - 3, 0x1F0F);  // chip 511 in the last row but two
    Set(1, 1, 0, 0x1F0F);
    Set(1, 1, 3, 0x0001);      // a later chip of its own overwrites the filler
    Decode();
    EXPECT_EQ(terrainTileGrid[H - 2][0], 512);
    EXPECT_EQ(terrainTileGrid[H - 1][0], 513);
    // Row 8 is the first one outside the map. A run that ignored the map's height would leave 514
    // here.
    EXPECT_EQ(terrainTileGrid[H][0], -1);
    EXPECT_EQ(terrainTileGrid[2][1], 513);
    EXPECT_EQ(terrainTileGrid[3][1], 1);
    // The run keeps counting past the foreign chip in row 3, so four rows down is 511 + 4 = 515.
    // The chip in row 3 survives only if it is written after the filler from row 0.
    EXPECT_EQ(terrainTileGrid[4][1], 515);
}

TEST_F(StageMapTest, SpawnSwitchesAndBossGroup) {
    Set(4, 2, 2, 0x0801);  // 129: its own cell
    Set(4, 3, 3, 0x0701);  // 113: the cell below
    Set(4, 0, 5, 0x0802);  // 130 in column 0 points outside the map: ignored
    Set(4, 1, 0, 0x0901);  // 145 in row 0 points outside: ignored
    Set(4, 4, 4, 0x0509);
    Set(4, 5, 4, 0x0509);
    Decode();
    EXPECT_EQ(markerGrid[2][2], 1);
    // The switch sits in row 3 and marks row 4 of the same column; its own cell stays 0.
    EXPECT_EQ(markerGrid[4][3], 1);
    EXPECT_EQ(markerGrid[3][3], 0);
    EXPECT_EQ(bossGroupSize, 2);
}

TEST_F(StageMapTest, MedalBlocksCountTheirMedals) {
    Set(2, 0, 0, Chip(88));   // code 87: kind 23 in band 2
    Set(4, 0, 0, Chip(33));   // parameter 1: odd, four medals
    Set(2, 1, 0, Chip(232));  // code 231: kind 23 in band 5
    // Codes 87, 135 and 231 are all kind 23 and lie 48 or 96 apart, so the kind has to be worked
    // out relative to the start of the band.
    Set(4, 1, 0, Chip(34));   // parameter 2: even, one
    Set(2, 2, 0, Chip(136));  // code 135, no parameter: one
    Set(2, 3, 0, Chip(89));   // code 88: kind 24, not a medal block
    Decode();
    // 4 for the odd parameter, 1 for the even one, 1 for the block without a parameter and 0 for
    // kind 24 make 6.
    EXPECT_EQ(stageMedalTotal, 6);
}

TEST_F(StageMapTest, BackgroundMapKeepsRawCells) {
    const auto bytes = MakeFmf(2, 2, {{1, 0x0110, 3, 4}});
    MapFile bg;
    ASSERT_TRUE(DecodeMapFile(bytes.data(), bytes.size(), bg, nullptr));
    DecodeBackgroundMap(bg);
    EXPECT_EQ(bgRows, 2);
    EXPECT_EQ(bgColumns, 2);
    // Unlike the stage layers, background cells are not turned into chip numbers: 0x0110 is kept,
    // where a stage grid would hold -1. Places that the file does not cover read -1.
    EXPECT_EQ(bgGrid0[0][1], 0x0110);
    EXPECT_EQ(bgGrid1[0][0], -1);  // no layer 1
    EXPECT_EQ(bgGrid0[0][2], -1);
}

}  // namespace
