#include "support/stage_run.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include <gtest/gtest.h>

#include "core/game_flow.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/graphics.h"
#include "core/headless_stage_run.h"
#include "core/input.h"
#include "core/player.h"
#include "core/present.h"
#include "core/records.h"
#include "core/services.h"
#include "core/sound.h"
#include "platform/platform.h"
#include "support/replay_check.h"
#include "support/run_folder.h"
#include "support/stage_assist.h"

namespace fs = std::filesystem;

namespace {

constexpr int FRAME_LIMIT_MARGIN = 6000;  // frames of screens around the stage

// What the tally last saw of one pool slot.
struct SlotWatch {
  int32_t kind = -1;
  int16_t state = 0;
  bool met = false;
  bool timed = false;  // the record has a time limit (a boss or mid-boss)
};

// The run in progress; the platform's frame hook is a plain function.
struct Run {
  const StageRunScript* script = nullptr;
  HeadlessStageWatch watch;
  ReplayStateCheck state;
  StageRunResult result;
  SlotWatch enemySlots[ENEMY_POOL_SIZE];
  SlotWatch partSlots[ENEMY_PART_POOL_SIZE];
  int32_t bulletKinds[ENEMY_BULLET_POOL_SIZE];
};

Run* current = nullptr;

// Counts each record once per life: a slot starts a new life when it is
// freed, taken by another kind or set up again. `destroyed` counts a life
// that left play (state 2) the way `ended` tells.
template <typename Ended>
void Watch(SlotWatch& w, int32_t kind, int16_t state, bool inPlay, std::map<int, int>& met,
           std::map<int, int>& destroyed, Ended ended) {
  if (kind < 0 || kind != w.kind || (state == 1 && w.state != 1)) w = SlotWatch{kind, 0, false, false};
  if (kind < 0) return;
  if (inPlay && !w.met) {
    met[kind] += 1;
    w.met = true;
  }
  if (w.state == 2 && state != 2 && ended(w)) destroyed[kind] += 1;
  w.state = state;
}

void TallyKinds(StageRunTally& tally) {
  for (int i = 0; i < ENEMY_POOL_SIZE; ++i) {
    const Enemy& e = enemies[i];
    SlotWatch& w = current->enemySlots[i];
    // Destroyed by the player: a record with a time limit (a boss) ends
    // while its time still runs, a time-out ends it with none left; any
    // other record's killing hit leaves no hit points (a record made to end
    // with its parent, or wiped by the clear, keeps its own). The death may
    // have run on in the same frame (states 4 and 5).
    bool timedKill = false;
    Watch(w, e.kind, e.state, e.state == 2, tally.enemiesMet, tally.enemiesDestroyed, [&](const SlotWatch& seen) {
      const bool killed = e.state >= 3 && e.state <= 5 && (seen.timed ? e.timeLimit > 0 : e.hp <= 0);
      timedKill = killed && seen.timed;
      return killed;
    });
    if (timedKill) tally.bossesDestroyed[e.kind] += 1;
    if (e.kind >= 0 && e.state == 2 && e.timeLimit > 0) w.timed = true;
  }
  for (int i = 0; i < ENEMY_PART_POOL_SIZE; ++i) {
    const EnemyPart& p = enemyParts[i];
    Watch(current->partSlots[i], p.kind, p.state, p.state == 2 || p.state == 3, tally.partsMet,
          tally.partsDestroyed, [&](const SlotWatch&) { return p.state == 3; });
  }
  for (int i = 0; i < ENEMY_BULLET_POOL_SIZE; ++i) {
    const EnemyBullet& b = enemyBullets[i];
    const int32_t kind = b.state > 0 ? b.kind : -1;
    if (kind >= 0 && current->bulletKinds[i] != kind) tally.bulletsMet[kind] += 1;
    current->bulletKinds[i] = kind;
  }
}

// After a stage frame: the state is hashed (or compared), the assist
// applied, the tally and the pilot run (recording only).
void AfterStageFrame() {
  Run& run = *current;
  StageRunResult& r = run.result;
  r.cleared = r.cleared || stageCleared == 1;
  run.state.Take("stage frame " + std::to_string(stageFrame));
  if (run.script->assist) run.script->assist();
  else AssistStageFrame();
  if (!run.watch.recording) return;
  TallyKinds(r.tally);
  if (run.script->observe) run.script->observe();
  if (run.script->pilot) run.script->pilot();
  else FlyTowardNearestEnemy();
}

void Hook(int frame) {
  Run& run = *current;
  HeadlessStageWatch& w = run.watch;
  if (FollowHeadlessStage(w, frame, AfterStageFrame)) return;
  // Past the stage: its result is over once the game went on to the next
  // stage (or, after the ending or a practice, to the GAME END menu).
  if (w.started && (stageNumber != w.stage || stageEndAction == END_ACTION_GAME_END)) {
    run.result.resultReached = run.result.cleared;
    CloseHeadlessStage(w);
    return;
  }
  if ((w.started && stageEndAction == END_ACTION_GAME_OVER) || (!w.recording && replayEnded == 1)) {
    CloseHeadlessStage(w);
    return;
  }
  PressThroughSkillScreen(w, frame);
}

// The game from the title's hand-over on: a new game on the chosen stage
// (or a replay of it), judged by the game's state alone.
bool PlayFromStage(Run& run, const std::vector<int>* playback) {
  const StageRunScript& script = *run.script;
  run.watch.stage = static_cast<int16_t>(script.stage);
  run.watch.recording = playback == nullptr;
  run.watch.frameLimit = script.maxStageFrames + FRAME_LIMIT_MARGIN;
  run.watch.maxStageFrames = script.maxStageFrames;
  HeadlessStageStart start;
  start.stage = static_cast<int16_t>(script.stage);
  start.difficulty = static_cast<int16_t>(script.difficulty);
  start.playback = playback;
  start.pixels = false;
  start.shutdownWrites = true;
  start.beforeStage = script.beforeStage;
  current = &run;
  const bool played = PlayHeadlessStage(start, Hook);
  run.result.stageFrames = run.watch.stageFrames;
  run.result.timedOut = run.watch.timedOut;
  run.result.comparedFrames = run.state.comparedFrames;
  if (!run.watch.recording) run.result.mismatch = run.state.Verdict();
  return played;
}

void ResetTallyState(Run& run) {
  std::fill(std::begin(run.enemySlots), std::end(run.enemySlots), SlotWatch{});
  std::fill(std::begin(run.partSlots), std::end(run.partSlots), SlotWatch{});
  std::fill(std::begin(run.bulletKinds), std::end(run.bulletKinds), -1);
}

std::string ScratchName(const StageRunScript& s) {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info != nullptr ? std::string(info->test_suite_name()) + "_" + info->name() : "stage_run";
  for (char& c : name)
    if (c == '/') c = '_';
  return name + "_s" + std::to_string(s.stage) + "d" + std::to_string(s.difficulty);
}

// What a run computed, as its committed file holds it.
std::string RunRecordText(const StageRunResult& r, uint64_t digest) {
  char text[80];
  std::snprintf(text, sizeof text, "%d %d %016llx\n", r.stageFrames, r.score, static_cast<unsigned long long>(digest));
  return text;
}

// "" when the recording computed the committed game (or was just committed).
std::string HoldToCommittedRun(const std::string& name, const StageRunResult& r, uint64_t digest) {
  const fs::path file = fs::path(FLIT_SOURCE_DIR) / "tests/data/stage_runs" / (name + ".txt");
  const std::string now = RunRecordText(r, digest);
  const char* record = std::getenv("FLIT_RECORD_STAGE_RUNS");
  if (record != nullptr && *record != '\0') {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    std::ofstream(file, std::ios::binary) << now;
    return {};
  }
  std::ifstream in(file, std::ios::binary);
  std::string committed;
  std::getline(in, committed);
  if (committed + "\n" == now) return {};
  std::string had = now;
  had.pop_back();
  return "the run computed another game than " + file.string() + " holds (stage frames, score, digest): \"" + had +
         "\" against \"" + committed + "\"; when the change to play is meant, run again with FLIT_RECORD_STAGE_RUNS=1";
}

}  // namespace

