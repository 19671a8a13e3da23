/*
 * Tests movers against two kinds of solid things: the map's 32 pixel cells, whose codes stand for
 * full blocks and slopes, and the enemies listed in solidObjects with their parts. Movers with a
 * radius are tested along the path from their previous to their new position and get back a
 * surface angle, or -1 for no contact. Walkers with a box go through MoveBoxOnTerrain for cells
 * and CollideBoxWithSolidObjects for objects, which correct the new position in place. Angles are
 * 1024 to a turn, and y grows downward.
 */
#include "core/terrain.h"

#include <cmath>

#include "core/game_math.h"
#include "core/game_state.h"
#include "core/hit_test.h"
#include "core/map.h"
#include "core/records.h"
#include "core/services.h"
#include "core/weapons.h"

int16_t solidObjects[SOLID_OBJECT_CAPACITY];
// Length in use, counting gaps, which are negative entries that readers skip. EntryCount caps it
// at the capacity before a loop runs over the table.
int16_t solidObjectCount = 0;

namespace {

// Heights of the top and bottom lines of every collision code, from the cell's top.
constexpr TileShape TILE_SHAPES[32] = {
    {0, 0, 0, 0},    {0, 0, 32, 32},  {32, 0, 32, 32},  {0, 32, 32, 32}, {32, 16, 32, 32}, {16, 0, 32, 32},
    {0, 16, 32, 32}, {16, 32, 32, 32}, {32, 24, 32, 32}, {24, 16, 32, 32}, {16, 8, 32, 32}, {8, 0, 32, 32},
    {0, 8, 32, 32},  {8, 16, 32, 32}, {16, 24, 32, 32}, {24, 32, 32, 32}, {0, 0, 0, 0},     {0, 0, 0, 0},
    {0, 0, 0, 32},   {0, 0, 32, 0},   {0, 0, 0, 16},    {0, 0, 16, 32},  {0, 0, 32, 16},   {0, 0, 16, 0},
    {0, 0, 0, 8},    {0, 0, 8, 16},   {0, 0, 16, 24},   {0, 0, 24, 32},  {0, 0, 32, 24},   {0, 0, 24, 16},
    {0, 0, 16, 8},   {0, 0, 8, 0},
};

constexpr int SHOT_SLOT_SPECIAL_HITS_ONLY = 60;  // burst, slashes and round attacks

// Map position to cell, rounding toward zero as every conversion does.
int32_t CellOf(double v) { return TruncateToInt(v) / CELL_SIZE; }

// Rounding toward zero makes cell 0 reach to both sides of the origin: x = -20 lands in it just
// like x = 20.
int16_t CodeAt(double x, double y) { return GetTerrainTile(CellOf(y), CellOf(x)); }

// A hit on a line: the mover's path crosses it or the circle touches it.
bool LineHit(double px, double py, double qx, double qy, double r, double ax, double ay, double bx, double by) {
    // Points p and q are the new and the previous position. The radius counts only around the new
    // one; the way there is tested as a thin line, which catches a mover that went right through.
    return SegmentsIntersect(px, py, qx, qy, ax, ay, bx, by) || TestSegmentCircle(ax, ay, bx, by, px, py, r);
}

double Cross(double ax, double ay, double bx, double by, double cx, double cy) {
    return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

bool WithinBox(double ax, double ay, double bx, double by, double px, double py) {
    return std::fmin(ax, bx) <= px && px <= std::fmax(ax, bx) && std::fmin(ay, by) <= py && py <= std::fmax(ay, by);
}

// A full block: the mover inside it, or touching the side that faces its position.
int16_t CollideWithFullBlock(int16_t radius, double x, double y, double prevX, double prevY, double left,
                             double top) {
    const double right = left + CELL_SIZE, bottom = top + CELL_SIZE;
    const int16_t inside = TestPointInQuad(left, top, right, top, right, bottom, left, bottom, x, y, 0);
    if (inside >= 0) return inside;
    // The direction from the cell's centre picks the one side to test, e.g. 256, straight down,
    // the bottom. Contact with another side is passed over, so a corner gives one definite angle.
    const int16_t a = ComputeAngle(left + 16, top + 16, x, y);
    if (a >= 128 && a <= 383) return LineHit(x, y, prevX, prevY, radius, left, bottom, right, bottom) ? 0 : -1;
    if (a >= 384 && a <= 639) return LineHit(x, y, prevX, prevY, radius, left, top, left, bottom) ? 768 : -1;
    if (a >= 640 && a <= 895) return LineHit(x, y, prevX, prevY, radius, left, top, right, top) ? 0 : -1;
    return LineHit(x, y, prevX, prevY, radius, right, top, right, bottom) ? 768 : -1;
}

// Enemy slot of a table entry that is a live solid object, else nullptr.
Enemy* SolidEntry(int16_t slot) {
    if (slot < 0 || slot >= ENEMY_POOL_SIZE) return nullptr;
    Enemy& e = enemies[slot];
    return e.solid == 1 ? &e : nullptr;
}

int EntryCount() { return solidObjectCount < SOLID_OBJECT_CAPACITY ? solidObjectCount : SOLID_OBJECT_CAPACITY; }

// Box test shared by enemies and parts: corners rotated about the position.
int16_t CollideWithBox(int16_t radius, double x, double y, double prevX, double prevY, double posX, double posY,
                       double angle, int16_t halfWidth, int16_t top, int16_t bottom) {
    // Corners run top left, top right, bottom right, bottom left, the order TestPointInQuad needs.
    // Sides 0 and 2 are thus the top and bottom, 1 and 3 the upright ones.
    const double dx[4] = {-double(halfWidth), double(halfWidth), double(halfWidth), -double(halfWidth)};
    const double dy[4] = {-double(top), -double(top), double(bottom), double(bottom)};
    double cx[4], cy[4];
    for (int k = 0; k < 4; ++k) {
        cx[k] = RotateOffsetX(posX, dx[k], dy[k], angle);
        cy[k] = RotateOffsetY(posY, dx[k], dy[k], angle);
    }
    const int16_t inside = TestPointInQuad(cx[0], cy[0], cx[1], cy[1], cx[2], cy[2], cx[3], cy[3], x, y, angle);
    if (inside >= 0) return inside;
    const int32_t a = TruncateToInt(angle);
    // Sides are tried in corner order and the first hit gives the angle. An unturned box gives 0
    // for its top and 768 for its right side, which is -256 wrapped.
    for (int k = 0; k < 4; ++k) {
        const int n = (k + 1) % 4;
        if (LineHit(x, y, prevX, prevY, radius, cx[k], cy[k], cx[n], cy[n]))
            return FoldSurfaceAngle(k % 2 == 0 ? a : a - 256);
    }
    return -1;
}

template <int N>
int16_t CollideWithCircles(int16_t radius, double x, double y, double prevX, double prevY, double posX, double posY,
                           double angle, const int16_t (&radii)[N], const int16_t (&offX)[N],
                           const int16_t (&offY)[N]) {
    // The first radius of 0 or less ends the list, so circles after it do not count.
    for (int k = 0; k < N && radii[k] > 0; ++k) {
        const double cx = RotateOffsetX(posX, offX[k], offY[k], angle);
        const double cy = RotateOffsetY(posY, offX[k], offY[k], angle);
        if (TestSegmentCircle(x, y, prevX, prevY, cx, cy, double(radius) + radii[k]))
            return FoldSurfaceAngle(ComputeAngle(x, y, cx, cy));
    }
    return -1;
}

int16_t CollideWithPartList(const int16_t* list, int16_t count, Enemy& e, int16_t radius, int32_t damage,
                            int16_t shotSlot, int16_t& outSlot, double x, double y, double prevX, double prevY) {
    if (count > ENEMY_PART_LIST_SIZE) count = ENEMY_PART_LIST_SIZE;
    for (int k = 0; k < count; ++k) {
        const int16_t index = list[k];
        if (index < 0 || index >= ENEMY_PART_POOL_SIZE) continue;
        EnemyPart& p = enemyParts[index];
        const int16_t angle = CollideWithSolidPart(radius, x, y, prevX, prevY, p);
        if (angle < 0) continue;
        // A part that takes no damage itself passes it to its owner. Damage below 0 is a pure test
        // without a spark; 0 can give a spark but costs no hp. A damageable part with hp below 0
        // still blocks.
        if (p.takesDamage == 0) {
            if (damage >= 0 && e.hp >= 0) SpawnSlashHitSpark(shotSlot, p.mapX, p.mapY + p.yOffset);
            if (damage > 0) DamageEnemy(damage, e);
        } else if (p.hp >= 0) {
            if (damage >= 0) SpawnSlashHitSpark(shotSlot, p.mapX, p.mapY + p.yOffset);
            if (damage > 0) DamagePart(damage, p);
        }
        // A hit on a part gives its part pool index, a hit on the body the enemy slot; outSlot
        // alone does not tell which.
        outSlot = index;
        return angle;
    }
    return -1;
}

int16_t CollideWithSolidObject(int16_t entry, int16_t flag, int16_t radius, int32_t damage, int16_t shotSlot,
                               int16_t& outSlot, double x, double y, double prevX, double prevY) {
    Enemy* e = SolidEntry(entry);
    if (!e) return -1;
    // The body goes first, then back parts, then front parts. The first contact ends the search,
    // so one call damages at most one target directly.
    int16_t angle = CollideWithSolidEnemy(radius, x, y, prevX, prevY, *e, flag == 1);
    if (angle >= 0) {
        if (damage >= 0 && e->hp >= 0) SpawnSlashHitSpark(shotSlot, e->mapX, e->mapY + e->yOffset);
        if (damage > 0) DamageEnemy(damage, *e);
        outSlot = e->slot;
        return angle;
    }
    angle = CollideWithPartList(e->backParts, e->backPartCount, *e, radius, damage, shotSlot, outSlot, x, y, prevX,
                                prevY);
    if (angle >= 0) return angle;
    return CollideWithPartList(e->frontParts, e->frontPartCount, *e, radius, damage, shotSlot, outSlot, x, y, prevX,
                               prevY);
}

int16_t CollideWithSolidTable(int16_t flag, int16_t radius, int32_t damage, int16_t shotSlot, int16_t& outSlot,
                              double x, double y, double prevX, double prevY) {
    const int count = EntryCount();
    for (int k = 0; k < count; ++k) {
        const int16_t entry = solidObjects[k];
        if (entry < 0) continue;
        // Shots from slot 60 up pass by enemies whose specialHitCircles is 1, body and parts
        // alike. The pool bound is checked before the entry is used as an index.
        if (shotSlot >= SHOT_SLOT_SPECIAL_HITS_ONLY && entry < ENEMY_POOL_SIZE &&
            enemies[entry].specialHitCircles == 1)
            continue;
        const int16_t angle =
            CollideWithSolidObject(entry, flag, radius, damage, shotSlot, outSlot, x, y, prevX, prevY);
        if (angle >= 0) return angle;
    }
    return -1;
}

// An object a walker can stand on or bump into.
bool IsBoxObject(const Enemy& e) {
    return e.solid == 1 && e.state == 2 && e.hitMode != 0 && e.boxHalfWidth != 0 && e.boxTop != 0 &&
           e.boxBottom != 0;
}

// The object a walker stood on last frame, or nullptr when that slot was freed,
// stopped being solid, left the table or was reused by an object elsewhere.
// A walker that has just walked off its edge is still on it for this frame.
Enemy* StillStandingOn(int16_t standingOn) {
    if (standingOn < 0 || standingOn >= ENEMY_POOL_SIZE) return nullptr;
    Enemy& e = enemies[standingOn];
    if (!IsBoxObject(e)) return nullptr;
    // The link has to hold both ways: for slot 12 with solidSlot 3, solidObjects[3] must still be
    // 12.
    if (e.solidSlot < 0 || e.solidSlot >= SOLID_OBJECT_CAPACITY || solidObjects[e.solidSlot] != standingOn)
        return nullptr;
    return &e;
}

}  // namespace

void ResetSolidObjects() {
    solidObjectCount = 0;
    for (int16_t& entry : solidObjects) entry = -1;
}

// Codes 2 to 15 slope along the top and are filled down to 32; codes 18 to 31 hang from the cell's
// top and slope along the bottom. A code out of range gets the empty shape of code 0.
TileShape GetTileShape(int16_t code) {
    if (code < 0 || code >= 32) return TILE_SHAPES[0];
    return TILE_SHAPES[code];
}

bool IsTerrainCode(int32_t code) { return code >= 1 && code <= 31 && code % 16 != 0; }

int16_t GetTerrainTile(int32_t row, int32_t column) {
    return IsCellInMap(row, column) ? collisionGrid[row][column] : int16_t(0);
}

uint8_t IsSolidTileAt(double x, double y) { return CodeAt(x, y) == 1 ? 1 : 0; }
uint8_t IsInsideSolidTile(double x, double y) { return IsSolidTileAt(x, y); }

uint8_t IsSideBlocked(double dx, double x, double y) {
    if (dx == 0) return 0;
    const int16_t code = CodeAt(x, y);
    if (code == 1) return 1;
    // A slope blocks only from its tall side: codes 3, 6 and 12 reach the cell's top at their left
    // edge, which a mover to the right runs into. From the low side they let it in.
    if (dx > 0) return (code == 3 || code == 6 || code == 12) ? 1 : 0;
    return (code == 2 || code == 5 || code == 11) ? 1 : 0;
}

// A slope of 16 in 32 pixels lies at 26.6 degrees, about 76 units, not at the 64 of a sixteenth
// turn. The odd sixteenths are moved to such slopes; multiples of 128 stay.
int16_t SnapToSlopeAngle(int32_t a) {
    switch (a) {
    case 64: return 76;
    case 192: return 180;
    case 320: return 332;
    case 448: return 436;
    case 576: return 588;
    case 704: return 692;
    case 832: return 844;
    case 960: return 948;
    default: return static_cast<int16_t>(a);
    }
}

int16_t GetTileDirection(int32_t row, int32_t column) {
    const int16_t code = GetAttributeCode(row, column);
    if (code >= 48 && code <= 63) return SnapToSlopeAngle((code - 48) * 64);
    if (code == 64) return 1024;
    return -1;
}

// Heights are measured downward, so a line falling to the right has a small positive angle: 0 to
// 32 gives 128, 32 to 0 gives 896. A step of 16 gives 64 here, not SnapToSlopeAngle's 76.
int16_t GetSlopeLineAngle(int32_t leftHeight, int32_t rightHeight) {
    switch (rightHeight - leftHeight) {
    case -32: return 896;
    case -16: return 960;
    case -8: return 984;
    case 8: return 40;
    case 16: return 64;
    case 32: return 128;
    default: return 0;
    }
}

// A surface line has no direction, so angles half a turn apart are made one. The result is in 768
// to 1023 or 0 to 255: 300 becomes 812 and 256 becomes 768.
int16_t FoldSurfaceAngle(int32_t a) {
    int16_t w = WrapAngleShort(a);
    if (w >= 256 && w < 768) w = WrapAngleShort(w + 512);
    return w;
}

// Slows a mover by steepness, the same uphill and downhill: heights 16 and 0 turn speed 10 into 9
// and give angle 960. The speed is scaled in place, so calling it twice slows twice.
void ApplySlopeSpeedFactor(int32_t leftHeight, int32_t rightHeight, double& speed, int16_t& angle) {
    angle = GetSlopeLineAngle(leftHeight, rightHeight);
    switch (std::abs(rightHeight - leftHeight)) {
    case 32: speed *= 0.7; break;
    case 16: speed *= 0.9; break;
    case 8: speed *= 0.96; break;
    default: break;
    }
}

uint8_t SegmentsIntersect(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4) {
    const double d1 = Cross(x3, y3, x4, y4, x1, y1);
    const double d2 = Cross(x3, y3, x4, y4, x2, y2);
    const double d3 = Cross(x1, y1, x2, y2, x3, y3);
    const double d4 = Cross(x1, y1, x2, y2, x4, y4);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return 1;
    // Touching and collinear cases: an end point lying on the other segment.
    if (d1 == 0 && WithinBox(x3, y3, x4, y4, x1, y1)) return 1;
    if (d2 == 0 && WithinBox(x3, y3, x4, y4, x2, y2)) return 1;
    if (d3 == 0 && WithinBox(x1, y1, x2, y2, x3, y3)) return 1;
    if (d4 == 0 && WithinBox(x1, y1, x2, y2, x4, y4)) return 1;
    return 0;
}

namespace {

// The point of segment 1-2 nearest to (cx, cy).
void NearestOnSegment(double x1, double y1, double x2, double y2, double cx, double cy, double& nx, double& ny) {
    const double dx = x2 - x1, dy = y2 - y1;
    const double lengthSquared = dx * dx + dy * dy;
    // Share of the way from point 1 to point 2. A segment of no length, as from a mover standing
    // still, gets 0 and is tested as a point.
    double t = lengthSquared > 0 ? ((cx - x1) * dx + (cy - y1) * dy) / lengthSquared : 0.0;
    if (t < 0) t = 0;
    else if (t > 1) t = 1;
    nx = x1 + t * dx;
    ny = y1 + t * dy;
}

}  // namespace

// A radius of 0 always misses, so movers without size hit lines only through SegmentsIntersect.
uint8_t TestSegmentCircle(double x1, double y1, double x2, double y2, double cx, double cy, double r) {
    if (r <= 0) return 0;
    double nx, ny;
    NearestOnSegment(x1, y1, x2, y2, cx, cy, nx, ny);
    const double ex = nx - cx, ey = ny - cy;
    return ex * ex + ey * ey <= r * r ? 1 : 0;
}

uint8_t TestSegmentCircleContact(double& startX, double& startY, double endX, double endY, double cx, double cy,
                                 double r) {
    if (r <= 0) return 0;
    double nx, ny;
    NearestOnSegment(startX, startY, endX, endY, cx, cy, nx, ny);
    const double ex = nx - cx, ey = ny - cy;
    if (ex * ex + ey * ey > r * r) return 0;
    startX = nx;
    startY = ny;
    return 1;
}

// Wants the corners in clockwise order on screen. Returns -1 outside and on the border, else the
// folded angle of the side that scores nearest.
int16_t TestPointInQuad(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                        double px, double py, double baseAngle) {
    const double xs[5] = {x1, x2, x3, x4, x1};
    const double ys[5] = {y1, y2, y3, y4, y1};
    int nearest = 0;
    double nearestDistance = 0;
    for (int k = 0; k < 4; ++k) {
        // Negative on the inner side, and its size is the distance times the side's length. In a
        // box 64 wide and 32 high, a point 8 below the top and 12 from the left compares 512 with
        // 384, so the left side wins.
        const double c = (xs[k] - xs[k + 1]) * (py - ys[k + 1]) - (ys[k] - ys[k + 1]) * (px - xs[k + 1]);
        if (!(c < 0)) return -1;
        if (k == 0 || -c < nearestDistance) {
            nearest = k;
            nearestDistance = -c;
        }
    }
    const int32_t base = TruncateToInt(baseAngle);
    return FoldSurfaceAngle(nearest % 2 == 0 ? base : base - 256);
}

int16_t CollideWithTiles(int16_t radius, double x, double y, double prevX, double prevY) {
    // Rings of cells around the mover's own: radius 0 looks at that cell alone, 1 to 32 at one
    // ring, 33 at two. They surround the new position only, so steps have to be short, like the 16
    // pixels of CastTerrainRay.
    const int32_t g = (radius + 31) / 32;
    const int32_t column = CellOf(x), row = CellOf(y);
    for (int32_t c = column - g; c <= column + g; ++c) {
        for (int32_t r = row - g; r <= row + g; ++r) {
            const int16_t code = GetTerrainTile(r, c);
            if (!IsTerrainCode(code)) continue;
            const double left = c * CELL_SIZE, top = r * CELL_SIZE;
            const double right = left + CELL_SIZE;
            if (code == 1) {
                const int16_t hit = CollideWithFullBlock(radius, x, y, prevX, prevY, left, top);
                if (hit >= 0) return hit;
                continue;
            }
            const TileShape s = GetTileShape(code);
            if (LineHit(x, y, prevX, prevY, radius, left, top + s.topLeft, right, top + s.topRight))
                return GetSlopeLineAngle(s.topLeft, s.topRight);
            if (LineHit(x, y, prevX, prevY, radius, left, top + s.bottomLeft, right, top + s.bottomRight))
                return GetSlopeLineAngle(s.bottomLeft, s.bottomRight);
        }
    }
    return -1;
}

int16_t CollideWithSolidEnemy(int16_t radius, double x, double y, double prevX, double prevY, Enemy& e,
                              bool skipQuickReject) {
    if (e.state != 2 || e.hitMode == 0) return -1;
    if (e.boxHalfWidth != 0 && e.boxTop != 0 && e.boxBottom != 0) {
        if (!skipQuickReject) {
            // The farthest corner's distance plus the mover's radius bounds the reach. Only the
            // new position is compared, so a fast mover already past the box is dropped here
            // unless skipQuickReject lets its path be tested.
            const double extent = e.boxTop > e.boxBottom ? e.boxTop : e.boxBottom;
            const double reach = std::sqrt(extent * extent + double(e.boxHalfWidth) * e.boxHalfWidth) + radius;
            const double dx = x - e.mapX, dy = y - e.mapY;
            if (dx * dx + dy * dy > reach * reach) return -1;
        }
        return CollideWithBox(radius, x, y, prevX, prevY, e.mapX, e.mapY, e.angle, e.boxHalfWidth, e.boxTop,
                              e.boxBottom);
    }
    // Circles follow yOffset, the box above does not; CollideWithSolidPart keeps the same
    // difference.
    return CollideWithCircles(radius, x, y, prevX, prevY, e.mapX, e.mapY + e.yOffset, e.angle, e.hitRadius,
                              e.hitOffsetX, e.hitOffsetY);
}

// Parts collide in states 2 and 3, enemies in state 2 alone.
int16_t CollideWithSolidPart(int16_t radius, double x, double y, double prevX, double prevY, EnemyPart& p) {
    if ((p.state != 2 && p.state != 3) || p.hitMode == 0) return -1;
    if (p.boxHalfWidth != 0 && p.boxTop != 0 && p.boxBottom != 0)
        return CollideWithBox(radius, x, y, prevX, prevY, p.mapX, p.mapY, p.angle, p.boxHalfWidth, p.boxTop,
                              p.boxBottom);
    return CollideWithCircles(radius, x, y, prevX, prevY, p.mapX, p.mapY + p.yOffset, p.angle, p.hitRadius,
                              p.hitOffsetX, p.hitOffsetY);
}

int16_t CollideWithSolidObjects(double x, double y, double prevX, double prevY, int16_t radius) {
    int16_t outSlot = -1;
    return CollideWithSolidTable(0, radius, 0, -1, outSlot, x, y, prevX, prevY);
}

int16_t HitSolidObjectsWithShot(int16_t flag, int16_t radius, int32_t damage, int16_t shotSlot, int16_t& outSlot,
                                double x, double y, double prevX, double prevY) {
    return CollideWithSolidTable(flag, radius, damage, shotSlot, outSlot, x, y, prevX, prevY);
}

// Walks a ray in 16 pixel steps until it meets an object or terrain, and leaves the last point in
// x, y. The length goes in as the limit and comes out shorter only after a hit. A limit of 16 or
// less gets one full step without a test.
void CastTerrainRay(double& length, double angle, double& x, double& y) {
    const int16_t a = WrapAngleShort(TruncateToInt(angle));
    const double stepX = 16 * cosTable[a], stepY = 16 * sinTable[a];
    double prevX = x, prevY = y;
    double curX = x + stepX, curY = y + stepY;
    double distance = 16;
    if (length <= 16) {
        x = curX;
        y = curY;
        return;
    }
    const double minEdge = -256;
    const double maxX = (mapColumns + 8) * double(CELL_SIZE), maxY = (mapRows + 8) * double(CELL_SIZE);
    for (;;) {
        if (CollideWithSolidObjects(curX, curY, prevX, prevY, 0) >= 0 ||
            CollideWithTiles(0, curX, curY, prevX, prevY) >= 0) {
            length = distance;
            break;
        }
        if (curX < minEdge || curX > maxX || curY < minEdge || curY > maxY) break;
        prevX = curX;
        prevY = curY;
        curX += stepX;
        curY += stepY;
        distance += 16;
        // A point at or past the limit is not tested: length 40 tests 16 and 32, then ends at 48
        // with the length still 40.
        if (distance >= length) break;
    }
    x = curX;
    y = curY;
}

// Finds the y at which a walker, its feet offset below its position, stands on the floor in its
// column. From filled cells it first climbs to an empty one, then looks down. A start off the map
// or no empty cell above returns y; no floor below returns the map's bottom edge.
double FindFloorY(int16_t& angle, double x, double y, double offset) {
    angle = 0;
    const int32_t column = CellOf(x);
    int32_t row = CellOf(y + offset);
    while (IsCellInMap(row, column) && collisionGrid[row][column] != 0) {
        if (--row < 0) return y;
    }
    if (!IsCellInMap(row, column)) return y;
    for (; row < mapRows; ++row) {
        const int16_t code = collisionGrid[row][column];
        if (!IsTerrainCode(code)) continue;
        const TileShape s = GetTileShape(code);
        angle = GetSlopeLineAngle(s.topLeft, s.topRight);
        // Row 10 with code 3, x 8 pixels into the cell and offset 16 give 320 + 0 + 8 - 16 = 312.
        return row * CELL_SIZE + s.topLeft + (x - column * CELL_SIZE) * (s.topRight - s.topLeft) / 32 - offset;
    }
    return mapRows * CELL_SIZE;
}

double FindCeilingY(double x, double y, double offset) {
    const int32_t column = CellOf(x);
    int32_t row = CellOf(y - offset);
    while (IsCellInMap(row, column) && collisionGrid[row][column] != 0) ++row;
    if (!IsCellInMap(row, column)) return y;
    // The search ends at row 1; with nothing found the result is 0, the map's top edge.
    for (; row >= 1; --row) {
        const int16_t code = collisionGrid[row][column];
        if (!IsTerrainCode(code)) continue;
        const TileShape s = GetTileShape(code);
        return row * CELL_SIZE + s.bottomLeft + (x - column * CELL_SIZE) * (s.bottomRight - s.bottomLeft) / 32 + offset;
    }
    return 0;
}

// Corrects a walker's step against the cells. Returns 1 when the surface it walks on holds or
// stops it, -1 when the opposite side of its box is stopped, 0 when free. With ceiling set it
// walks along bottom lines. blockedSide is written only when a wall is met, so the caller has to
// clear it.
int16_t MoveBoxOnTerrain(double& newX, double& newY, uint8_t slopeAware, double& speed, int16_t& surfaceAngle,
                         int16_t& blockedSide, uint8_t ceiling, int16_t boxTop, int16_t boxBottom, double oldX,
                         double oldY) {
    // 1. Horizontal: three probes at the new x.
    if (newX != oldX) {
        // Probe heights relative to the top, middle and bottom of the box; the
        // probe nearest the walking surface stays 16 pixels clear of it.
        const bool highProbe = (!ceiling && slopeAware) || (ceiling && !slopeAware);
        const double probes[3] = {highProbe ? newY - boxTop + 16 : newY - boxTop, newY,
                                  highProbe ? newY + boxBottom : newY + boxBottom - 16};
        const double dx = newX - oldX;
        for (double probeY : probes) {
            if (slopeAware ? IsSideBlocked(dx, newX, probeY) : IsSolidTileAt(newX, probeY)) {
                blockedSide = dx < 0 ? 1 : -1;
                // The whole sideways step is dropped, not cut short at the wall, and the rows
                // below are scanned in the old column.
                newX = oldX;
                break;
            }
        }
    }

    // 2. The rows scanned in the final column.
    int16_t angle = 0;
    int16_t result = 0;
    int32_t firstRow, rowStep, rowCount;
    if (!ceiling) {
        // Moving up, the rows run from two below the head's row to one above it, so a bottom line
        // can stop the head. Otherwise three rows go down from 16 pixels above the feet: newY 100
        // with boxBottom 24 starts at row 3.
        if (slopeAware && newY < oldY) {
            firstRow = CellOf(newY - boxTop + 16) + 2, rowStep = -1, rowCount = 4;
        } else {
            firstRow = CellOf(newY + boxBottom - 16), rowStep = 1, rowCount = 3;
        }
    } else {
        if (slopeAware && newY > oldY) {
            firstRow = CellOf(newY + boxBottom - 16) - 2, rowStep = 1, rowCount = 4;
        } else {
            firstRow = CellOf(newY - boxTop + 16), rowStep = -1, rowCount = 3;
        }
    }
    const int32_t column = CellOf(newX);
    // Level movement counts as downward, or a slope-aware walker on flat ground would lose its
    // floor.
    const bool movingDownOrLevel = oldY <= newY;
    for (int32_t k = 0, row = firstRow; k < rowCount; ++k, row += rowStep) {
        const int16_t code = GetTerrainTile(row, column);
        if (!IsTerrainCode(code)) continue;
        const TileShape s = GetTileShape(code);
        const double cellTop = row * CELL_SIZE, cellLeft = column * CELL_SIZE;
        const double fx = newX - cellLeft, ox = oldX - cellLeft;
        // 3. Standing on the top line (S, W at the old x) or with the head against the bottom line (A, C).
        const double S = cellTop + s.topLeft + fx * (s.topRight - s.topLeft) / 32 - boxBottom;
        const double W = cellTop + s.topLeft + ox * (s.topRight - s.topLeft) / 32 - boxBottom;
        const double A = cellTop + s.bottomLeft + fx * (s.bottomRight - s.bottomLeft) / 32 + boxTop;
        const double C = cellTop + s.bottomLeft + ox * (s.bottomRight - s.bottomLeft) / 32 + boxTop;
        if (!ceiling && !slopeAware) {
            // The first terrain cell decides. With S at 140, newY 150 snaps to 140, 160 is too
            // deep and goes back to oldY, and 120 is still in the air with result 0.
            if (std::fabs(S - newY) < 16) {
                newY = S;
                ApplySlopeSpeedFactor(s.topLeft, s.topRight, speed, angle);
                result = 1;
            } else if (newY > S) {
                newY = oldY;
                result = 1;
            }
            break;
        }
        if (ceiling && !slopeAware) {
            if (std::fabs(A - newY) < 16) {
                newY = A;
                ApplySlopeSpeedFactor(s.bottomLeft, s.bottomRight, speed, angle);
                result = 1;
            } else if (newY < A) {
                newY = oldY;
                result = 1;
            }
            break;
        }
        if (!ceiling) {
            if (movingDownOrLevel) {
                // Lands only if the feet come from above the line, with 5 pixels of slack: W at
                // 138 lets in an oldY of 143 but not 144. A cell that fails leaves the search
                // going.
                if (S <= newY && oldY <= W + 5) {
                    newY = S;
                    ApplySlopeSpeedFactor(s.topLeft, s.topRight, speed, angle);
                    result = 1;
                    break;
                }
            } else if (newY <= A && oldY >= C - 5) {
                newY = A;
                result = -1;
                break;
            }
        } else {
            if (!movingDownOrLevel) {
                if (A >= newY && oldY >= C - 5) {
                    newY = A;
                    ApplySlopeSpeedFactor(s.bottomLeft, s.bottomRight, speed, angle);
                    result = 1;
                    break;
                }
            } else if (S <= newY && oldY <= W + 5) {
                newY = S;
                result = -1;
                break;
            }
        }
    }
    surfaceAngle = WrapAngleShort(angle);
    return result;
}

// Resolves a walker's step against the box objects in table order; returns 1 for a landing, -1 for
// a head contact, 0 for neither. standingOn carries over between calls, while pushSide, squeezed
// and carried start at 0. A later object sees the position as corrected by earlier ones.
int16_t CollideBoxWithSolidObjects(double& newX, uint8_t airborne, int16_t& pushSide, uint8_t& squeezed,
                                   int16_t& standingOn, uint8_t& carried, int16_t walkerTop, int16_t walkerBottom,
                                   double oldX, double oldY, double& newY) {
    pushSide = 0;
    squeezed = 0;
    carried = 0;
    const int count = EntryCount();
    if (count == 0) {
        standingOn = -1;
        return 0;
    }
    const double wt = walkerTop, wb = walkerBottom;
    const double entryNewY = newY;
    bool inAir = airborne != 0;

    // 1. Keep a standing walker on its object's top, if that object is still there.
    double before = oldY;
    if (!inAir && standingOn >= 0) {
        if (const Enemy* under = StillStandingOn(standingOn)) {
            // Feet on the object's present top, and before on its previous one, so step 3 finds a
            // landing again whether the object rose or sank.
            newY = under->mapY - under->boxTop - wb;
            before = under->platformPrevY - under->boxTop - wb;
        } else {
            standingOn = -1;  // freed, no longer solid, or reused elsewhere: let go
        }
    }

    int16_t result = 0;
    bool landed = false;
    for (int k = 0; k < count; ++k) {
        const int16_t entry = solidObjects[k];
        if (entry < 0 || entry >= ENEMY_POOL_SIZE) continue;
        const Enemy& o = enemies[entry];
        if (!IsBoxObject(o)) continue;
        const double prevTop = o.platformPrevY - o.boxTop, prevBottom = o.platformPrevY + o.boxBottom;
        const double prevLeft = o.platformPrevX - o.boxHalfWidth, prevRight = o.platformPrevX + o.boxHalfWidth;
        const double top = o.mapY - o.boxTop, bottom = o.mapY + o.boxBottom;
        const double left = o.mapX - o.boxHalfWidth, right = o.mapX + o.boxHalfWidth;

        // 2. Passed over.
        const bool oldOutside = oldX < prevLeft || oldX > prevRight;
        const bool newOutside = newX < left || newX > right;
        if (oldOutside && newOutside) continue;
        const bool beforeOverlaps = prevTop - wb < before && before < prevBottom + wt;
        // Both ends are included, so feet exactly on the top still count; otherwise a standing
        // walker would be let go.
        const bool newOverlaps = top - wb <= newY && newY <= bottom + wt;
        if (!beforeOverlaps && !newOverlaps) continue;

        // 3. Classify.
        enum { BUMP, LAND, SIDE, NONE } kind;
        if (oldY >= prevBottom + wt && newY <= bottom + wt)
            kind = BUMP;
        else if (before <= prevTop - wb && newY >= top - wb)
            kind = LAND;
        else if (inAir && standingOn >= 0)
            kind = NONE;
        else
            kind = SIDE;
        standingOn = -1;

        if (kind == SIDE) {
            // 4. Pushed aside, only with a real overlap.
            const bool overlap = (prevTop - wb + 1 <= before && before <= prevBottom + wt) ||
                                 (top - wb + 1 <= newY && newY <= bottom + wt);
            // The extra pixel at the top keeps feet resting on an object from being pushed aside
            // by it.
            if (!overlap) continue;
            if (oldX <= prevLeft && newX >= left) {
                // An object moving toward the walker adds its step: left 300 and velX -3 give 297.
                newX = left + (o.velX < 0 ? o.velX : 0);
                // An earlier object in this call pushed the other way, so the walker is caught
                // between two.
                if (pushSide == 1) squeezed = 1;
                pushSide = -1;
            } else if (oldX >= prevRight && newX <= right) {
                newX = right + (o.velX > 0 ? o.velX : 0);
                if (pushSide == -1) squeezed = 1;
                pushSide = 1;
            } else if (newX >= left && newX <= right) {
                // Already between the edges: within 5 pixels of one the walker is slid out to it;
                // deeper in it is squeezed, except while stageFrame is 2 or less.
                if (newX < left + 5)
                    newX = left;
                else if (newX > right - 5)
                    newX = right;
                else if (stageFrame > 2)
                    squeezed = 1;
            }
        } else if (kind == LAND) {
            // 5. Land on its top (an airborne walker moving up only on an object rising as fast).
            const bool lands = before < newY || !inAir || (o.velY < 0 && o.velY <= entryNewY - oldY);
            if (!lands) continue;
            // A push from the side has already settled x, so the object's carry is left out.
            if (pushSide == 0) {
                newX += o.velX;
                if (o.velX != 0 && (newX < left || newX > right)) continue;
                carried = 1;
            }
            newY = top - wb + o.velY;
            // The head is already against another object, so the landing squeezes the walker; step
            // 6 has the same test for the other order.
            if (result == -1) squeezed = 1;
            standingOn = o.slot;
            result = 1;
            landed = true;
            inAir = false;
        } else if (kind == BUMP) {
            // 6. Head against its bottom.
            newY = bottom + wt + (o.velY > 0 ? o.velY : 0);
            if (result == 1) squeezed = 1;
            result = -1;
        }
    }
    // 7.
    if (!landed) standingOn = -1;
    return result;
}
