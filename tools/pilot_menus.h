#pragma once
// The way into a game as a player takes it: the whole program started
// headless (logo, title menu, the chosen game, its menus and the shutdown),
// the title's menus walked through with the keys, and the game so far played
// again from its recorded buttons up to the stage the pilot is to fly.
//
//   GameRoute route;                       // NEW GAME on EASY
//   route.difficulty = 0;
//   PilotFlight flight;
//   flight.stage = 2;
//   GameSoFar before = ...;                // stage 1 as flown before
//   flight.startGame = [&](HeadlessFrameHook hook) { return PlayThroughTitle(route, before, hook); };
//   FlyStage(flight);
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/headless.h"

enum class TitleChoice { NEW_GAME, PRACTICE, REPLAY };

struct GameRoute {
  TitleChoice choice = TitleChoice::NEW_GAME;
  int difficulty = 1;  // NEW GAME and PRACTICE
  int stage = 1;       // PRACTICE: the stage chosen on its page
  int replayRow = 0;   // REPLAY: the row of the file on the list
};

// Frames from the program's start until the title menu takes keys (the logo
// and the title's intro are over).
constexpr int TITLE_READY_FRAME = 400;

// The keys of the route through the title's pages, one tap at a time:
// pressed on this frame of the title (counted from TITLE_READY_FRAME).
void PressTitleRoute(const GameRoute& route, int titleFrame);

// The game as recorded up to the stage the pilot flies: the replay elements
// (difficulty, then per stage its skill levels and one button byte per stage
// frame) and, for each stage played, the elements of its stage frames.
struct GameSoFar {
  std::vector<int> replay;
  struct StageSpan {
    int stage = 1;
    int first = 0;  // element of the stage's first frame
    int end = 0;    // one past its last
  };
  std::vector<StageSpan> stages;
};

// What a run of the whole program showed beyond the stage flown.
struct GameWatch {
  // After each stage frame (the replay cursor moved on), before the frame
  // hook's keys are chosen (empty: none).
  std::function<void()> afterStageFrame;
  // Without a stage hook the run goes through the GAME END menu (SAVE REPLAY
  // where it is offered, then EXIT) and ends when the title is up again.
  bool gameEndMenuSeen = false;
  bool titleAgain = false;
  // The first element of each stage's frames in this run (stage 1 at [1]).
  std::vector<int> firstElement;
  // The element one past the last of each stage's frames, as far as it was
  // played (the cursor when its frames ended).
  std::vector<int> endElement;
  int frames = 0;
  std::string stuck;  // "" unless the run was closed for running too long
};

// Runs the program headless with the pixels left alone, in the run folder
// that is the working directory: the title route, the stages of `before`
// played again from their bytes (the skill screens pressed through as the
// pilot presses them), and from the first stage not in `before` on every
// frame handed to stageHook (its frames counted from that stage's first
// frame, skill screen included); without stageHook the run goes on to the
// GAME END menu. -> false when the program did not start.
bool PlayThroughTitle(const GameRoute& route, const GameSoFar& before, HeadlessFrameHook stageHook,
                      GameWatch* watch = nullptr);
