#include "core/camera.h"

#include <algorithm>
#include <cmath>

#include "core/game_math.h"
#include "core/game_state.h"
#include "core/hud.h"
#include "core/map.h"
#include "core/sound.h"
#include "core/spawn.h"
#include "core/terrain.h"

double cameraX = 0, cameraY = 0;
int32_t scrollDistX = 0, scrollDistY = 0;
int32_t scrollDistXPrev = 0, scrollDistYPrev = 0;
int16_t scrollDirection = 0;
double scrollSpeed = 0;
int16_t activeLoop = -1;
uint8_t loopReleased[2] = {0, 0};
int16_t checkpointIndex = 0;
uint8_t screenLocked = 0;

int16_t backgroundVariant = 0;
double parallaxDivisor[2] = {8.0, 2.0};
double bgLayerScrollX[2] = {0, 0}, bgLayerScrollY[2] = {0, 0};
int16_t bgLayerColumns[2] = {12, 12};
uint8_t bgLayerWrapX[2] = {1, 1}, bgLayerWrapY[2] = {1, 1};
uint8_t bgLayerShown[2] = {1, 1};
int16_t bgLayerOffsetX[2] = {0, 0}, bgLayerOffsetY[2] = {0, 0};
int32_t bgLayerColumnBase[2] = {0, 0};

