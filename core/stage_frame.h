// One game frame of a stage, updating and drawing in one pass whose order is
// also the draw order, and the same layers drawn frozen for aim and pause frames.
#pragma once

// One normal frame of the stage (while the clear counter is at most 240).
void UpdateStageFrame();
// The world drawn without updating anything, then the shake borders and HUD.
void DrawFrozenScene();
