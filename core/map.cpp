/*
 * Turns a stage's two tile-map files into the fixed-size global grids that the rest of the game
 * reads. LoadStage drives it: each file is read whole into a temporary MapFile, checked against
 * its own header and the grid size, spread cell by cell over the grids, then freed. The background
 * map goes first and is kept as raw cells, while the stage map's five layers are translated into
 * tiles, spawn codes, collision shapes, angles and markers. The decoders reset the grids before
 * filling them, because empty cells are skipped and would otherwise show the previous stage.
 * SetStageConstants must follow DecodeStageMap, since it copies the wrap flags that map markers
 * may have cleared.
 */
#include "core/map.h"

#include <cstdio>
#include <cstring>

#include "core/camera.h"
#include "core/font.h"
#include "core/game_state.h"
#include "core/graphics.h"
#include "core/hud.h"
#include "core/player.h"
#include "core/present.h"
#include "core/records.h"
#include "core/sound.h"
#include "core/terrain.h"
#include "platform/draw.h"
#include "platform/image.h"

int32_t backTileGrid[MAP_GRID_ROWS][MAP_GRID_COLUMNS];
int32_t terrainTileGrid[MAP_GRID_ROWS][MAP_GRID_COLUMNS];
int32_t enemyGrid[MAP_GRID_ROWS][MAP_GRID_COLUMNS];
int16_t collisionGrid[MAP_GRID_ROWS][MAP_GRID_COLUMNS];
int16_t attributeGrid[MAP_GRID_ROWS][MAP_GRID_COLUMNS];
int16_t spawnParamGrid[MAP_GRID_ROWS][MAP_GRID_COLUMNS];
int16_t markerGrid[MAP_GRID_ROWS][MAP_GRID_COLUMNS];
// Both stay 0 until the first stage map is decoded, so IsCellInMap rejects every cell while the
// grids still hold plain zeros instead of their -1 defaults.
int16_t mapColumns = 0, mapRows = 0;

int32_t bgGrid0[BG_GRID_ROWS][BG_GRID_COLUMNS];
int32_t bgGrid1[BG_GRID_ROWS][BG_GRID_COLUMNS];
int32_t bgRows = 0;
int16_t bgColumns = 0;

double checkpointX[CHECKPOINT_COUNT], checkpointY[CHECKPOINT_COUNT];
int16_t bossGroupSize = 0;
int16_t boundPointCol[BOUND_POINT_COUNT], boundPointRow[BOUND_POINT_COUNT];
int16_t loopStartCol[LOOP_COUNT], loopStartRow[LOOP_COUNT];
int16_t loopEndCol[LOOP_COUNT], loopEndRow[LOOP_COUNT];

uint8_t bgMapWrapX = 1, bgMapWrapY = 1;
int16_t terrainFrontThreshold = 256;
int16_t backFrontThreshold = 128;

