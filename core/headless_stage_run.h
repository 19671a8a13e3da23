#pragma once
// One stage of a new game played headless from the title's hand-over, as the
// scripted stage runs of the tests and the idle-demo recorder drive it: the
// skill screen, the stage loop and the program's shutdown, with a frame hook
// that follows the stage frame by frame. The game itself never calls these.
//
//   HeadlessStageWatch watch;            // what the frame hook follows
//   void Hook(int frame) {
//     if (FollowHeadlessStage(watch, frame, AfterStageFrame)) return;
//     ...                                // screens around the stage
//     PressThroughSkillScreen(watch, frame);
//   }
//   PlayHeadlessStage(start, Hook);
#include <climits>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/game_state.h"
#include "platform/headless.h"

struct HeadlessStageStart {
  int16_t stage = 1;
  int16_t difficulty = 1;
  // A recording played back in playbackMode (GAME_MODE_REPLAY or
  // GAME_MODE_DEMO); nullptr: a new normal game, recorded as it is played.
  const std::vector<int>* playback = nullptr;
  int16_t playbackMode = GAME_MODE_REPLAY;
  bool pixels = true;           // false: the run is judged by the game's state alone
  bool window = false;          // true: in a real window (the hook is still called), as a player sees it
  bool shutdownWrites = false;  // the option and record files written at the end
  std::function<void()> afterOptions;  // after the option files are read, before the library starts
  // After the new game's set-up, before the stage loop.
  std::function<void()> beforeStage;
};

// Plays the stage from the title's hand-over (the points a practice start
// grants for it) to the program's shutdown, hook called at every frame; the
// hook and the scripted keys are cleared afterwards. -> false when the
// library did not start.
bool PlayHeadlessStage(const HeadlessStageStart& start, HeadlessFrameHook hook);

// What the frame hook follows of such a run.
struct HeadlessStageWatch {
  int16_t stage = 1;
  bool recording = true;
  int frameLimit = INT_MAX;      // frames (the screens included) before the run is closed
  int maxStageFrames = INT_MAX;  // stage frames before the run is closed
  int stageFrames = 0;           // stage frames seen (one replay element each)
  int lastCursor = -1;
  bool started = false;   // the stage's frames have begun
  bool closing = false;
  bool timedOut = false;  // a limit ran out first
};

// Closes the headless window after this frame (once).
void CloseHeadlessStage(HeadlessStageWatch& watch);

// The frame hook's common part: the recording's keys cleared for the next
// frame, the run closed when a limit ran out, and in the stage's frames (not
// paused, not leaving) afterStageFrame called once after each stage frame,
// that is whenever the replay cursor moved on. -> true when the hook has
// nothing more to do on this frame.
bool FollowHeadlessStage(HeadlessStageWatch& watch, int frame, void (*afterStageFrame)());

// The skill screen before the stage, while recording: the shot key every few
// frames buys levels and leaves the screen.
void PressThroughSkillScreen(const HeadlessStageWatch& watch, int frame);