std::string StageRunTally::Describe() const {
  std::string text;
  auto list = [&](const char* what, const std::map<int, int>& met, const std::map<int, int>* gone) {
    for (const auto& [kind, count] : met) {
      text += std::string(what) + " " + std::to_string(kind) + ": " + std::to_string(count) + " met";
      if (gone != nullptr) {
        const auto d = gone->find(kind);
        text += ", " + std::to_string(d == gone->end() ? 0 : d->second) + " destroyed";
      }
      text += "; ";
    }
  };
  list("enemy", enemiesMet, &enemiesDestroyed);
  for (const auto& [kind, count] : bossesDestroyed)
    text += "boss " + std::to_string(kind) + ": " + std::to_string(count) + " destroyed in time; ";
  list("part", partsMet, &partsDestroyed);
  list("bullet", bulletsMet, nullptr);
  return text;
}

StageRunResult RunScriptedStage(const StageRunScript& script) {
  StageRunResult failed;
  std::string why;
  const std::string dir = TryMakeRunFolderCopy(ScratchName(script), why);
  if (dir.empty()) {
    failed.error = why;
    return failed;
  }
  ScopedWorkingDirectory cwd(dir);
  fs::create_directories("Option");
  // The smallest window (640x480, windowed): presenting each frame costs least.
  {
    FILE* f = std::fopen("Option/screen.dat", "wb");
    if (f != nullptr) {
      std::fputs("1\n", f);
      std::fclose(f);
    }
  }

  auto recording = std::make_unique<Run>();
  recording->script = &script;
  ResetTallyState(*recording);
  if (!PlayFromStage(*recording, nullptr)) {
    current = nullptr;
    failed.error = "the headless platform did not start";
    return failed;
  }
  StageRunResult result = recording->result;
  result.score = score;
  result.bossBeatenInTime = bossBeatenInTime;
  result.upgradePointsEarned = upgradePointsEarned;
  result.resultRank = resultRank;
  result.goodEnding = goodEnding;
  const std::vector<int> replay = replayBuffer;

  if (script.playBack) {
    auto playback = std::make_unique<Run>();
    playback->script = &script;
    playback->state.expected = &recording->state.hashes;
    playback->state.pausedOnTheWay = script.pausesOnTheWay;
    ResetTallyState(*playback);
    PlayFromStage(*playback, &replay);
    result.comparedFrames = playback->result.comparedFrames;
    result.mismatch = playback->result.mismatch;
  }
  if (result.mismatch.empty())
    result.mismatch = HoldToCommittedRun(ScratchName(script), result, recording->state.digest);
  current = nullptr;
  std::printf("stage %d, difficulty %d: %d stage frames, cleared %d, result %d, score %d, in time %d\n",
              script.stage, script.difficulty, result.stageFrames, result.cleared ? 1 : 0,
              result.resultReached ? 1 : 0, result.score, result.bossBeatenInTime);
  return result;
}