namespace {

constexpr uint8_t FMF_MAGIC[4] = {'F', 'M', 'F', '_'};
// Far larger than any map the grids can hold; a bigger file is not a map.
constexpr long MAX_MAP_FILE_SIZE = 64L * 1024 * 1024;

// Layer order in the file: 0 back tiles, 1 terrain, 2 enemies, 3 collision shapes and surface
// angles, 4 markers.
constexpr int STAGE_LAYER_COUNT = 5;
// Cell value 0x1F0F: row 31 * 16 + column 15 = 511.
constexpr int TALL_OBJECT_CHIP = 511;
constexpr int TALL_OBJECT_CELLS = 5;  // chips 512..516 below the 511

// Builds the value byte by byte, so neither alignment nor the host's byte order matters; 14 00 00
// 00 in hex gives 20. The caller must have checked that four bytes are there.
uint32_t ReadU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Bytes of one cell: 8 bits per cell is one, anything else two.
uint32_t BytesPerCell(const MapFile& map) { return map.bitsPerCell == 8 ? 1 : 2; }

// Empties the map so that no failure leaves a half-filled header behind, and returns false so that
// callers can return the call itself. A null error just drops the message.
bool Fail(MapFile& map, std::string* error, const std::string& why) {
    FreeMapFile(map);
    if (error) *error = why;
    return false;
}

// Rows, columns and the element type are deduced from the grid. The value must have exactly that
// type, which is why the int16_t grids are filled with int16_t(0) and not 0.
template <typename T, int R, int C>
void FillGrid(T (&grid)[R][C], T value) {
    for (auto& row : grid)
        for (T& cell : row) cell = value;
}

// The stored kind of a spawn code (with band 5 for codes of 208 and up).
int32_t KindOfSpawnCode(int32_t code) {
    // 208 and up bypass SplitSpawnCode: 210 gives kind 2.
    if (code >= 208) return code - 208;
    int32_t base = 0, kind = 0;
    SplitSpawnCode(code, base, kind);
    return kind;
}

// The test is against the grid's capacity, not the map's size, so a switch on the map's last row
// or column may mark a cell just beyond it. Marks are only ever set here; DecodeStageMap clears
// them beforehand.
void SetSpawnSwitch(int32_t row, int32_t column) {
    // A switch that points outside the grid is ignored.
    if (row >= 0 && row < MAP_GRID_ROWS && column >= 0 && column < MAP_GRID_COLUMNS) markerGrid[row][column] = 1;
}

// Handles one decoded cell of layer 4. The ranges are tested in ascending order, and numbers that
// fall between them, such as 65 to 79, do nothing. When a position marker occurs twice, the one
// scanned last wins, in rows from the top and then columns from the left.
void DecodeMarker(int32_t m, int32_t i, int32_t j) {
    if (m < 0) {
        attributeGrid[i][j] = -1;
    } else if (m <= 31) {
        attributeGrid[i][j] = static_cast<int16_t>(m);  // scroll direction 0..15, speed 16..31
    } else if (m <= 47) {
        // 32..47 become parameters 0..15, so 37 stores 5; the cell's attribute is left as it was.
        spawnParamGrid[i][j] = static_cast<int16_t>(m - 32);
    } else if (m <= 64) {
        attributeGrid[i][j] = static_cast<int16_t>(m);  // overrides a surface angle of layer 3
    } else if (m >= 80 && m <= 88) {
        // The point is the centre of the cell: marker 80 in column 10 sets checkpoint 0 to x = 10
        // * 32 + 16 = 336.
        checkpointX[m - 80] = j * CELL_SIZE + 16;
        checkpointY[m - 80] = i * CELL_SIZE + 16;
    } else if (m == 89) {
        ++bossGroupSize;
    } else if (m >= 90 && m <= 93) {
        boundPointCol[m - 90] = static_cast<int16_t>(j);
        boundPointRow[m - 90] = static_cast<int16_t>(i);
    } else if (m >= 98 && m <= 101) {
        // 98 and 99 are the start and end of loop 0, 100 and 101 those of loop 1.
        const int loop = (m - 98) / 2;
        if ((m - 98) % 2 == 0) {
            loopStartCol[loop] = static_cast<int16_t>(j);
            loopStartRow[loop] = static_cast<int16_t>(i);
        } else {
            loopEndCol[loop] = static_cast<int16_t>(j);
            loopEndRow[loop] = static_cast<int16_t>(i);
        }
    } else if (m == 110) {
        bgMapWrapX = 0;
    } else if (m == 111) {
        bgMapWrapY = 0;
    } else if (m == 113) {
        // In the 16-wide chip numbering, 113, 128, 130 and 145 surround 129 as a cross. Each marks
        // the neighbour that lies towards the cross's centre: 113 stands above 129, so it marks
        // the cell below itself.
        SetSpawnSwitch(i + 1, j);
    } else if (m == 128) {
        SetSpawnSwitch(i, j + 1);
    } else if (m == 129) {
        SetSpawnSwitch(i, j);
    } else if (m == 130) {
        SetSpawnSwitch(i, j - 1);
    } else if (m == 145) {
        SetSpawnSwitch(i - 1, j);
    }
}

// The per-stage words the load sets before the grids are filled.
void ResetStageWords() {
    bossGaugeValue = 0;
    bossGaugeShown = 0;
    resultBonus = 0;
    ResetEnemyBandMarks();
    stageLinkValue = 0;
    stageLink = -1;
    stageLinkB = -1;
    bossSlowPhase = -1;
    bossWallPattern = -1;
    extraHammerState = -1;
    // Current and previous distances are zeroed together, so their difference starts at 0 as well.
    scrollDistX = scrollDistXPrev = scrollDistY = scrollDistYPrev = 0;
    ResetSolidObjects();
    ResetScrollMemory();
    scrollSpeed = 0;
    scrollDirection = 0;
    frontTilesBeforeTopBand = 0;
    playerDrawnBehind = 0;
    bossFinished = 0;
    bossPresent = 0;
    player.shotAngle = 0;
    fadeAlpha = 0;
}

}  // namespace

