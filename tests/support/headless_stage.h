#pragma once
// The game played headless, as the tests and the benchmarks drive it, in the
// working directory (a run folder): the whole program with a script, or one
// stage of a new normal game frame by frame:
//
//   StartHeadlessLibrary();
//   BeginNewNormalGame(1, 1);   // set anything else the game should start with here
//   LoadAndStartStage(&error);
//   RunDrawnStageFrame();  ...
//   StopHeadlessGame();
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/headless.h"

// The whole program (GameMain) on the headless platform, hook called at every
// frame to set the next frame's input; afterwards the hook and the scripted
// keys are cleared. -> GameMain's result; GetHeadlessFrameCount() still
// tells how many frames ran. pixels false: the game draws nothing (a run
// judged by the game's state alone).
int RunGameHeadless(HeadlessFrameHook hook, bool pixels = true);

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
// The same frame's update alone, as the undrawn fast-forward frames run it:
// nothing is drawn and the work screen is not cleared.
void RunUndrawnStageFrame();

// A stage of a new normal game started headless in a scratch copy of the run
// folder runDir (so that what the game writes at its end never touches the
// built one), as the benchmarks measure it; its end stops the game, puts the
// working directory back and removes the copy.
class StageInRunFolder {
 public:
  StageInRunFolder(const char* runDir, int16_t stage, int16_t onDifficulty);
  ~StageInRunFolder();
  StageInRunFolder(const StageInRunFolder&) = delete;
  StageInRunFolder& operator=(const StageInRunFolder&) = delete;
  bool started() const { return started_; }
  const std::string& error() const { return error_; }

 private:
  std::filesystem::path previous_, scratch_;
  bool libraryStarted_ = false;
  bool started_ = false;
  std::string error_;
};

// Frees the stage's and the map's sheets, writes what the game writes at its
// end and shuts the library down.
void StopHeadlessGame();
