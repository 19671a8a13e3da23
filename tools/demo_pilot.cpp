/*
 * Flies the demo stage with the pilot, then plays the recorded input back and measures what that
 * playback shows. RecordDemo sets up one flight description and uses it for both runs, with a
 * DemoWatch called back during playback. The watch compares the global player and enemy pool with
 * its own copy from the frame before, so it must be reset first and see the frames in order.
 */
#include "tools/demo_pilot.h"

#include <algorithm>

#include "core/game_state.h"
#include "core/player.h"
#include "frontend/options.h"
#include "tools/pilot.h"

namespace {

constexpr int DEMO_STAGE = 1;
constexpr int MAX_ATTEMPTS = 60;

bool Hittable(const Enemy& e) { return e.kind >= 0 && e.state == 2 && e.hitMode >= 2 && e.hp > 0; }

}  // namespace

void DemoWatch::Reset() {
  tally_ = DemoTally{};
  wasAiming_ = false;
  std::fill(std::begin(state_), std::end(state_), int16_t{0});
  std::fill(std::begin(kind_), std::end(kind_), int32_t{-1});
  std::fill(std::begin(hittable_), std::end(hittable_), false);
}

void DemoWatch::Observe() {
  tally_.stageFrames += 1;
  if (deathTimer > 0) tally_.died = true;
  // The count freezes at the first death: if deathTimer first shows on frame 100, framesAlive
  // stays 99.
  if (!tally_.died) tally_.framesAlive = tally_.stageFrames;
  const bool aiming = player.aiming != 0;
  // A flit counts when aiming ends, so one still being aimed at the last frame is not included.
  if (wasAiming_ && !aiming) tally_.flits += 1;
  wasAiming_ = aiming;
  for (int i = 0; i < ENEMY_POOL_SIZE; ++i) {
    const Enemy& e = enemies[i];
    // The kind must match the frame before, or a slot reused by another enemy could pass for a
    // kill.
    if (e.kind == kind_[i] && hittable_[i] && state_[i] == 2 && (e.state == 3 || e.state == 5)) tally_.kills += 1;
    kind_[i] = e.kind;
    state_[i] = e.state;
    hittable_[i] = Hittable(e);
  }
}

DemoRecording RecordDemo() {
  DemoRecording out;
  PilotFlight flight;
  flight.stage = DEMO_STAGE;
  flight.difficulty = DEMO_DIFFICULTY;
  flight.stopAtStageFrames = DEMO_STAGE_FRAMES;
  flight.keepDeaths = false;
  flight.maxTries = MAX_ATTEMPTS;
  flight.maxStageFrames = DEMO_STAGE_FRAMES + 60;
  flight.playbackMode = GAME_MODE_DEMO;
  // The smallest window (640 x 480, windowed): presenting each frame costs least.
  flight.afterOptions = [] { DecodeScreenOption(1, resolutionMode, windowed); };
  flight.verbose = true;
  const PilotResult pilot = FlyStage(flight);
  out.attempts = pilot.tries;
  out.replay = pilot.replay;
  // Only the frame count and the death flag are filled in here; the other fields of recorded keep
  // their defaults.
  out.recorded.stageFrames = pilot.tally.stageFrames;
  out.recorded.died = pilot.tally.livesLost > 0;
  if (!pilot.error.empty()) {
    out.error = pilot.error;
    return out;
  }
  DemoWatch watch;
  watch.Reset();
  PlayBackStage(flight, out.replay, [&watch] { watch.Observe(); });
  out.played = watch.Tally();
  return out;
}