void FreeMapFile(MapFile& map) {
    // A fresh MapFile has empty data, which is what GetMapFileLayer takes as nothing loaded.
    map = MapFile{};
}

bool DecodeMapFile(const uint8_t* bytes, size_t size, MapFile& map, std::string* error) {
    FreeMapFile(map);
    // Must come before any header read: the fields below reach up to byte 19.
    if (!bytes || size < FMF_HEADER_SIZE) return Fail(map, error, "shorter than the 20-byte header");
    if (std::memcmp(bytes, FMF_MAGIC, 4) != 0) return Fail(map, error, "not an FMF file (no \"FMF_\")");
    map.magic = ReadU32(bytes);
    map.dataSize = ReadU32(bytes + 4);
    map.width = ReadU32(bytes + 8);
    map.height = ReadU32(bytes + 12);
    map.chipWidth = bytes[16];
    map.chipHeight = bytes[17];
    map.layerCount = bytes[18];
    map.bitsPerCell = bytes[19];
    if (map.width == 0 || map.height == 0 || map.layerCount == 0)
        return Fail(map, error, "a map of no cells (width, height or layer count 0)");
    const uint64_t bytesPerCell = BytesPerCell(map);
    // Each factor is below 2^32 and the product is checked against a 32-bit
    // size, so stop as soon as it grows past that.
    uint64_t expected = bytesPerCell * map.width;
    // For 480 x 400 cells, 5 layers and 16 bits the result is 2 * 480 * 400 * 5 = 1920000. For
    // 70000 x 70000 cells of 8 bits the product is already 4900000000 after the height, above any
    // 32-bit data size, so the layer factor is skipped and the check below fails.
    if (expected <= UINT32_MAX) expected *= map.height;
    if (expected <= UINT32_MAX) expected *= map.layerCount;
    if (expected > map.dataSize)
        return Fail(map, error,
                    "data size " + std::to_string(map.dataSize) + " is too small for " + std::to_string(map.width) +
                        " x " + std::to_string(map.height) + " cells x " + std::to_string(map.layerCount) +
                        " layers x " + std::to_string(bytesPerCell) + " bytes");
    // The subtraction cannot wrap, because the size was found to be at least the header's at the
    // top.
    if (size - FMF_HEADER_SIZE < map.dataSize)
        return Fail(map, error,
                    "truncated: " + std::to_string(size - FMF_HEADER_SIZE) + " of " + std::to_string(map.dataSize) +
                        " data bytes");
    // Exactly dataSize bytes are copied; whatever follows them in the buffer is dropped.
    map.data.assign(bytes + FMF_HEADER_SIZE, bytes + FMF_HEADER_SIZE + map.dataSize);
    return true;
}

bool LoadMapFile(MapFile& map, const char* path, std::string* error) {
    FreeMapFile(map);
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return Fail(map, error, std::string(path) + ": cannot be opened");
    std::vector<uint8_t> bytes;
    // Each step runs only if the ones before it worked, and the result is collected in one flag so
    // that a single fclose serves success and failure alike.
    bool readable = std::fseek(f, 0, SEEK_END) == 0;
    const long size = readable ? std::ftell(f) : -1;
    // ftell reports failure as -1, so the sign is checked before the size is cast to size_t for
    // the buffer.
    readable = readable && size >= 0 && size <= MAX_MAP_FILE_SIZE && std::fseek(f, 0, SEEK_SET) == 0;
    if (readable) {
        bytes.resize(static_cast<size_t>(size));
        // An empty file passes here, as 0 bytes read equals 0 wanted, and is then refused by
        // DecodeMapFile as shorter than the header.
        readable = std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
    }
    std::fclose(f);
    if (!readable) return Fail(map, error, std::string(path) + ": cannot be read");
    std::string why;
    if (!DecodeMapFile(bytes.data(), bytes.size(), map, &why)) return Fail(map, error, std::string(path) + ": " + why);
    return true;
}

const uint8_t* GetMapFileLayer(const MapFile& map, int layer) {
    if (map.data.empty() || layer < 0 || layer >= map.layerCount) return nullptr;
    // Starting with a size_t keeps the product from being computed in 32 bits. For 100 x 50 cells
    // of 16 bits, layer 2 starts at 2 * 50 * 100 * 2 = byte 20000.
    return map.data.data() + size_t{BytesPerCell(map)} * map.height * map.width * static_cast<size_t>(layer);
}