namespace {

constexpr int VIEW_COLUMNS = 24;  // 768 / 32
constexpr int VIEW_ROWS = 12;     // 384 / 32
constexpr int LAST_CHECKPOINT = CHECKPOINT_COUNT - 1;
constexpr int STAGE5_WIDE_COLUMNS = 24;

// Enemies spawned ahead of the view. Each streaming pass spawns one cell
// beyond the view along its edge as well: a column pass the row above the
// view, a row pass the column left of it. Those two lines are where the view
// enters next when it scrolls up or left, and that entry's pass spawns the
// same cells again. A cell spawned while on one of them is marked; a marked
// cell is passed over (its enemy is already out there) until the view has
// entered it or left it behind, when the mark goes. A loop jump and every
// stage start or restart clear all marks.
uint8_t spawnedAhead[MAP_GRID_ROWS][MAP_GRID_COLUMNS];
// Bounds of the marked cells (empty when first > last).
int32_t aheadFirstColumn = 0, aheadLastColumn = -1, aheadFirstRow = 0, aheadLastRow = -1;

// The view's left column and top row, as the streaming counts them.
struct ViewCell {
    int32_t column, row;
};
ViewCell CurrentViewCell() {
    const int32_t column = TruncateToInt(-cameraX / CELL_SIZE);
    return {column < 0 ? 0 : column, TruncateToInt(-cameraY / CELL_SIZE)};
}

// The row above the view and the column left of it, each as far as the
// streaming passes reach (one cell beyond the view's other edges).
bool IsAheadOfView(const ViewCell& view, int32_t row, int32_t column) {
    const bool rowAbove = row == view.row - 1 && column >= view.column - 1 && column <= view.column + VIEW_COLUMNS;
    const bool columnLeft = column == view.column - 1 && row >= view.row - 1 && row <= view.row + VIEW_ROWS;
    return rowAbove || columnLeft;
}

void MarkSpawnedAhead(int32_t row, int32_t column) {
    spawnedAhead[row][column] = 1;
    if (aheadFirstColumn > aheadLastColumn) {
        aheadFirstColumn = aheadLastColumn = column;
        aheadFirstRow = aheadLastRow = row;
        return;
    }
    aheadFirstColumn = std::min(aheadFirstColumn, column);
    aheadLastColumn = std::max(aheadLastColumn, column);
    aheadFirstRow = std::min(aheadFirstRow, row);
    aheadLastRow = std::max(aheadLastRow, row);
}

// Drops the marks of cells no longer ahead of the view (keep returns false).
template <typename Keep>
void DropSpawnedAhead(Keep keep) {
    const int32_t firstColumn = aheadFirstColumn, lastColumn = aheadLastColumn;
    const int32_t firstRow = aheadFirstRow, lastRow = aheadLastRow;
    aheadFirstColumn = 0, aheadLastColumn = -1, aheadFirstRow = 0, aheadLastRow = -1;
    for (int32_t r = firstRow; r <= lastRow; ++r) {
        for (int32_t c = firstColumn; c <= lastColumn; ++c) {
            if (!spawnedAhead[r][c]) continue;
            spawnedAhead[r][c] = 0;
            if (keep(r, c)) MarkSpawnedAhead(r, c);
        }
    }
}

void ClearSpawnedAhead() {
    DropSpawnedAhead([](int32_t, int32_t) { return false; });
}

double ColPoint(int p) { return boundPointCol[p] * double(CELL_SIZE); }
double RowPoint(int p) { return boundPointRow[p] * double(CELL_SIZE); }

void SetPair(int16_t (&pair)[2], int16_t a, int16_t b) {
    pair[0] = a;
    pair[1] = b;
}

// The next checkpoint is stepped onto when the view's top-left cell comes
// within one cell of it; a missing one (-1) never is.
void AdvanceCheckpoint(int32_t c0, int32_t r0) {
    if (checkpointIndex < 0 || checkpointIndex >= LAST_CHECKPOINT) return;
    const int next = checkpointIndex + 1;
    if (checkpointX[next] < 0 || checkpointY[next] < 0) return;
    const int32_t col = TruncateToInt(checkpointX[next]) / CELL_SIZE;
    const int32_t row = TruncateToInt(checkpointY[next]) / CELL_SIZE;
    if (std::abs(c0 - col) <= 1 && std::abs(r0 - row) <= 1) checkpointIndex = static_cast<int16_t>(next);
}

// Both layers' scroll taken from the camera again.
void ResyncLayersToCamera() {
    for (int k = 0; k < 2; ++k) {
        bgLayerScrollX[k] = cameraX / parallaxDivisor[k];
        bgLayerScrollY[k] = cameraY / parallaxDivisor[k];
        WrapLayerScroll(k);
    }
}

// Each stage's background rules for this frame.
void ApplyStageBackgroundRules() {
    SetPair(bgLayerOffsetX, 0, 0);
    SetPair(bgLayerOffsetY, 0, 0);
    for (int k = 0; k < 2; ++k) {
        bgLayerShown[k] = 1;
        bgLayerWrapX[k] = bgMapWrapX;
        bgLayerWrapY[k] = bgMapWrapY;
    }
    const double leftX = -cameraX, rightX = leftX + 768;
    const double topY = -cameraY, bottomY = topY + 384;

    switch (stageNumber) {
    case 1:
        backgroundVariant = leftX >= ColPoint(0) ? 1 : 0;
        SetPair(bgLayerOffsetY, 10, 16);
        frontTilesBeforeTopBand = 1;
        break;
    case 2:
        if (topY >= RowPoint(0)) {
            backgroundVariant = 1;
            SetPair(bgLayerOffsetY, 130, 464);
        } else {
            backgroundVariant = 0;
        }
        // The boss asks for its own scroll while the scroll runs horizontally.
        // The second mid-boss sets stageLink alone (stageLinkB stays -1): no
        // scroll is asked for then, and -1 would be no direction at all.
        if ((scrollDirection == 0 || scrollDirection == 512) && stageLink >= 0 && stageLinkB >= 0) {
            scrollDirection = WrapAngleShort(stageLinkB);
            scrollSpeed = bossGroupGone == bossGroupSize ? StepToward(scrollSpeed, 0.05, 1.0) : stageLinkValue;
        }
        break;
    case 3:
        if (rightX >= ColPoint(0) && topY <= RowPoint(0)) {
            backgroundVariant = 1;
            SetPair(bgLayerOffsetX, 416, 112);
        } else {
            backgroundVariant = 0;
            SetPair(bgLayerOffsetY, 76, -640);
        }
        break;
    case 4:
        parallaxDivisor[0] = 8.0;
        parallaxDivisor[1] = 2.0;
        if (bottomY <= RowPoint(1)) {
            backgroundVariant = 2;
            SetPair(bgLayerOffsetY, 0, 17);
        } else if (bottomY <= RowPoint(0)) {
            backgroundVariant = 1;
            parallaxDivisor[1] = 1.25;
            bgLayerShown[0] = 0;
        } else {
            backgroundVariant = 0;
            SetPair(bgLayerOffsetX, 340, -176);
        }
        if (checkpointIndex >= 2) activeLoop = 1;
        break;
    case 5: {
        parallaxDivisor[0] = 8.0;
        parallaxDivisor[1] = 2.0;
        const int16_t rememberedColumns = stageFrame == 1 ? 12 : bgLayerColumns[1];
        bgLayerColumns[1] = 12;
        frontTilesBeforeTopBand = 1;
        if (leftX >= ColPoint(0)) {
            backgroundVariant = 1;
            if (leftX >= ColPoint(1)) {
                bgLayerColumns[1] = STAGE5_WIDE_COLUMNS;
                bgLayerWrapX[1] = 0;
                if (rememberedColumns != STAGE5_WIDE_COLUMNS) {
                    ResyncLayersToCamera();
                    bgLayerScrollX[1] = 0;
                }
            }
            parallaxDivisor[0] = 3.0;
            parallaxDivisor[1] = 1.25;
            bgLayerShown[0] = bgLayerWrapX[1] == 0 ? 1 : 0;
            bgLayerOffsetX[1] = bgLayerWrapX[1] == 1 ? -256 : 0;
            SetPair(bgLayerOffsetY, 10, 25);
        } else {
            backgroundVariant = 0;
            SetPair(bgLayerOffsetY, 0, 17);
        }
        if (bgLayerColumnBase[1] > 12) {
            bgLayerColumnBase[1] = 12;
            bgLayerScrollX[1] = 0;
        }
        break;
    }
    case 6:
        bgLayerShown[1] = 0;
        if (leftX >= ColPoint(1)) {
            backgroundVariant = 2;
            bgLayerShown[1] = 1;
        } else if (leftX >= ColPoint(0)) {
            backgroundVariant = 1;
            bgLayerShown[1] = 1;
        } else {
            backgroundVariant = 0;
            SetPair(bgLayerOffsetY, 21, 0);
        }
        break;
    case 7:
        if (scrollDirection == 0) {
            backgroundVariant = 1;
            SetPair(bgLayerOffsetY, 10, 21);
        } else {
            backgroundVariant = 0;
            bgLayerOffsetX[1] = 32;
            SetPair(bgLayerOffsetY, 0, -628);
        }
        break;
    case 8:
        parallaxDivisor[0] = 8.0;
        SetPair(bgLayerOffsetY, 4, 16);
        parallaxDivisor[1] = backgroundVariant == 1 ? 4.0 : 2.0;
        break;
    default:
        break;
    }
}

// Keeps a period-wrapped scroll within [-period, 0].
void WrapScroll(double& scroll, double period) {
    if (!(period > 0)) return;
    if (!std::isfinite(scroll)) {
        scroll = 0;
        return;
    }
    while (scroll < -period) scroll += period;
    while (scroll > 0) scroll -= period;
}

}  // namespace

