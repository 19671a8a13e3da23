// Camera scrolling, scroll commands, loops, checkpoints and map spawning on a small map.
#include <gtest/gtest.h>

#include <cmath>

#include "core/camera.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/map.h"
#include "core/records.h"
#include "core/terrain.h"

namespace {

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        BuildTrigTables();
        for (int r = 0; r < MAP_GRID_ROWS; ++r) {
            for (int c = 0; c < MAP_GRID_COLUMNS; ++c) {
                attributeGrid[r][c] = -1;
                enemyGrid[r][c] = -1;
                spawnParamGrid[r][c] = -1;
                markerGrid[r][c] = 0;
            }
        }
        mapColumns = 60;
        mapRows = 12;
        for (int z = 0; z < LOOP_COUNT; ++z) loopStartCol[z] = loopStartRow[z] = loopEndCol[z] = loopEndRow[z] = -1;
        for (int k = 0; k < CHECKPOINT_COUNT; ++k) checkpointX[k] = checkpointY[k] = -1;
        checkpointIndex = 0;
        ResetScrollMemory();
        ResetEnemyPool();
        ResetEnemyBandMarks();
        cameraX = cameraY = 0;
        scrollDistX = scrollDistY = 0;
        scrollDistXPrev = 768;
        scrollDistYPrev = 384;
        scrollDirection = 0;
        scrollSpeed = 0;
        stageNumber = 0;  // no stage's background rules
        stageFrame = 100;
        stageCleared = 0;
    }
    static int CountSpawnedAt(int column, int row) {
        int n = 0;
        for (const Enemy& e : enemies)
            if (e.kind >= 0 && e.spawnParamA == column && e.spawnParamB == row) ++n;
        return n;
    }
    static const Enemy* SpawnedAt(int column, int row) {
        for (const Enemy& e : enemies)
            if (e.kind >= 0 && e.spawnParamA == column && e.spawnParamB == row) return &e;
        return nullptr;
    }
};

TEST_F(CameraTest, ScrollCommands) {
    struct Case {
        int16_t code;
        double speed;
        int16_t direction;
    };
    const Case cases[] = {{20, 2.0, 0}, {16, 0.0, 0}, {31, 7.5, 0}, {1, -1, 76}, {15, -1, 948}, {4, -1, 256}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        scrollSpeed = -1;
        scrollDirection = 0;
        attributeGrid[3][5] = c.code;
        int32_t cj = -1, rj = -1;
        ReadScrollCommands(5, 5, 0, 11, cj, rj);
        EXPECT_EQ(scrollSpeed, c.speed);
        EXPECT_EQ(scrollDirection, c.direction);
        EXPECT_EQ(cj, 0);
        EXPECT_EQ(rj, 0);
    }
}

TEST_F(CameraTest, TurnsSnapToWholeCellsButReversalsDoNot) {
    attributeGrid[2][0] = 4;  // 256: down
    cameraX = -40;
    scrollDistX = 40;
    scrollDistY = 20;
    int32_t cj, rj;
    ReadScrollCommands(0, 0, 0, 11, cj, rj);
    EXPECT_EQ(cameraX, -32);
    EXPECT_EQ(scrollDistX, 32);
    EXPECT_EQ(scrollDistXPrev, 32 + 768);
    EXPECT_EQ(cameraY, -32);  // 20 / 32 is past half a cell

    attributeGrid[2][0] = 8;  // 512: a reversal from 0
    scrollDirection = 0;
    cameraX = -40;
    ReadScrollCommands(0, 0, 0, 11, cj, rj);
    EXPECT_EQ(scrollDirection, 512);
    EXPECT_EQ(cameraX, -40);
}