int32_t GetMapFileCell(const MapFile& map, int layer, int32_t column, int32_t row) {
    const uint8_t* cells = GetMapFileLayer(map, layer);
    if (!cells) return -1;
    // The cast turns a negative index into a huge one, -1 into 4294967295, so one comparison per
    // axis covers both ends.
    if (static_cast<uint32_t>(column) >= map.width || static_cast<uint32_t>(row) >= map.height) return -1;
    const size_t index = static_cast<size_t>(static_cast<uint32_t>(row)) * map.width + static_cast<uint32_t>(column);
    if (map.bitsPerCell == 8) return cells[index];
    // Low byte first. The result lies in 0..65535, so -1 can only mean a cell outside the file.
    return cells[2 * index] | cells[2 * index + 1] << 8;
}

bool CheckMapFits(const MapFile& map, int maxColumns, int maxRows, const char* what, std::string* error) {
    if (map.width <= static_cast<uint32_t>(maxColumns) && map.height <= static_cast<uint32_t>(maxRows)) return true;
    if (error)
        *error = std::string(what) + " is " + std::to_string(map.width) + " x " + std::to_string(map.height) +
                 " cells, more than " + std::to_string(maxColumns) + " x " + std::to_string(maxRows);
    return false;
}

// The low byte is the chip's column and the rest its row: 0x0203 gives 2 * 16 + 3 = 35. An 8-bit
// cell has no row part, so it can only name chips 0..15.
int32_t DecodeChipCode(int32_t cell) {
    if (cell < 0) return -1;
    if ((cell & 0xFF) >= 16) return -1;
    return (cell >> 8) * 16 + (cell & 0xFF);
}

std::string BackgroundMapPath(int stage) {
    char path[64];
    std::snprintf(path, sizeof path, "data_noenc/map/stage%02d/mapbg.fmf", stage);
    return path;
}

std::string StageMapPath(int stage, int difficulty) {
    char path[64];
    // From stage 7 on, one map serves every difficulty. Below that, difficulties 0 and 1 share
    // map_e.fmf and higher ones use map_h.fmf.
    const char* name = stage >= 7 ? "map.fmf" : (difficulty <= 1 ? "map_e.fmf" : "map_h.fmf");
    std::snprintf(path, sizeof path, "data_noenc/map/stage%02d/%s", stage, name);
    return path;
}

void DecodeBackgroundMap(const MapFile& bg) {
    FillGrid(bgGrid0, -1);
    FillGrid(bgGrid1, -1);
    // Clamped here too, so the loops stay inside the grids without relying on the caller's
    // CheckMapFits.
    bgRows = static_cast<int32_t>(bg.height < BG_GRID_ROWS ? bg.height : BG_GRID_ROWS);
    bgColumns = static_cast<int16_t>(bg.width < BG_GRID_COLUMNS ? bg.width : BG_GRID_COLUMNS);
    for (int32_t i = 0; i < bgRows; ++i) {
        for (int32_t j = 0; j < bgColumns; ++j) {
            bgGrid0[i][j] = GetMapFileCell(bg, 0, j, i);
            // A file with a single layer leaves this grid at -1, the value GetMapFileCell returns
            // for a missing layer.
            bgGrid1[i][j] = GetMapFileCell(bg, 1, j, i);
        }
    }
}