void ResetScrollMemory() {
    activeLoop = -1;
    loopReleased[0] = loopReleased[1] = 0;
    ClearSpawnedAhead();
}

void UpdateCamera() {
    // 1. Last frame's cells.
    const int32_t oldLeft = scrollDistX / CELL_SIZE, oldTop = scrollDistY / CELL_SIZE;
    const int32_t oldRight = scrollDistXPrev / CELL_SIZE, oldBottom = scrollDistYPrev / CELL_SIZE;

    // 2. Scroll.
    scrollDirection = WrapAngleShort(scrollDirection);
    const double cosD = cosTable[scrollDirection], sinD = sinTable[scrollDirection];
    const double vx = cosD * scrollSpeed, vy = sinD * scrollSpeed;
    cameraX -= vx;
    cameraY -= vy;
    scrollDistX = TruncateToInt(-cameraX);
    scrollDistY = TruncateToInt(-cameraY);
    scrollDistXPrev = scrollDistX + 768;
    scrollDistYPrev = scrollDistY + 384;
    bossGaugeShown = 0;  // boss code shows it again every frame
    bossGaugeValue = 0;

    // 3. Background layers.
    for (int k = 0; k < 2; ++k) {
        bgLayerScrollX[k] -= vx / parallaxDivisor[k];
        bgLayerScrollY[k] -= vy / parallaxDivisor[k];
        WrapLayerScroll(k);
    }

    // 4. View cells.
    int32_t c0 = TruncateToInt(-cameraX / CELL_SIZE);
    int32_t right = c0 + VIEW_COLUMNS - 1;
    int32_t r0 = TruncateToInt(-cameraY / CELL_SIZE);
    int32_t bottom = r0 + VIEW_ROWS - 1;
    if (c0 < 0) c0 = 0;
    screenLocked = 0;

    // 5. The checkpoint reached.
    AdvanceCheckpoint(c0, r0);

    // 6. Horizontal streaming: commands at the entering edge, enemies just beyond it.
    int32_t columnJump = 0, rowJump = 0;
    int32_t skippedColumn = -1;
    if (cosD > 0 && scrollDistX / CELL_SIZE >= c0 && c0 > oldLeft) {
        ReadScrollCommands(c0, c0, r0 - 1, bottom + 1, columnJump, rowJump);
        c0 -= columnJump, right -= columnJump, r0 -= rowJump, bottom -= rowJump;
        SpawnFromEnemyGrid(right + 1, right + 1, r0 - 1, bottom + 1, -1, 0);
        skippedColumn = right + 1;
    } else if (cosD < 0 && scrollDistXPrev / CELL_SIZE <= c0 + VIEW_COLUMNS && c0 + VIEW_COLUMNS < oldRight) {
        ReadScrollCommands(right + 1, right + 1, r0 - 1, bottom + 1, columnJump, rowJump);
        c0 -= columnJump, right -= columnJump, r0 -= rowJump, bottom -= rowJump;
        SpawnFromEnemyGrid(c0, c0, r0 - 1, bottom + 1, -1, 0);
        skippedColumn = c0;
    }

    // 7. Vertical streaming; a corner cell spawned by step 6 is skipped.
    if (sinD > 0 && scrollDistY / CELL_SIZE >= r0 && r0 > oldTop) {
        ReadScrollCommands(c0 - 1, right + 1, r0, r0, columnJump, rowJump);
        const int32_t row = bottom + 1 - rowJump;
        SpawnFromEnemyGrid(c0 - 1 - columnJump, right + 1 - columnJump, row, row, skippedColumn, 0);
    } else if (sinD < 0 && scrollDistYPrev / CELL_SIZE <= r0 + VIEW_ROWS && r0 + VIEW_ROWS < oldBottom) {
        ReadScrollCommands(c0 - 1, right + 1, bottom + 1, bottom + 1, columnJump, rowJump);
        const int32_t row = r0 - rowJump;
        SpawnFromEnemyGrid(c0 - 1 - columnJump, right + 1 - columnJump, row, row, skippedColumn, 0);
    }
    const ViewCell view = CurrentViewCell();
    DropSpawnedAhead([&view](int32_t r, int32_t c) { return IsAheadOfView(view, r, c); });

    // 8. Stage rules.
    const int16_t variantBefore = backgroundVariant;
    ApplyStageBackgroundRules();

    // 9. A playing stage's theme starts on its second frame if nothing plays.
    if (stageFrame == 2 && musicTrack == -1 && stageNumber >= 1 && stageNumber <= PLAYING_STAGE_COUNT)
        PlayMusicTrack(0);

    // 10. A new background variant shows its own cells of the layers.
    if (backgroundVariant != variantBefore) UpdateParallaxLayers();

    // 11. A track's intro hands over to the track.
    ContinueMusicAfterIntro();
}