TEST_F(CameraTest, ScrollingRightSpawnsEachColumnOnceBesideTheView) {
    for (int c = 25; c < 40; ++c) {
        enemyGrid[0][c] = 64;
        enemyGrid[11][c] = 64;
    }
    scrollSpeed = 1.0;
    for (int frame = 0; frame < 32 * 16; ++frame) {
        UpdateCamera();
        for (int c = 25; c < 40; ++c) {
            const Enemy* e = SpawnedAt(c, 0);
            if (e && e->frameCount == 0) {
                // Just right of the view when it appears.
                EXPECT_GE(e->mapX + cameraX, 768) << c;
                EXPECT_LE(e->mapX + cameraX, 768 + 48) << c;
            }
        }
        for (Enemy& e : enemies)
            if (e.kind >= 0) e.frameCount = 1;
    }
    for (int c = 25; c < 40; ++c) {
        EXPECT_EQ(CountSpawnedAt(c, 0), 1) << c;
        EXPECT_EQ(CountSpawnedAt(c, 11), 1) << c;
    }
    const Enemy* e = SpawnedAt(25, 0);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->mapX, 25 * 32 + 16);
    EXPECT_EQ(e->mapY, 16);
    EXPECT_EQ(e->angle, 512);  // facing against the scroll
}

// Every scroll, slanted or turning, from a restart at a checkpoint on a map
// with an enemy in every cell: each cell the view comes over spawns
// its enemy once, and no cell spawns twice. (The streaming passes reach one
// cell beyond the view's edges, above and to the left too; a pass that later
// takes the view into those cells must not spawn them again.)
TEST_F(CameraTest, EveryCellSpawnsOnceWhateverTheScroll) {
    struct Case {
        const char* what;
        int16_t startCode;  // direction command at the checkpoint
        int16_t turnCode;   // -1: no turn
        int turnColumn, turnRow;  // the turn's command cell, relative to the checkpoint
    };
    const Case cases[] = {
        {"right", 0, -1, 0, 0},
        {"down", 4, -1, 0, 0},
        {"left", 8, -1, 0, 0},
        {"up", 12, -1, 0, 0},
        {"down and right", 2, -1, 0, 0},
        {"down and left", 6, -1, 0, 0},
        {"up and left", 10, -1, 0, 0},
        {"up and right", 14, -1, 0, 0},
        {"steep up and left (692)", 11, -1, 0, 0},
        {"shallow up and right (948)", 15, -1, 0, 0},
        {"right, then up", 0, 12, 8, 3},   // read in the view's left column
        {"right, then down", 0, 4, 8, 3},
        {"left, then up", 8, 12, 16, 3},   // read in the column right of the view
        {"down, then left", 4, 8, 3, 6},   // read in the view's top row
        {"down, then right", 4, 0, 3, 6},
        {"up, then left", 12, 8, 5, 4},    // read in the row below the view
    };
    constexpr int COLUMNS = 200, ROWS = 120, START_COLUMN = 100, START_ROW = 60, FRAMES = 500;
    // One code of each of four pool bands, so that the restart's view (24 x 14
    // cells) finds room for all of its enemies.
    constexpr int32_t SPAWN_CODES[4] = {32, 64, 112, 160};
    static int spawns[ROWS][COLUMNS];
    static bool seen[ROWS][COLUMNS];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        mapColumns = COLUMNS;
        mapRows = ROWS;
        for (int r = 0; r < ROWS; ++r)
            for (int col = 0; col < COLUMNS; ++col) {
                enemyGrid[r][col] = SPAWN_CODES[(r + col) % 4];
                spawns[r][col] = 0;
                seen[r][col] = false;
            }
        attributeGrid[START_ROW][START_COLUMN] = 20;  // speed 2.0
        attributeGrid[START_ROW][START_COLUMN + 1] = c.startCode;
        if (c.turnCode >= 0) attributeGrid[START_ROW + c.turnRow][START_COLUMN + c.turnColumn] = c.turnCode;
        checkpointX[0] = START_COLUMN * 32 + 16;
        checkpointY[0] = START_ROW * 32 + 16;
        const auto countAndClear = [] {
            for (const Enemy& e : enemies)
                if (e.kind >= 0) spawns[e.spawnParamB][e.spawnParamA] += 1;
            ResetEnemyPool();
            ResetEnemyBandMarks();
            // The cells the view shows, part cells included.
            const int firstColumn = static_cast<int>(std::floor(-cameraX / 32));
            const int lastColumn = static_cast<int>(std::ceil((-cameraX + 768) / 32)) - 1;
            const int firstRow = static_cast<int>(std::floor(-cameraY / 32));
            const int lastRow = static_cast<int>(std::ceil((-cameraY + 384) / 32)) - 1;
            for (int r = firstRow; r <= lastRow; ++r)
                for (int col = firstColumn; col <= lastColumn; ++col) seen[r][col] = true;
        };
        StartAtCheckpoint();
        ASSERT_EQ(scrollSpeed, 2.0);
        // Read: the edge that trails a turned scroll must not read them again.
        attributeGrid[START_ROW][START_COLUMN] = attributeGrid[START_ROW][START_COLUMN + 1] = -1;
        countAndClear();
        for (int frame = 0; frame < FRAMES; ++frame) {
            UpdateCamera();
            countAndClear();
        }
        if (c.turnCode >= 0) {
            EXPECT_EQ(scrollDirection, SnapToSlopeAngle(c.turnCode * 64)) << "never turned";
        }
        int twice = 0, missed = 0;
        for (int r = 0; r < ROWS; ++r)
            for (int col = 0; col < COLUMNS; ++col) {
                if (spawns[r][col] > 1 && twice++ == 0)
                    ADD_FAILURE() << "cell " << col << ", " << r << " spawned " << spawns[r][col] << " times";
                if (seen[r][col] && enemyGrid[r][col] >= 0 && spawns[r][col] == 0 && missed++ == 0)
                    ADD_FAILURE() << "cell " << col << ", " << r << " came into view unspawned";
            }
        EXPECT_EQ(twice, 0);
        EXPECT_EQ(missed, 0);
    }
}