void FlyTowardNearestEnemy() {
  constexpr int SWEEP_FRAMES = 96;
  // The nearest hittable target ahead: an enemy record or a part with hit points.
  double bestX = 1e9, targetY = 0;
  bool found = false;
  auto consider = [&](double x, double y) {
    if (x > player.viewX + 24 && x < 384 && x < bestX && y > -200 && y < 200) {
      bestX = x, targetY = y, found = true;
    }
  };
  for (const Enemy& e : enemies)
    if (e.kind >= 0 && e.state == 2 && e.hitMode >= 2 && e.hp > 0) consider(e.viewX, e.viewY + e.yOffset);
  for (const EnemyPart& p : enemyParts)
    if (p.kind >= 0 && p.state == 2 && p.hitMode >= 2 && p.hp > 0) consider(p.viewX, p.viewY + p.yOffset);
  bool up = stageFrame % SWEEP_FRAMES < SWEEP_FRAMES / 2;
  bool down = !up;
  if (found) {
    const double dy = targetY - player.viewY;
    up = dy < -4;
    down = dy > 4;
  }
  SetHeadlessKeyState(KEY_UP, up);
  SetHeadlessKeyState(KEY_DOWN, down);
  const double goalX = found ? std::clamp(bestX - 160, -300.0, 200.0) : -240.0;
  SetHeadlessKeyState(KEY_LEFT, player.viewX > goalX + 8);
  SetHeadlessKeyState(KEY_RIGHT, player.viewX < goalX - 8);
  SetHeadlessKeyState(keyShot, true);
}

void HoldKeysToward(double x, double y, double goalX, double goalY, double slackX, double slackY) {
  SetHeadlessKeyState(KEY_UP, y > goalY + slackY);
  SetHeadlessKeyState(KEY_DOWN, y < goalY - slackY);
  SetHeadlessKeyState(KEY_LEFT, x > goalX + slackX);
  SetHeadlessKeyState(KEY_RIGHT, x < goalX - slackX);
}
