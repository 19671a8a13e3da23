// Frames that stop the world during a stage's clear sequence: a pause (its
// frames leave no replay byte) or a flit aim (its frames do) that falls on
// a step of the sequence, on the frame before it or the frame after. Stage 1
// is played to its result (the ship kept from dying, the scroll hurried),
// the world stopped once at the chosen clear-counter value, and the
// recording played back and compared on every stage frame.
//
// The steps: the VICTORY or TIME OVER banner at 40, its follow-up banner 80
// frames later, the banners' removal at 238, the music's stop and the jingle
// at 239, the result page from 240 (where a pause is refused) and its medal
// bonus at 280.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "core/hud.h"
#include "core/input.h"
#include "core/player.h"
#include "core/sound.h"
#include "platform/headless.h"
#include "platform/input.h"
#include "support/stage_assist.h"
#include "support/stage_run.h"

namespace {

enum class Stop { PAUSE, AIM };

struct StopPoint {
  Stop kind;
  int counter;  // the clear counter the world stands at while stopped
};

std::string Name(const StopPoint& p) {
  return std::string(p.kind == Stop::PAUSE ? "Pause" : "Aim") + "At" + std::to_string(p.counter);
}

void PrintTo(const StopPoint& p, std::ostream* os) { *os << Name(p); }

// What the recording saw of the stop.
struct Seen {
  int stopFrames = 0;        // paused frames (headless frames without a stage frame) or aim frames
  int counterAtStop = -1;    // the clear counter on the first stage frame after the stop began
  int stepsOnAimFrames = 0;  // aim frames that changed the banners or the music track
  int lastFrame = -1;        // headless frame of the last stage frame
  int pauseAskedAt = -1;     // headless frame whose stage frame pressed the pause key
  Banner banners[BANNER_SLOT_COUNT]{};
  int16_t musicTrack = -1;
};

bool AtFrameBefore(int counter) { return stageCleared == 1 && deathTimer == 0 && clearCounter == counter - 1; }

bool SameSteps(const Seen& s) {
  for (int i = 0; i < BANNER_SLOT_COUNT; ++i) {
    if (s.banners[i].state != banners[i].state || s.banners[i].kind != banners[i].kind) return false;
  }
  return s.musicTrack == musicTrack;
}

class ClearSequenceStop : public ::testing::TestWithParam<StopPoint> {};

TEST_P(ClearSequenceStop, ReplaysFrameForFrame) {
  const StopPoint point = GetParam();
  static Seen seen;
  seen = Seen{};
  StageRunScript script;
  script.stage = 1;
  script.difficulty = 0;
  script.pausesOnTheWay = point.kind == Stop::PAUSE;
  // The aim is forced on the test side, in the recording and the playback
  // alike (the clear's autopilot keeps the ship from aiming by itself); the
  // recorded flit button then holds it for a few frames.
  script.assist = [point] {
    AssistStageFrame();
    if (point.kind == Stop::AIM && AtFrameBefore(point.counter)) player.aiming = 1;
  };
  script.observe = [point] {
    const int frame = GetHeadlessFrameCount();
    if (point.kind == Stop::PAUSE && seen.pauseAskedAt >= 0 && seen.counterAtStop < 0) {
      seen.stopFrames = frame - seen.lastFrame - 1;
      seen.counterAtStop = clearCounter;
    }
    if (point.kind == Stop::AIM && player.aimFrames > 0) {
      if (seen.stopFrames++ == 0) seen.counterAtStop = clearCounter;
      if (!SameSteps(seen)) seen.stepsOnAimFrames += 1;
    }
    seen.lastFrame = frame;
    std::copy(std::begin(banners), std::end(banners), std::begin(seen.banners));
    seen.musicTrack = musicTrack;
  };
  script.pilot = [point] {
    FlyTowardNearestEnemy();
    if (point.kind == Stop::PAUSE && seen.pauseAskedAt < 0 && AtFrameBefore(point.counter)) {
      ClearHeadlessKeyStates();
      SetHeadlessKeyState(keyPause, true);
      seen.pauseAskedAt = GetHeadlessFrameCount();
    }
    if (point.kind == Stop::AIM && player.aiming == 1 && player.aimFrames < 3) SetHeadlessKeyState(keyFlit, true);
  };
  const StageRunResult r = RunScriptedStage(script);
  if (!r.error.empty()) GTEST_SKIP() << r.error;
  ASSERT_FALSE(r.timedOut);
  ASSERT_TRUE(r.resultReached);
  if (point.kind == Stop::PAUSE && point.counter >= CLEAR_RESULT_FRAME) {
    EXPECT_EQ(seen.stopFrames, 0) << "the result page took a pause";
  } else {
    EXPECT_GT(seen.stopFrames, 0) << "the world never stopped";
    EXPECT_EQ(seen.counterAtStop, point.counter);
  }
  EXPECT_EQ(seen.stepsOnAimFrames, 0) << "an aim frame ran a step of the clear sequence";
  EXPECT_EQ(r.mismatch, "");
  EXPECT_EQ(r.comparedFrames, r.stageFrames);
}

constexpr int STEP_COUNTERS[] = {40, 120, 238, 239, 240, 280};

std::vector<StopPoint> StopPoints() {
  std::vector<StopPoint> points;
  for (Stop kind : {Stop::PAUSE, Stop::AIM}) {
    for (int step : STEP_COUNTERS) {
      for (int at : {step - 1, step, step + 1}) {
        const bool known = !points.empty() && points.back().kind == kind && points.back().counter >= at;
        // A flit aim cannot begin on the result page (nothing is left to aim at).
        if (!known && (kind == Stop::PAUSE || at < CLEAR_RESULT_FRAME)) points.push_back({kind, at});
      }
    }
  }
  return points;
}

INSTANTIATE_TEST_SUITE_P(EveryStepFrameAndItsNeighbours, ClearSequenceStop, ::testing::ValuesIn(StopPoints()),
                         [](const ::testing::TestParamInfo<StopPoint>& info) { return Name(info.param); });

}  // namespace
