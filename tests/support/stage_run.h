#pragma once
// One stage of a new game played headless with a scripted pilot, as a
// player would meet it: the skill screen, the stage from its first
// checkpoint, the boss fight, the clear and the result sequence. The run
// records its input as a normal game does; its replay is then played back
// through the game's own playback and the game state compared on every
// stage frame.
//
//   StageRunScript script;
//   script.stage = 3;
//   script.difficulty = 3;          // HARD
//   script.pilot = [] { FlyTowardNearestEnemy(); };
//   StageRunResult r = RunScriptedStage(script);
//   EXPECT_TRUE(r.resultReached);
//   EXPECT_GT(r.tally.enemiesMet[27], 0);
//   EXPECT_EQ(r.mismatch, "");
//
// The run happens in a scratch copy of the run folder named after the test
// that calls it; the working directory is restored afterwards.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

// What came into play, by kind number (enemies 0..34, parts and bullets
// their own kinds), counted over the recording.
struct StageRunTally {
  std::map<int, int> enemiesMet;        // records that were in state 2 at least once
  // Records destroyed by the player: they left play for their death with
  // no hit points left (a record made to end with its parent, or wiped by
  // the clear, keeps its own) or, a record with a time limit, while its
  // time still ran (a time-out ends a boss with none left).
  std::map<int, int> enemiesDestroyed;
  // Of those, the boss and mid-boss records (a record with a time limit).
  std::map<int, int> bossesDestroyed;
  std::map<int, int> partsMet;          // parts seen in state 2 or 3
  std::map<int, int> partsDestroyed;    // parts that went from state 2 to 3
  std::map<int, int> bulletsMet;        // bullets seen in play
  // "enemy 27: 3 met, 2 destroyed; ..." for a failure message.
  std::string Describe() const;
};

struct StageRunScript {
  int stage = 1;       // 1..8
  int difficulty = 1;  // 0 EASY .. 4 ULTRA
  // Sets the keys for the next frame (SetHeadlessKeyState) after every stage
  // frame of the recording; the keys are cleared before each call. Empty:
  // FlyTowardNearestEnemy with the shot held.
  std::function<void()> pilot;
  // Test-side help after every stage frame, in the recording and in the
  // playback alike (so both compute the same). Empty: AssistStageFrame, the
  // ship kept from dying and a running scroll hurried.
  std::function<void()> assist;
  // Watches the recording after every stage frame (after the assist).
  std::function<void()> observe;
  // Sets what the game carries into the stage (goodEnding, say), after the
  // new game's set-up and before the stage loop, in the recording and the
  // playback alike.
  std::function<void()> beforeStage;
  int maxStageFrames = 30000;  // a run that never ends fails instead of hanging
  bool playBack = true;        // play the recording back and compare
  // The pilot pauses on the way: a pause frame counts the sound cool-downs
  // down, which a playback (holding no pause frames) cannot repeat, so the
  // sounds asked are left out of the comparison (replay_check.h).
  bool pausesOnTheWay = false;
};

struct StageRunResult {
  std::string error;         // the run could not be made (no run folder, no window)
  bool cleared = false;      // the stage's boss group was finished (stageCleared)
  bool resultReached = false;  // the result sequence ended and the game went on
  bool timedOut = false;     // maxStageFrames ran out first
  int stageFrames = 0;       // stage frames recorded (input bytes)
  int32_t score = 0;
  int16_t bossBeatenInTime = 0;     // 3: the bosses were beaten in time
  int16_t upgradePointsEarned = 0;  // what the next skill screen grants
  int16_t resultRank = 0;
  int16_t goodEnding = 0;
  StageRunTally tally;
  // Playback: frames compared and the first difference ("" when none):
  // the playback's verdict (replay_check.h), then whether the recording
  // computed the game committed for this run (below).
  int comparedFrames = 0;
  std::string mismatch;
};

// Every run's recording is held to the game committed for it in
// tests/data/stage_runs/<test>_s<stage>d<difficulty>.txt: its stage frames,
// score and the digest of its frames' values (state_hash.h), so that a change
// to what a stage computes fails the runs that meet it. When the change is
// meant, run the tests again with FLIT_RECORD_STAGE_RUNS=1 in the
// environment: each run then writes its file instead of comparing.

StageRunResult RunScriptedStage(const StageRunScript& script);

// A pilot for any stage: lines up with the nearest hittable enemy record or
// part ahead of the ship and keeps a distance to it, sweeps up and down while
// there is none, and holds the shot.
void FlyTowardNearestEnemy();

// Holds the direction keys that bring a point on the view (the ship, or the
// flit cursor while aiming) at (x, y) to within slackX and slackY of a goal.
void HoldKeysToward(double x, double y, double goalX, double goalY, double slackX, double slackY);
