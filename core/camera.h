// The camera: the per-frame scroll, the map's scroll commands and loops, the
// enemies spawned as cells enter the view, the checkpoint reached, and the
// background layers' scroll.
#pragma once

#include <cstdint>

// A map position plus the camera gives the work-screen pixel; the view's
// top-left map point is (-cameraX, -cameraY).
extern double cameraX, cameraY;
// trunc(-camera) and the view's right / bottom edges (+768, +384) in map pixels.
extern int32_t scrollDistX, scrollDistY;
extern int32_t scrollDistXPrev, scrollDistYPrev;
extern int16_t scrollDirection;  // 1024 units a turn, always kept wrapped
extern double scrollSpeed;       // pixels per frame

extern int16_t activeLoop;      // -1 none, 0 or 1
extern uint8_t loopReleased[2];  // set by stage code to let a loop end
extern int16_t checkpointIndex;  // 0..8: the checkpoint a restart starts from
extern uint8_t screenLocked;     // a loop jump happened this frame

// Background layers, index 0 the far one, 1 the near one.
extern int16_t backgroundVariant;
extern double parallaxDivisor[2];
extern double bgLayerScrollX[2], bgLayerScrollY[2];
extern int16_t bgLayerColumns[2];  // width in 64-pixel cells
extern uint8_t bgLayerWrapX[2], bgLayerWrapY[2];
extern uint8_t bgLayerShown[2];
extern int16_t bgLayerOffsetX[2], bgLayerOffsetY[2];
extern int32_t bgLayerColumnBase[2];

// The scroll-command memory (last direction command read), the stage-4
// mid-boss's scroll hold and the cells spawned ahead of the view; the stage
// load and the stage reset clear them.
void ResetScrollMemory();

// First in the stage frame: scroll, checkpoint, streaming, stage rules, music hand-over.
void UpdateCamera();
// Reads the command cells of a block of cells (outside the map: none).
// Returns the loop jump in cells through columnJump, rowJump (0, 0 when none).
void ReadScrollCommands(int32_t firstColumn, int32_t lastColumn, int32_t firstRow, int32_t lastRow,
                        int32_t& columnJump, int32_t& rowJump);
// Spawns the enemies placed in a block of cells, except skippedColumn; with
// markedOnly only cells a spawn switch points at. A cell spawned while in the
// row above the view or the column left of it is not spawned again until the
// view has entered it or left it behind.
// The scroll-command memory's reset (stage load, stage reset) forgets those.
void SpawnFromEnemyGrid(int32_t firstColumn, int32_t lastColumn, int32_t firstRow, int32_t lastRow,
                        int32_t skippedColumn, uint8_t markedOnly);
void UpdateParallaxLayers();
void WrapLayerScroll(int layer);