// Everything a marker can set is put back to its default first, since the scan writes only where
// the map has a marker.
void DecodeStageMap(const MapFile& map) {
    FillGrid(backTileGrid, -1);
    FillGrid(terrainTileGrid, -1);
    FillGrid(enemyGrid, -1);
    FillGrid(markerGrid, int16_t(0));
    FillGrid(collisionGrid, int16_t(0));
    FillGrid(attributeGrid, int16_t(-1));
    FillGrid(spawnParamGrid, int16_t(-1));
    for (int z = 0; z < BOUND_POINT_COUNT; ++z) boundPointCol[z] = boundPointRow[z] = 0;
    bgMapWrapX = bgMapWrapY = 1;
    bossGroupGone = 0;
    bossGroupSize = 0;
    bossGroupDestroyed = 0;

    for (int k = 0; k < CHECKPOINT_COUNT; ++k) checkpointX[k] = checkpointY[k] = -1;
    for (int z = 0; z < LOOP_COUNT; ++z) loopStartCol[z] = loopStartRow[z] = loopEndCol[z] = loopEndRow[z] = -1;

    // Never more than the grids hold, whatever the caller checked.
    const int32_t rows = static_cast<int32_t>(map.height < MAP_GRID_ROWS ? map.height : MAP_GRID_ROWS);
    const int32_t columns = static_cast<int32_t>(map.width < MAP_GRID_COLUMNS ? map.width : MAP_GRID_COLUMNS);
    mapColumns = static_cast<int16_t>(columns);
    mapRows = static_cast<int16_t>(rows);
    for (int32_t i = 0; i < rows; ++i) {
        for (int32_t j = 0; j < columns; ++j) {
            int32_t decoded[STAGE_LAYER_COUNT];
            bool present[STAGE_LAYER_COUNT];
            for (int layer = 0; layer < STAGE_LAYER_COUNT; ++layer) {
                const int32_t c = GetMapFileCell(map, layer, j, i);
                // An empty cell is skipped instead of stored, so it cannot erase what an earlier
                // row wrote into it, such as the lower part of a tall object.
                present[layer] = c < 0 || (c & 0xFF) < 16;
                decoded[layer] = DecodeChipCode(c);
            }
            if (present[0]) backTileGrid[i][j] = decoded[0];
            if (present[1]) {
                terrainTileGrid[i][j] = decoded[1];
                if (decoded[1] == TALL_OBJECT_CHIP) {
                    // Fills the cells below with 512..516, cut off at the map's last row. Rows are
                    // scanned downwards, so a non-empty terrain cell further down still replaces
                    // its part.
                    for (int k = 1; k <= TALL_OBJECT_CELLS && i + k < rows; ++k)
                        terrainTileGrid[i + k][j] = TALL_OBJECT_CHIP + k;
                }
            }
            // Chips count from 1 and spawn codes from 0: chip 1 is code 0, and chip 0 becomes -1,
            // no enemy.
            if (present[2]) enemyGrid[i][j] = decoded[2] - 1;
            if (present[3]) {
                const int32_t w = decoded[3];
                // Chips 128..144 are solid cells of shape 1 that also carry a surface angle.
                const int32_t s = (w >= 128 && w <= 144) ? 1 : w;
                // Lets through shapes 1..15 and 18..31; 0, 16, 17 and anything from 32 up leave
                // the cell empty.
                if (s > 0 && s < 32 && s % 16 != 0 && s != 17) collisionGrid[i][j] = static_cast<int16_t>(s);
                // Both chip ranges map to the same angle codes 48..64: 226 and 130 each give 50.
                // Only the 128..144 range also gets a collision shape.
                if (w >= 224 && w <= 240) attributeGrid[i][j] = static_cast<int16_t>(w - 176);
                if (w >= 128 && w <= 144) attributeGrid[i][j] = static_cast<int16_t>(w - 80);
            }
            // Must follow layer 3, whose angle a marker may replace, and precede the medal count,
            // which reads the parameter set here.
            if (present[4]) DecodeMarker(decoded[4], i, j);
            // A large block (odd parameter) holds four medals, a small one one; a
            // cell without a parameter spawns as parameter 0.
            if (enemyGrid[i][j] >= 0 && KindOfSpawnCode(enemyGrid[i][j]) == ENEMY_KIND_MEDAL_BLOCK)
                stageMedalTotal += (spawnParamGrid[i][j] > 0 && spawnParamGrid[i][j] % 2 != 0) ? 4 : 1;
        }
    }
    if (bossGroupSize == 0) bossGroupSize = 1;  // a map without a boss-group marker still has one
}