void ReadScrollCommands(int32_t firstColumn, int32_t lastColumn, int32_t firstRow, int32_t lastRow,
                        int32_t& columnJump, int32_t& rowJump) {
    columnJump = 0;
    rowJump = 0;
    bool speedRead = false, directionRead = false;
    const int16_t directionBefore = scrollDirection;
    int32_t alignX = 0, alignY = 0;
    const auto align = [](int32_t dist) {
        const double cells = dist / double(CELL_SIZE);
        const int32_t whole = static_cast<int32_t>(cells);
        return cells - whole > 0.5 ? whole + 1 : whole;
    };

    for (int32_t c = firstColumn; c <= lastColumn; ++c) {
        for (int32_t r = firstRow; r <= lastRow; ++r) {
            // With both commands read, only the first row of each further column is looked at.
            const bool bothRead = speedRead && directionRead;
            if (bothRead && r != firstRow) break;
            if (!IsCellInMap(r, c)) continue;
            const int16_t code = attributeGrid[r][c];
            if (code >= 16 && code <= 31) {
                scrollSpeed = (code - 16) * 0.5;
                speedRead = true;
            } else if (code >= 0 && code <= 15) {
                scrollDirection = SnapToSlopeAngle(code * 64);
                directionRead = true;
                alignX = align(scrollDistX);
                alignY = align(scrollDistY);
            }
            // The cell that completes the pair skips the loop tests as well.
            if (speedRead && directionRead) continue;

            // Loops: entering loop 0, jumping back from an active loop's end,
            // and handing over to loop 1 once loop 0 is released.
            if (activeLoop == -1 && loopStartCol[0] >= 0 && c == loopStartCol[0] && r == loopStartRow[0]) {
                activeLoop = 0;
            } else if (activeLoop == 0 || activeLoop == 1) {
                const int z = activeLoop;
                if (!loopReleased[z] && loopEndCol[z] >= 0 && c == loopEndCol[z] && r == loopEndRow[z]) {
                    columnJump = loopEndCol[z] - loopStartCol[z];
                    rowJump = loopEndRow[z] - loopStartRow[z];
                    cameraX += CELL_SIZE * columnJump;
                    cameraY += CELL_SIZE * rowJump;
                    screenLocked = 1;
                    ClearSpawnedAhead();  // the view streams afresh from where it lands
                } else if (z == 0 && loopReleased[0] && loopStartCol[1] >= 0 && loopEndCol[1] >= 0 &&
                           (c == loopStartCol[1] || c == loopEndCol[1] || r == loopStartRow[1] ||
                            r == loopEndRow[1])) {
                    activeLoop = 1;
                }
            }
        }
    }

    // A turn (not a reversal) snaps the camera to whole cells.
    if (scrollDirection != directionBefore && std::abs(SubtractAnglesShort(scrollDirection, directionBefore)) != 512) {
        scrollDistX = alignX * CELL_SIZE;
        scrollDistXPrev = alignX * CELL_SIZE + 768;
        cameraX = -alignX * CELL_SIZE;
        scrollDistY = alignY * CELL_SIZE;
        scrollDistYPrev = alignY * CELL_SIZE + 384;
        cameraY = -alignY * CELL_SIZE;
    }
}

