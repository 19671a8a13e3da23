#pragma once
// A stage of the default data set played headless, as the tests and the
// benchmarks drive it: the library on the headless platform in the working
// directory (a run folder), a new normal game, its stage loaded and started.
//
//   StartHeadlessLibrary();
//   BeginNewNormalGame(1, 1);   // set anything else the game should start with here
//   LoadAndStartStage(&error);
//   RunDrawnStageFrame();  ...
//   StopHeadlessGame();
#include <cstdint>
#include <string>

// The headless platform (never closing) and the library -> false when it did not start.
bool StartHeadlessLibrary();
// The game's set-up block, then a new normal game (no practice) at stage on
// onDifficulty with the stage counters at 0, as the stage loop leaves them
// before it loads a stage.
void BeginNewNormalGame(int16_t stage, int16_t onDifficulty);
// Loads the stage and starts it at its checkpoint -> false with the reason in *error.
bool LoadAndStartStage(std::string* error);
// One normal frame's update and drawing as the frame loop runs it, without the
// sounds and the presentation: the picture stays on the work screen.
void RunDrawnStageFrame();
// Frees the stage's and the map's sheets, writes what the game writes at its
// end and shuts the library down.
void StopHeadlessGame();