// Sets the common values first and lets the switch override them; a stage not listed keeps
// divisors 8 and 2, a wrap width of 12 and a terrain threshold of 256.
void SetStageConstants(int stage) {
    terrainFrontThreshold = 256;
    parallaxDivisor[0] = 8.0;
    parallaxDivisor[1] = 2.0;
    int16_t wrapWidth = 12;
    switch (stage) {
    case 1:
        parallaxDivisor[0] = 3.0;
        wrapWidth = 14;
        break;
    case 4:
    case 5:
    case 8:
        terrainFrontThreshold = 128;
        break;
    case 6:
        terrainFrontThreshold = 128;
        parallaxDivisor[0] = 3.0;
        break;
    case 7:
        terrainFrontThreshold = 128;
        parallaxDivisor[0] = 3.0;
        parallaxDivisor[1] = 1.5;
        break;
    default:
        break;
    }
    backgroundVariant = 0;
    backFrontThreshold = 128;
    for (int k = 0; k < 2; ++k) {
        bgLayerShown[k] = 1;
        // Copies what markers 110 and 111 left, so calling this before DecodeStageMap would pick
        // up the previous stage's flags.
        bgLayerWrapX[k] = bgMapWrapX;
        bgLayerWrapY[k] = bgMapWrapY;
        bgLayerColumns[k] = wrapWidth;
        bgLayerColumnBase[k] = 0;
        bgLayerOffsetX[k] = 0;
        bgLayerOffsetY[k] = 0;
    }
}

bool LoadStage(std::string* error) {
    StopMusic();
    SetupPlayerForStage();
    // With a later checkpoint these two keep their values.
    if (checkpointIndex == 0) {
        missCount = 0;
        bossRushStage = 0;
    }
    resultRank = 0;
    medalsCollected = 0;
    stageMedalTotal = 0;
    staffRollLines = 0;
    staffRollScroll = 0;

    MapFile bg;
    const std::string bgPath = BackgroundMapPath(stageNumber);
    std::string why;
    // The size check runs only on a map that was loaded, and whichever check fails has filled in
    // the reason.
    if (!LoadMapFile(bg, bgPath.c_str(), &why) ||
        !CheckMapFits(bg, BG_GRID_COLUMNS, BG_GRID_ROWS, bgPath.c_str(), &why)) {
        if (error) *error = why;
        return false;
    }

    // The record is only ever raised: with 3 stored, stage 5 makes it 5 and stage 2 changes
    // nothing. Difficulty is range-checked before it is used as the array index, and practice runs
    // do not count.
    if ((gameMode == GAME_MODE_NORMAL || gameMode == GAME_MODE_CONTINUED) && !practiceMode && stageNumber >= 1 &&
        stageNumber <= PLAYING_STAGE_COUNT && difficulty >= 0 && difficulty < DIFFICULTY_COUNT &&
        startStageRecords[difficulty] < stageNumber)
        startStageRecords[difficulty] = stageNumber;

    DecodeBackgroundMap(bg);
    // The grids now hold their own copies, so the file's bytes can go before the stage map is
    // read.
    FreeMapFile(bg);

    MapFile map;
    const std::string mapPath = StageMapPath(stageNumber, difficulty);
    if (!LoadMapFile(map, mapPath.c_str(), &why) ||
        !CheckMapFits(map, MAP_GRID_COLUMNS, MAP_GRID_ROWS, mapPath.c_str(), &why)) {
        if (error) *error = why;
        return false;
    }

    // Paired with EndImagePrefetch below under the same condition; a retry of the same stage skips
    // both.
    if (!sameStageRetry) PrefetchStageSheets(stageNumber);
    DrawRect(0, 0, 768, 432, COLOR_BLACK, true);
    DrawBigText(233, 231, "NOW LOADING", 1);
    EndFrame();

    ResetStageWords();
    DecodeStageMap(map);
    FreeMapFile(map);
    SetStageConstants(stageNumber);

    // A retry reuses the sheets and stage sounds already in place, while the grids above are
    // decoded afresh each time. Map sheets are freed only when they belong to another stage.
    if (!sameStageRetry) {
        if (mapSheetsLoaded && mapSheetsStage != stageNumber) FreeMapSheets();
        LoadMapSheets(stageNumber);
        LoadEnemySet(stageNumber);
        LoadStageSheets(stageNumber);
        EndImagePrefetch();
        LoadStageSounds(stageNumber);
    }
    // Music is outside the retry test because StopMusic ran at the top, so a retry must start
    // track 0 again.
    if (stageNumber >= 1 && stageNumber <= ENDING_STAGE) LoadMusicSet(stageNumber);
    if (stageNumber >= 1 && stageNumber <= PLAYING_STAGE_COUNT) PlayMusicTrack(0);

    stageSheetsLoaded = 1;
    // Cleared only after the tests above have read it, so the skip holds for one load; a load that
    // fails on a map file leaves it set.
    sameStageRetry = 0;
    for (int16_t& level : musicFadeLevel) level = 255;
    musicFadeTrack = -1;
    return true;
}
