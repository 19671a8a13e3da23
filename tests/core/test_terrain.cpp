// Terrain collision against every cell shape, the solid objects, rays, probes and walkers.
#include <gtest/gtest.h>

#include <cmath>

#include "core/game_math.h"
#include "core/game_state.h"
#include "core/map.h"
#include "core/records.h"
#include "core/terrain.h"

namespace {

class TerrainTest : public ::testing::Test {
protected:
    void SetUp() override {
        BuildTrigTables();
        for (auto& row : collisionGrid)
            for (int16_t& cell : row) cell = 0;
        mapColumns = 10;
        mapRows = 12;
        ResetEnemyPool();
        ResetEnemyPartPool();
        ResetSolidObjects();
        stageFrame = 100;
    }
    // A solid box enemy registered in the table, standing still at (x, y).
    Enemy& AddSolidBox(int slot, double x, double y, int16_t halfWidth, int16_t top, int16_t bottom) {
        Enemy& e = enemies[slot];
        e.slot = static_cast<int16_t>(slot);  // as its allocation writes it
        e.kind = 5;
        e.state = 2;
        e.solid = 1;
        e.mapX = e.platformPrevX = x;
        e.mapY = e.platformPrevY = y;
        e.boxHalfWidth = halfWidth;
        e.boxTop = top;
        e.boxBottom = bottom;
        e.solidSlot = solidObjectCount;
        solidObjects[solidObjectCount++] = static_cast<int16_t>(slot);
        return e;
    }
};

TEST_F(TerrainTest, CircleAgainstFullBlock) {
    collisionGrid[5][3] = 1;  // cell left 96, top 160
    EXPECT_EQ(CollideWithTiles(8, 92, 176, 80, 176), 768);   // moving right into the left face
    EXPECT_EQ(CollideWithTiles(8, 112, 156, 112, 140), 0);   // falling onto the top
    EXPECT_EQ(CollideWithTiles(8, 112, 162, 112, 162), 0);   // centre inside, near the top
    EXPECT_EQ(CollideWithTiles(8, 136, 176, 150, 176), 768); // right face
    EXPECT_EQ(CollideWithTiles(8, 112, 200, 112, 210), 0);   // bottom face
    EXPECT_EQ(CollideWithTiles(8, 60, 176, 50, 176), -1);
}

TEST_F(TerrainTest, EveryShapeReportsItsLine) {
    struct Case {
        int16_t code;
        int16_t angle;
    };
    // Floors are crossed through their top line, ceilings through their bottom line.
    const Case cases[] = {
        {2, 896},  {3, 128},  {4, 960},  {5, 960},  {6, 64},   {7, 64},   {8, 984},  {9, 984},
        {10, 984}, {11, 984}, {12, 40},  {13, 40},  {14, 40},  {15, 40},  {18, 128}, {19, 896},
        {20, 64},  {21, 64},  {22, 960}, {23, 960}, {24, 40},  {25, 40},  {26, 40},  {27, 40},
        {28, 984}, {29, 984}, {30, 984}, {31, 984},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        collisionGrid[4][4] = c.code;  // cell left 128, top 128
        const double x = 128 + 16;
        if (c.code < 16)
            EXPECT_EQ(CollideWithTiles(0, x, 128 + 31.5, x, 128 - 8), c.angle);
        else
            EXPECT_EQ(CollideWithTiles(0, x, 128 + 0.5, x, 128 + 40), c.angle);
        EXPECT_EQ(CollideWithTiles(0, x, 128 - 40, x, 128 - 60), -1);  // well above: no hit
    }
}

TEST_F(TerrainTest, OutsideTheMapIsEmpty) {
    collisionGrid[0][mapColumns] = 1;  // inside the grid but beyond the map
    collisionGrid[mapRows][0] = 1;
    EXPECT_EQ(GetTerrainTile(0, mapColumns), 0);
    EXPECT_EQ(GetTerrainTile(mapRows, 0), 0);
    EXPECT_EQ(GetTerrainTile(-1, 0), 0);
    EXPECT_EQ(IsSolidTileAt(mapColumns * 32 + 5, 5), 0);
    EXPECT_EQ(CollideWithTiles(40, mapColumns * 32 + 16, 16, mapColumns * 32 + 16, 0), -1);
    EXPECT_EQ(GetTileDirection(-1, -1), -1);
    EXPECT_EQ(IsSolidTileAt(1e300, -1e300), 0);
}

TEST_F(TerrainTest, PointAndSideQueries) {
    collisionGrid[1][1] = 3;
    collisionGrid[1][2] = 2;
    collisionGrid[1][3] = 1;
    EXPECT_EQ(IsSideBlocked(1, 40, 40), 1);
    EXPECT_EQ(IsSideBlocked(1, 72, 40), 0);
    EXPECT_EQ(IsSideBlocked(-1, 72, 40), 1);
    EXPECT_EQ(IsSideBlocked(0, 104, 40), 0);
    EXPECT_EQ(IsSideBlocked(-1, 104, 40), 1);
    EXPECT_EQ(IsSolidTileAt(104, 40), 1);
    EXPECT_EQ(IsSolidTileAt(40, 40), 0);
    EXPECT_EQ(SnapToSlopeAngle(960), 948);
    EXPECT_EQ(SnapToSlopeAngle(100), 100);
    EXPECT_EQ(FoldSurfaceAngle(300), 812);
    EXPECT_EQ(FoldSurfaceAngle(-256), 768);
}

TEST_F(TerrainTest, GeometryPrimitives) {
    EXPECT_EQ(SegmentsIntersect(0, 0, 10, 10, 0, 10, 10, 0), 1);
    EXPECT_EQ(SegmentsIntersect(0, 0, 10, 0, 10, 0, 20, 5), 1);   // shared end point
    EXPECT_EQ(SegmentsIntersect(0, 0, 10, 0, 5, 0, 20, 0), 1);    // collinear overlap
    EXPECT_EQ(SegmentsIntersect(0, 0, 10, 0, 11, 0, 20, 0), 0);   // collinear apart
    EXPECT_EQ(SegmentsIntersect(0, 0, 10, 0, 0, 1, 10, 1), 0);    // parallel
    EXPECT_EQ(TestSegmentCircle(0, 0, 10, 0, 5, 3, 3), 1);
    EXPECT_EQ(TestSegmentCircle(0, 0, 10, 0, 5, 3, 2.9), 0);
    EXPECT_EQ(TestSegmentCircle(0, 0, 10, 0, 5, 0, 0), 0);        // no radius never hits
    double sx = 0, sy = 0;
    EXPECT_EQ(TestSegmentCircleContact(sx, sy, 10, 0, 4, 2, 3), 1);
    EXPECT_DOUBLE_EQ(sx, 4);
    EXPECT_DOUBLE_EQ(sy, 0);
    EXPECT_EQ(TestPointInQuad(0, 0, 32, 0, 32, 32, 0, 32, 16, 16, 100), 100);  // tie: edge 1
    EXPECT_EQ(TestPointInQuad(0, 0, 32, 0, 32, 32, 0, 32, 30, 16, 0), 768);
    EXPECT_EQ(TestPointInQuad(0, 0, 32, 0, 32, 32, 0, 32, 32, 16, 0), -1);     // on the edge
}

TEST_F(TerrainTest, FloorAndCeilingProbes) {
    collisionGrid[10][2] = 3;
    int16_t angle = -1;
    EXPECT_DOUBLE_EQ(FindFloorY(angle, 2 * 32 + 8, 100, 4), 10 * 32 + 8 - 4);
    EXPECT_EQ(angle, 128);
    EXPECT_DOUBLE_EQ(FindFloorY(angle, 5 * 32, 100, 0), mapRows * 32);
    EXPECT_EQ(angle, 0);
    EXPECT_DOUBLE_EQ(FindCeilingY(5 * 32, 100, 0), 0);
    collisionGrid[2][5] = 20;  // ceiling, bottom line 0 -> 16
    EXPECT_DOUBLE_EQ(FindCeilingY(5 * 32 + 16, 200, 2), 2 * 32 + 8 + 2);
    EXPECT_DOUBLE_EQ(FindFloorY(angle, -100, 50, 0), 50);  // a column outside the map
}

TEST_F(TerrainTest, RaysStopAtTerrainOrRunTheirLength) {
    double length = 100, x = 16, y = 16;
    CastTerrainRay(length, 0, x, y);
    EXPECT_DOUBLE_EQ(x, 16 + 112);
    EXPECT_DOUBLE_EQ(length, 100);

    collisionGrid[0][4] = 1;  // from x = 128
    length = 300, x = 16, y = 16;
    CastTerrainRay(length, 0, x, y);
    EXPECT_DOUBLE_EQ(length, 112);
    EXPECT_DOUBLE_EQ(x, 128);

    length = 10, x = 16, y = 16;
    CastTerrainRay(length, 256, x, y);
    EXPECT_DOUBLE_EQ(y, 32);

    length = 1e9, x = 16, y = 16;
    CastTerrainRay(length, 768, x, y);  // leaves the map upward and stops there
    EXPECT_LT(y, -256);
    EXPECT_DOUBLE_EQ(length, 1e9);
}

TEST_F(TerrainTest, WalkersOnTheCells) {
    for (int c = 0; c < mapColumns; ++c) collisionGrid[6][c] = 1;  // ground top at y 192
    double speed = 2.0, x = 100, y = 212;  // 20 pixels inside the ground
    int16_t surface = -1, blocked = 0;
    EXPECT_EQ(MoveBoxOnTerrain(x, y, 0, speed, surface, blocked, 0, 16, 0, 98, 180), 1);
    EXPECT_DOUBLE_EQ(y, 180);  // back to its old y, standing

    x = 100, y = 190;
    EXPECT_EQ(MoveBoxOnTerrain(x, y, 0, speed, surface, blocked, 0, 16, 0, 98, 186), 1);
    EXPECT_DOUBLE_EQ(y, 192);  // snapped onto the top

    collisionGrid[5][4] = 1;   // a wall at x 128..160
    x = 130, y = 190;
    EXPECT_EQ(MoveBoxOnTerrain(x, y, 0, speed, surface, blocked, 0, 16, 0, 126, 190), 1);
    EXPECT_DOUBLE_EQ(x, 126);
    EXPECT_EQ(blocked, -1);

    collisionGrid[6][8] = 3;   // slope 0 -> 32 down to the right
    speed = 2.0, x = 8 * 32 + 16, y = 6 * 32 + 10;
    EXPECT_EQ(MoveBoxOnTerrain(x, y, 0, speed, surface, blocked, 0, 16, 0, x - 1, y - 4), 1);
    EXPECT_DOUBLE_EQ(y, 6 * 32 + 16);
    EXPECT_EQ(surface, 128);
    EXPECT_DOUBLE_EQ(speed, 2.0 * 0.7);
}

TEST_F(TerrainTest, SolidObjectsAsTerrain) {
    Enemy& box = AddSolidBox(300, 200, 200, 20, 10, 10);
    EXPECT_EQ(CollideWithSolidObjects(200, 192, 200, 180, 2), 0);   // through its top
    EXPECT_EQ(CollideWithSolidObjects(222, 200, 160, 200, 2), 768); // through its sides
    EXPECT_EQ(CollideWithSolidObjects(182, 200, 182, 200, 2), 768); // inside, nearest its left side
    EXPECT_EQ(CollideWithSolidObjects(100, 100, 90, 100, 2), -1);
    box.state = 3;
    EXPECT_EQ(CollideWithSolidObjects(200, 192, 200, 180, 2), -1);  // only live objects count

    Enemy& ball = AddSolidBox(301, 400, 200, 0, 0, 0);  // no box: its circles
    ball.hitRadius[0] = 10;
    EXPECT_EQ(CollideWithSolidObjects(385, 200, 370, 200, 6), 0);  // the direction to its centre, folded
    EXPECT_EQ(CollideWithSolidObjects(400, 185, 400, 170, 6), 255);
    EXPECT_EQ(CollideWithSolidObjects(300, 200, 290, 200, 6), -1);  // far out of reach
    ball.solid = 0;
    EXPECT_EQ(CollideWithSolidObjects(385, 200, 370, 200, 6), -1);
}

TEST_F(TerrainTest, WalkerLetsGoOfAFreedOrMovedPlatform) {
    Enemy& platform = AddSolidBox(310, 200, 200, 40, 10, 10);  // top at 190
    double x = 200, y = 185;
    int16_t push = 0, standingOn = -1;
    uint8_t squeezed = 0, carried = 0;
    EXPECT_EQ(CollideBoxWithSolidObjects(x, 1, push, squeezed, standingOn, carried, 8, 8, 200, 170, y), 1);
    EXPECT_EQ(standingOn, 310);
    EXPECT_DOUBLE_EQ(y, 182);

    // Still there: the walker is kept on its top.
    y = 186;
    EXPECT_EQ(CollideBoxWithSolidObjects(x, 0, push, squeezed, standingOn, carried, 8, 8, 200, 182, y), 1);
    EXPECT_DOUBLE_EQ(y, 182);

    struct Case {
        const char* what;
        void (*change)(Enemy&);
    };
    const Case cases[] = {
        {"freed", [](Enemy& e) { ResetEnemy(e); }},
        {"no longer solid", [](Enemy& e) { e.solid = 0; }},
        {"finished, its slot about to be reused", [](Enemy& e) { e.state = 0; }},
        {"dropped from the table", [](Enemy& e) { solidObjects[e.solidSlot] = -1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetSolidObjects();
        ResetEnemy(enemies[310]);
        AddSolidBox(310, 200, 200, 40, 10, 10);
        c.change(platform);
        if (solidObjectCount == 0) solidObjectCount = 1;
        standingOn = 310;
        x = 200;
        y = 186;  // falling slightly; without the platform it must not be pulled onto 182
        EXPECT_EQ(CollideBoxWithSolidObjects(x, 0, push, squeezed, standingOn, carried, 8, 8, 200, 182, y), 0);
        EXPECT_EQ(standingOn, -1);
        EXPECT_DOUBLE_EQ(y, 186);
    }
}

// A walker that walked off the platform's edge last frame is put on its top
// once more; it is let go only as that frame passes the platform over.
TEST_F(TerrainTest, WalkerThatWalkedOffAnEdgeIsOnItForOneMoreFrame) {
    AddSolidBox(310, 200, 200, 40, 10, 10);  // sides at 160 and 240, top at 190
    int16_t push = 0, standingOn = 310;
    uint8_t squeezed = 0, carried = 0;
    double x = 244, y = 186;  // from 242, just off the right edge
    EXPECT_EQ(CollideBoxWithSolidObjects(x, 0, push, squeezed, standingOn, carried, 8, 8, 242, 182, y), 0);
    EXPECT_DOUBLE_EQ(y, 182);
    EXPECT_EQ(standingOn, -1);
    y = 190;
    EXPECT_EQ(CollideBoxWithSolidObjects(x, 1, push, squeezed, standingOn, carried, 8, 8, 244, 186, y), 0);
    EXPECT_DOUBLE_EQ(y, 190);
}

}  // namespace