void SpawnFromEnemyGrid(int32_t firstColumn, int32_t lastColumn, int32_t firstRow, int32_t lastRow,
                        int32_t skippedColumn, uint8_t markedOnly) {
    const ViewCell view = CurrentViewCell();
    for (int32_t c = firstColumn; c <= lastColumn; ++c) {
        if (c == skippedColumn) continue;
        for (int32_t r = firstRow; r <= lastRow; ++r) {
            if (!IsCellInMap(r, c)) continue;
            if (markedOnly && markerGrid[r][c] == 0) continue;
            const int32_t code = enemyGrid[r][c];
            if (code < 0 || spawnedAhead[r][c]) continue;
            const int16_t param = spawnParamGrid[r][c];
            const int16_t subtype = (param < 0 || param > 15) ? 0 : param;
            const int16_t attribute = attributeGrid[r][c];
            const int32_t direction = (attribute >= 48 && attribute <= 63) ? SnapToSlopeAngle((attribute - 48) * 64)
                                                                           : WrapAngleShort(scrollDirection + 512);
            const Enemy* spawned =
                SpawnEnemy(0, code, direction, nullptr, c, r, subtype, c * CELL_SIZE + 16, r * CELL_SIZE + 16);
            // One that found no room in its pool is tried again as the view enters its cell.
            if (spawned && IsAheadOfView(view, r, c)) MarkSpawnedAhead(r, c);
        }
    }
}

void UpdateParallaxLayers() {
    ResyncLayersToCamera();
    for (int k = 0; k < 2; ++k) bgLayerColumnBase[k] = bgLayerColumns[k] * backgroundVariant;
}

void WrapLayerScroll(int layer) {
    if (layer < 0 || layer > 1) return;
    if (bgLayerWrapX[layer] == 1) WrapScroll(bgLayerScrollX[layer], 64.0 * bgLayerColumns[layer]);
    if (bgLayerWrapY[layer] == 1) WrapScroll(bgLayerScrollY[layer], 64.0 * bgRows);
}