// A cell above the view spawns once while it stays there; one whose enemy
// found no room in the pool is tried again.
TEST_F(CameraTest, ACellAboveTheViewSpawnsAgainOnlyWhenItsEnemyFoundNoRoom) {
    struct Case {
        const char* what;
        bool poolFull;
        int byFirstPass, bySecondPass;
    };
    const Case cases[] = {{"room in the pool", false, 1, 0}, {"no room in the pool", true, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        mapRows = 30;
        cameraX = cameraY = -320;  // the view's top-left cell is (10, 10)
        enemyGrid[9][20] = 64;
        if (c.poolFull) {
            for (Enemy& e : enemies) e.kind = 0;
        }
        SpawnFromEnemyGrid(20, 20, 9, 9, -1, 0);
        EXPECT_EQ(CountSpawnedAt(20, 9), c.byFirstPass);
        ResetEnemyPool();
        SpawnFromEnemyGrid(20, 20, 9, 9, -1, 0);
        EXPECT_EQ(CountSpawnedAt(20, 9), c.bySecondPass);
    }
}

TEST_F(CameraTest, SpawnCellParametersAndDirections) {
    enemyGrid[4][3] = 70;
    spawnParamGrid[4][3] = -1;
    attributeGrid[4][3] = 64;  // a stop code: not a direction
    enemyGrid[5][3] = 70;
    spawnParamGrid[5][3] = 7;
    attributeGrid[5][3] = 49;  // direction 64, snapped to the slope
    enemyGrid[6][3] = 70;
    markerGrid[6][3] = 0;
    scrollDirection = 256;
    SpawnFromEnemyGrid(3, 3, 4, 5, -1, 0);
    ASSERT_NE(SpawnedAt(3, 4), nullptr);
    EXPECT_EQ(SpawnedAt(3, 4)->subtype, 0);
    EXPECT_EQ(SpawnedAt(3, 4)->angle, 768);
    EXPECT_EQ(SpawnedAt(3, 5)->subtype, 7);
    EXPECT_EQ(SpawnedAt(3, 5)->angle, 76);
    SpawnFromEnemyGrid(3, 3, 6, 6, -1, 1);  // marked only: the cell has no switch
    EXPECT_EQ(SpawnedAt(3, 6), nullptr);
    SpawnFromEnemyGrid(3, 3, 6, 6, 3, 0);   // the skipped column
    EXPECT_EQ(SpawnedAt(3, 6), nullptr);
    SpawnFromEnemyGrid(-3, -1, -2, 20, -1, 0);  // outside the map: nothing, no reads beyond it
    SpawnFromEnemyGrid(mapColumns, mapColumns + 2, 0, 11, -1, 0);
    EXPECT_EQ(enemyBand2End, 171);
}

TEST_F(CameraTest, LoopSendsTheViewBack) {
    loopStartCol[0] = 2, loopStartRow[0] = 5;
    loopEndCol[0] = 30, loopEndRow[0] = 5;
    int32_t cj, rj;
    ReadScrollCommands(2, 2, 0, 11, cj, rj);
    EXPECT_EQ(activeLoop, 0);
    cameraX = -960;
    ReadScrollCommands(30, 30, 0, 11, cj, rj);
    EXPECT_EQ(cj, 28);
    EXPECT_EQ(rj, 0);
    EXPECT_EQ(cameraX, -960 + 32 * 28);
    EXPECT_EQ(screenLocked, 1);
    UpdateCamera();
    EXPECT_EQ(screenLocked, 0);  // for that frame only

    loopReleased[0] = 1;
    cameraX = -960;
    ReadScrollCommands(30, 30, 0, 11, cj, rj);
    EXPECT_EQ(cj, 0);
    // Loop 1 is absent: cells in column or row -1 must not start it.
    ReadScrollCommands(-1, 0, -1, 11, cj, rj);
    EXPECT_EQ(activeLoop, 0);
}

// Once a call has read both a speed and a direction, the loop tests stop,
// starting with the cell that completed the pair; cells before it still count.
TEST_F(CameraTest, LoopTestsStopWithTheCellThatCompletesTheCommandPair) {
    struct Case {
        const char* what;
        int16_t loopStartRow;
        int16_t activeAfter;
    };
    const Case cases[] = {
        {"the loop starts on the speed cell, before the pair", 3, 0},
        {"the loop starts on the direction cell that completes the pair", 6, -1},
        {"the loop starts below the pair", 8, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        activeLoop = -1;
        scrollDirection = 0;
        attributeGrid[3][2] = 20;  // speed 2.0
        attributeGrid[6][2] = 0;   // direction 0 (no turn)
        loopStartCol[0] = 2, loopStartRow[0] = c.loopStartRow;
        loopEndCol[0] = 30, loopEndRow[0] = c.loopStartRow;
        int32_t cj, rj;
        ReadScrollCommands(2, 2, 0, 11, cj, rj);
        EXPECT_EQ(scrollSpeed, 2.0);
        EXPECT_EQ(activeLoop, c.activeAfter);
    }
}

TEST_F(CameraTest, CheckpointsAdvanceOnlyOntoRealOnes) {
    UpdateCamera();  // checkpoint 1 missing (-1): never stepped onto, even at the map's corner
    EXPECT_EQ(checkpointIndex, 0);
    checkpointX[1] = 1 * 32 + 16;
    checkpointY[1] = 1 * 32 + 16;
    UpdateCamera();
    EXPECT_EQ(checkpointIndex, 1);
    UpdateCamera();  // checkpoint 2 missing
    EXPECT_EQ(checkpointIndex, 1);
}

TEST_F(CameraTest, ScrollDirectionIsWrapped) {
    scrollSpeed = 2.0;
    scrollDirection = 1024 + 256;
    UpdateCamera();
    EXPECT_EQ(scrollDirection, 256);
    EXPECT_DOUBLE_EQ(cameraY, -2.0);
    scrollDirection = -512;
    UpdateCamera();
    EXPECT_EQ(scrollDirection, 512);
    EXPECT_DOUBLE_EQ(cameraX, 2.0);
}

TEST_F(CameraTest, LayerScrollWraps) {
    bgLayerColumns[0] = 12;
    bgLayerWrapX[0] = 1;
    bgLayerWrapY[0] = 0;
    const double starts[] = {-5000.5, -768.0, -100.0, 0.0, 3.25, 90000.0};
    for (double start : starts) {
        bgLayerScrollX[0] = start;
        WrapLayerScroll(0);
        EXPECT_GE(bgLayerScrollX[0], -768) << start;
        EXPECT_LE(bgLayerScrollX[0], 0) << start;
        EXPECT_DOUBLE_EQ(std::fmod(bgLayerScrollX[0] - start, 768.0), 0.0) << start;
    }
    bgLayerColumns[0] = 0;  // nothing to wrap by: left alone
    bgLayerScrollX[0] = 55;
    WrapLayerScroll(0);
    EXPECT_EQ(bgLayerScrollX[0], 55);
}

}  // namespace
