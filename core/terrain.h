// Terrain collision: the collision grid's 32x32 cell shapes (full blocks,
// sloped floors and ceilings) and the solid objects (enemies acting as
// moving terrain). Every test returns a surface angle folded into 0..255 or
// 768..1023, so that ReflectAngle (direction, surface) gives the bounce; -1
// means no hit. Cells outside the map are empty.
#pragma once

#include <cstdint>

struct Enemy;
struct EnemyPart;

constexpr int SOLID_OBJECT_CAPACITY = 131;

// enemies slots of the enemies that act as terrain, -1 for an empty entry;
// filled by the enemy code, reset at stage load and checkpoint restart.
extern int16_t solidObjects[SOLID_OBJECT_CAPACITY];
extern int16_t solidObjectCount;  // entries in use
void ResetSolidObjects();

// Heights from a cell's top of its top line (left, right) and bottom line.
struct TileShape {
    int16_t topLeft, topRight, bottomLeft, bottomRight;
};
TileShape GetTileShape(int16_t code);
// A code 1..31 that is not a multiple of 16.
bool IsTerrainCode(int32_t code);

int16_t GetTerrainTile(int32_t row, int32_t column);  // 0 outside the map
uint8_t IsSolidTileAt(double x, double y);             // 1 on a full block
uint8_t IsInsideSolidTile(double x, double y);
// A full block, or a shape whose full-height side faces a mover going dx.
uint8_t IsSideBlocked(double dx, double x, double y);
int16_t SnapToSlopeAngle(int32_t a);
// Direction tile of the attribute grid: 0..1023, 1024 a stop code, -1 none.
int16_t GetTileDirection(int32_t row, int32_t column);
int16_t GetSlopeLineAngle(int32_t leftHeight, int32_t rightHeight);
int16_t FoldSurfaceAngle(int32_t a);
void ApplySlopeSpeedFactor(int32_t leftHeight, int32_t rightHeight, double& speed, int16_t& angle);

uint8_t SegmentsIntersect(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                          double y4);
uint8_t TestSegmentCircle(double x1, double y1, double x2, double y2, double cx, double cy, double r);
// On a hit the start point moves to the segment's point nearest the centre.
uint8_t TestSegmentCircleContact(double& startX, double& startY, double endX, double endY, double cx,
                                 double cy, double r);
// Corners clockwise on screen; -1 unless the point is strictly inside, else the
// folded angle of the nearest edge.
int16_t TestPointInQuad(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                        double y4, double px, double py, double baseAngle);

// A circle moving from (prevX, prevY) to (x, y) against the cells.
int16_t CollideWithTiles(int16_t radius, double x, double y, double prevX, double prevY);
int16_t CollideWithSolidEnemy(int16_t radius, double x, double y, double prevX, double prevY, Enemy& e,
                              bool skipQuickReject = false);
int16_t CollideWithSolidPart(int16_t radius, double x, double y, double prevX, double prevY, EnemyPart& p);
// The same against every solid object, damaging nothing.
int16_t CollideWithSolidObjects(double x, double y, double prevX, double prevY, int16_t radius);
// A player shot against the solid objects, with its damage; outSlot receives
// the enemy's slot or the part's pool index.
int16_t HitSolidObjectsWithShot(int16_t flag, int16_t radius, int32_t damage, int16_t shotSlot,
                                int16_t& outSlot, double x, double y, double prevX, double prevY);
// A beam's march in 16-pixel steps; the end point and the length come back.
void CastTerrainRay(double& length, double angle, double& x, double& y);
// y of the floor under (x, y + offset) minus offset, with its surface angle.
double FindFloorY(int16_t& angle, double x, double y, double offset);
double FindCeilingY(double x, double y, double offset);

// A walker's box move over the cells: 1 standing, -1 bumped, 0 airborne.
int16_t MoveBoxOnTerrain(double& newX, double& newY, uint8_t slopeAware, double& speed, int16_t& surfaceAngle,
                         int16_t& blockedSide, uint8_t ceiling, int16_t boxTop, int16_t boxBottom, double oldX,
                         double oldY);
// The same against solid objects: 1 standing on one, -1 bumped under one, 0
// neither. A walker whose standingOn object is gone, no longer solid, or no
// longer under it lets go.
int16_t CollideBoxWithSolidObjects(double& newX, uint8_t airborne, int16_t& pushSide, uint8_t& squeezed,
                                   int16_t& standingOn, uint8_t& carried, int16_t walkerTop,
                                   int16_t walkerBottom, double oldX, double oldY, double& newY);
