// Stage maps: the FMF tile-map reader, the map grids the terrain tests, the
// camera, the map spawner and the drawing read for the whole stage, and
// LoadStage, which fills them.
//
// FMF (little-endian): "FMF_", u32 data size, u32 width, u32 height, u8 chip
// width, u8 chip height, u8 layer count, u8 bits per cell (8, else 16), then
// the layers one after another, each height rows of width cells.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int MAP_GRID_COLUMNS = 480;
constexpr int MAP_GRID_ROWS = 400;
constexpr int CELL_SIZE = 32;
constexpr int BG_GRID_COLUMNS = 36;
constexpr int BG_GRID_ROWS = 28;
constexpr int CHECKPOINT_COUNT = 9;
constexpr int BOUND_POINT_COUNT = 4;
constexpr int LOOP_COUNT = 2;
constexpr int FMF_HEADER_SIZE = 20;

// A decoded FMF file. data holds the file's dataSize bytes of layers, which
// hold at least every cell (width * height * layerCount of them).
struct MapFile {
    uint32_t magic = 0;
    uint32_t dataSize = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint8_t chipWidth = 0;
    uint8_t chipHeight = 0;
    uint8_t layerCount = 0;
    uint8_t bitsPerCell = 0;
    std::vector<uint8_t> data;  // empty when nothing is loaded
};

// Checks and decodes a whole FMF file held in memory: the magic, a non-zero
// size, and a data size that the buffer really holds and that holds every
// cell (width * height * layers * bytes per cell; bytes beyond the cells are
// kept, unread). On failure map is emptied and error (when given) says why.
bool DecodeMapFile(const uint8_t* bytes, size_t size, MapFile& map, std::string* error);
// Reads a file and decodes it; a missing or unreadable file fails like a bad one.
bool LoadMapFile(MapFile& map, const char* path, std::string* error);
void FreeMapFile(MapFile& map);
// The first cell of a layer (data + bytes per cell * height * width * layer);
// null when nothing is loaded or the file has no such layer.
const uint8_t* GetMapFileLayer(const MapFile& map, int layer);
// The cell value (8- or 16-bit), -1 for a layer, column or row outside the file.
int32_t GetMapFileCell(const MapFile& map, int layer, int32_t column, int32_t row);
// A map the grids can hold: at most maxColumns x maxRows cells.
bool CheckMapFits(const MapFile& map, int maxColumns, int maxRows, const char* what, std::string* error);
// Chip number of a cell value (row * 16 + column), or -1 for a value whose low
// byte is 16 or more (an empty cell); -1 stays -1.
int32_t DecodeChipCode(int32_t cell);

// Map grids, [row][column]; cells beyond the map keep their initial values.
extern int32_t backTileGrid[MAP_GRID_ROWS][MAP_GRID_COLUMNS];     // back-tile chip, -1
extern int32_t terrainTileGrid[MAP_GRID_ROWS][MAP_GRID_COLUMNS];  // terrain chip, -1; 511 tall object
extern int32_t enemyGrid[MAP_GRID_ROWS][MAP_GRID_COLUMNS];        // spawn code, -1 none
extern int16_t collisionGrid[MAP_GRID_ROWS][MAP_GRID_COLUMNS];    // shape code, 0 empty
extern int16_t attributeGrid[MAP_GRID_ROWS][MAP_GRID_COLUMNS];    // scroll commands, surface angles, -1
extern int16_t spawnParamGrid[MAP_GRID_ROWS][MAP_GRID_COLUMNS];   // spawn parameter 0..15, -1
extern int16_t markerGrid[MAP_GRID_ROWS][MAP_GRID_COLUMNS];       // 1: a spawn switch points here
extern int16_t mapColumns, mapRows;  // the stage map's size, never above the grid's

// Background map: raw cell values of its two parallax layers, -1 initial.
extern int32_t bgGrid0[BG_GRID_ROWS][BG_GRID_COLUMNS];
extern int32_t bgGrid1[BG_GRID_ROWS][BG_GRID_COLUMNS];
extern int32_t bgRows;
extern int16_t bgColumns;

// Map markers.
extern double checkpointX[CHECKPOINT_COUNT], checkpointY[CHECKPOINT_COUNT];  // -1: no checkpoint
extern int16_t bossGroupSize;
extern int16_t boundPointCol[BOUND_POINT_COUNT], boundPointRow[BOUND_POINT_COUNT];
extern int16_t loopStartCol[LOOP_COUNT], loopStartRow[LOOP_COUNT];  // -1 when absent
extern int16_t loopEndCol[LOOP_COUNT], loopEndRow[LOOP_COUNT];

// Markers 110 and 111 stop both background layers wrapping horizontally /
// vertically for the stage; the camera's per-frame layer rules start from these.
extern uint8_t bgMapWrapX, bgMapWrapY;

// Per-stage drawing constants.
extern int16_t terrainFrontThreshold;  // terrain chips from here up are drawn behind the enemies
extern int16_t backFrontThreshold;     // back-tile chips from here up are drawn in front

// 1 when (row, column) is a cell of the loaded stage map. Every grid read
// outside the map counts as an empty cell.
inline bool IsCellInMap(int32_t row, int32_t column) {
    return row >= 0 && row < mapRows && column >= 0 && column < mapColumns;
}
// The column or row of a map coordinate: trunc(v) / 32, toward zero, so the
// 31 pixels before the map's left or top edge fall in cell 0. A coordinate
// too far out for an integer (or not a number) gives -1, outside every map.
inline int32_t MapCellOf(double v) {
    return v > -2147483649.0 && v < 2147483648.0 ? static_cast<int32_t>(v) / CELL_SIZE : -1;
}
inline int16_t GetAttributeCode(int32_t row, int32_t column) {
    return IsCellInMap(row, column) ? attributeGrid[row][column] : int16_t(-1);
}

// Map file names of a stage: the background map and the stage map of the difficulty.
std::string BackgroundMapPath(int stage);
std::string StageMapPath(int stage, int difficulty);

// Fill the grids, the map size and the markers from a decoded background map
// and stage map (no files, no library; LoadStage calls them). Cells beyond
// the grids are never stored.
void DecodeBackgroundMap(const MapFile& bg);
void DecodeStageMap(const MapFile& map);

// Loads stage stageNumber: maps, per-stage resets, sheets, sounds and music.
// Returns false, before anything of the stage is loaded, when a map file is
// missing, unreadable or malformed; error then says which and why. The game
// flow then ends the program through its usual shutdown.
bool LoadStage(std::string* error = nullptr);
void SetStageConstants(int stage);
