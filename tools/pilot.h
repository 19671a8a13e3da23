#pragma once
// A scripted pilot that flies one stage of a new game through the real game,
// headless in the run folder that is the working directory, with nothing
// changed on the game's side: it only presses keys, as a player would, and
// the game records them as it records any game. When the ship dies (or a
// boss leaves at its time limit) the pilot goes back to an earlier point of
// its own run, replaying the bytes it kept up to there, and tries another
// way; a death it cannot get past is kept and costs a life as usual.
//
//   PilotFlight flight;
//   flight.stage = 3;
//   flight.difficulty = 1;             // NORMAL
//   PilotResult r = FlyStage(flight);  // r.replay: the recording
//   PlayBackStage(flight, r.replay, [] { /* after every stage frame */ });
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "platform/headless.h"

// What the game showed of one run of the stage (a try, or a playback).
struct PilotTally {
  int stageFrames = 0;     // stage frames run (one replay element each)
  int livesLost = 0;       // deaths
  int bossFights = 0;      // times the boss gauge came up after being down a while
  int bossesDestroyed = 0; // boss death bursts (mid-bosses and bosses)
  int fightsMet = 0;       // bosses and mid-bosses (enemies with a fight's time limit) that came
  int fightsBeaten = 0;    // and of them those destroyed before their time limit ran out
  bool cleared = false;        // the stage's boss group was finished
  bool resultReached = false;  // the result sequence ended and the game went on
  bool gameOver = false;
  bool timedOut = false;       // the frame limits ran out first
  int32_t score = 0;           // when the run ended
  int16_t resultRank = 0;
  int16_t upgradePointsEarned = 0;
  int16_t bossBeatenInTime = 0;  // 3: the bosses were beaten in time
};

struct PilotFlight {
  int stage = 1;        // 1..7
  int difficulty = 1;   // 0 EASY .. 4 ULTRA
  // > 0: the recording ends after this many stage frames; 0: it goes on
  // through the stage's result screen.
  int stopAtStageFrames = 0;
  // false: no death is kept (a run that cannot get past one fails).
  bool keepDeaths = true;
  int maxTries = 600;
  int maxStageFrames = 40000;
  double maxSeconds = 0;  // > 0: no new try starts after this long
  int16_t playbackMode = GAME_MODE_REPLAY;
  // Before the library starts (after the option files are read), in every
  // try and in the playback.
  std::function<void()> afterOptions;
  // Called as each try starts, and after each of its stage frames.
  std::function<void()> onTry, observe;
  // Prints a line on each rollback.
  bool verbose = false;
  // How each try (and the playback) starts the game and runs it to its end
  // with the pilot's frame hook; empty: a new game on the stage from the
  // title's hand-over. The hook's frames count from the flight's start.
  std::function<bool(HeadlessFrameHook hook)> startGame;
  // Changes the buttons the pilot picked for the next stage frame (bits
  // REPLAY_*); empty: none.
  std::function<int(int bits)> adjustButtons;
  // true: a boss group left at its time limit is kept from the first try.
  bool keepTimeOver = false;
  // The buttons of the first stage frames, which every try presses before
  // the pilot takes over (an older recording's, up to where a change to
  // play parts it from the game as it is now).
  std::vector<uint8_t> startBytes;
  // >= 0: while a part of this kind can be hurt, the pilot aims at it and at
  // nothing else (a fight that must end sooner than its time limit says).
  int focusPartKind = -1;
  // Called after each stage frame of a try; true: the boss fight is lost
  // this way although its time still runs (again from before the boss group
  // came in, never kept). Empty: none.
  std::function<bool()> fightLost;
  // true: the game is run up to the stage's first frame once, and each try
  // goes on from there in a process of its own (fork), so that a long game
  // so far is not played again for every try; the way found is then played
  // once more as a whole. For startGame runs whose replay before the stage
  // is long.
  bool tryInForks = false;
};

struct PilotResult {
  std::string error;          // "" when the recording was made
  std::vector<int> replay;    // replayBuffer as the kept run left it
  PilotTally tally;           // the kept run's
  int tries = 0;              // runs made (each after the first starts from an earlier point)
  int deathsKept = 0;         // deaths the pilot could not get past
};

// Presses through the skill screen before a stage as the pilot buys: the
// points go to the shot's power first, then to the slash, the flit's
// recovery and the rest, a press every few frames. One buyer a screen (its
// cursor starts on the first row); Press is called on each of its frames.
// With upTo set (one level per skill), it buys those levels instead.
struct SkillBuyer {
  int cursor = 0;
  std::vector<int> upTo;
  void Press(int frame);
};

// Flies the stage until a run reaches its end (the result screen, or
// stopAtStageFrames) with only the deaths it had to keep.
PilotResult FlyStage(const PilotFlight& flight);

// Plays a recording of the stage back through the game's own playback,
// drawing nothing; afterStageFrame (may be empty) is called after every
// stage frame. -> what the playback showed.
PilotTally PlayBackStage(const PilotFlight& flight, const std::vector<int>& replay,
                         const std::function<void()>& afterStageFrame);

// The game's replay file bytes of a recording (the low byte of each element).
std::string ReplayFileBytes(const std::vector<int>& replay);

// Holds the keys of a replay byte's buttons (REPLAY_* bits) for the next frame.
void PressReplayButtons(int bits);
