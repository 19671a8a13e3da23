// What a player meets who restarts: every stage on every difficulty flown
// left alone (left_alone.h) to each checkpoint it reaches; there the ship is
// destroyed, and the stage restarts from that checkpoint as after any death.
//   - The restart gives no frames of grace: nothing the restart's view makes
//     may touch the ship held still (no button pressed) in its first
//     RESTART_STILL_FRAMES frames.
//   - What the map sets before the checkpoint (the water against the view,
//     gravity, the scroll's speed and direction, the music track) is what an
//     unbroken flight has at the same place, from the restart up to the next
//     checkpoint: a difference held for RESTART_DIFFERENCE_FRAMES frames or
//     more fails (the water's rise and a music fade go on in time, so a few
//     frames apart are no fault).
// One test per stage and difficulty over all its checkpoints.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "core/camera.h"
#include "core/game_state.h"
#include "core/player.h"
#include "core/records.h"
#include "core/sound.h"
#include "left_alone.h"
#include "player_meets.h"
#include "stage_clear_playback.h"

namespace {

constexpr int RESTART_STILL_FRAMES = 90;
constexpr int RESTART_DIFFERENCE_FRAMES = 60;
// Past this many frames after the restart the comparison ends, whether or
// not the next checkpoint came.
constexpr int RESTART_COMPARED_FRAMES = 6000;
constexpr double VIEW_HEIGHT = 384;

// What the map sets, as the stage has it after a frame.
struct PlaceState {
  double viewLeft = 0, viewTop = 0;
  double water = 0;  // rows of the view under water
  int gravitySign = 0;
  double speed = 0;
  int16_t direction = 0;
  int16_t track = -1;
  int16_t checkpoint = 0;

  static PlaceState Now() {
    PlaceState p;
    p.viewLeft = -cameraX;
    p.viewTop = -cameraY;
    if (waterMode < 0) p.water = std::clamp(waterLevel + VIEW_HEIGHT / 2, 0.0, VIEW_HEIGHT);
    if (waterMode > 0) p.water = std::clamp(VIEW_HEIGHT / 2 - waterLevel, 0.0, VIEW_HEIGHT);
    p.gravitySign = gravity > 0 ? 1 : gravity < 0 ? -1 : 0;
    p.speed = scrollSpeed;
    p.direction = scrollDirection;
    p.track = musicTrack;
    p.checkpoint = checkpointIndex;
    return p;
  }
  double DistanceTo(const PlaceState& o) const { return std::hypot(viewLeft - o.viewLeft, viewTop - o.viewTop); }
};

// The first way the restart's state differs from the unbroken flight's, ""
// none. The scroll is compared while both move: a stand that waits on the
// stage's own rules (an arena, a lift) may end a little later after a
// restart. A restart at a boss may start its track sooner.
std::string Difference(int stage, const PlaceState& restart, const PlaceState& unbroken) {
  const bool moving = restart.speed > 0 && unbroken.speed > 0;
  char what[160] = "";
  if (std::fabs(restart.water - unbroken.water) > 32)
    std::snprintf(what, sizeof what, "%.0f rows of the view under water, unbroken %.0f", restart.water, unbroken.water);
  else if (restart.gravitySign * unbroken.gravitySign < 0)
    std::snprintf(what, sizeof what, "gravity %s, unbroken %s", restart.gravitySign > 0 ? "down" : "up",
                  unbroken.gravitySign > 0 ? "down" : "up");
  else if (moving && std::fabs(restart.speed - unbroken.speed) > 0.25)
    std::snprintf(what, sizeof what, "scroll speed %.2f, unbroken %.2f", restart.speed, unbroken.speed);
  else if (moving && restart.direction != unbroken.direction)
    std::snprintf(what, sizeof what, "scroll direction %d, unbroken %d", restart.direction, unbroken.direction);
  else if (restart.track != unbroken.track && !(IsBossTrack(stage, restart.track) && !IsBossTrack(stage, unbroken.track)))
    std::snprintf(what, sizeof what, "music track %d, unbroken %d", restart.track, unbroken.track);
  return what;
}

// The enemy records, parts, bullets and missiles near the ship: "enemy kind
// 14 made at map (x, y) on restart frame 1, 20 px away; ...".
std::string NearShip(const MeetingLog& log) {
  constexpr double NEAR = 48;
  std::string what;
  auto consider = [&](double x, double y, const std::string& name) {
    const double d = std::hypot(x - player.mapX, y - player.mapY);
    if (d < NEAR) what += (what.empty() ? "" : "; ") + name + ", " + std::to_string(std::lround(d)) + " px away";
  };
  for (int slot = 0; slot < ENEMY_POOL_SIZE; ++slot) {
    const Enemy& e = enemies[slot];
    if (e.kind < 0 || e.state == 0) continue;
    const EnemyLife* l = log.LifeOfSlot(slot);
    std::string name = "enemy kind " + std::to_string(e.kind);
    if (l != nullptr)
      name += " made at map (" + std::to_string(std::lround(l->firstMapX)) + ", " +
              std::to_string(std::lround(l->firstMapY)) + ") on restart frame " + std::to_string(l->firstFrame);
    consider(e.mapX, e.mapY + e.yOffset, name);
  }
  for (const EnemyPart& p : enemyParts)
    if (p.kind >= 0 && p.state != 0) consider(p.mapX, p.mapY + p.yOffset, "part kind " + std::to_string(p.kind));
  for (const EnemyBullet& b : enemyBullets)
    if (b.kind >= 0 && b.state != 0) consider(b.mapX, b.mapY, "bullet kind " + std::to_string(b.kind));
  for (const EnemyMissile& m : enemyMissiles)
    if (m.kind >= 0 && m.state != 0) consider(m.mapX, m.mapY, "missile kind " + std::to_string(m.kind));
  return what.empty() ? "nothing within 48 px" : what;
}

class PlayerMeetsRestart : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(PlayerMeetsRestart, FromEveryCheckpoint) {
  const auto [stage, difficulty] = GetParam();
  const LeftAloneFlight flight(stage, difficulty, "restart");
  if (!flight.skip.empty()) GTEST_SKIP() << flight.skip;
  ASSERT_EQ(flight.error, "");
  const std::string name = "s" + std::to_string(stage) + "_" + DifficultyCaseName(difficulty);

  // The unbroken flight, frame by frame, and the frame each checkpoint came.
  std::vector<PlaceState> unbroken;
  std::vector<int> reachedAt;  // by checkpoint index
  flight.Fly([&] {
    KeepShipAlive();
    unbroken.push_back(PlaceState::Now());
    const int16_t cp = checkpointIndex;
    while (static_cast<int>(reachedAt.size()) <= cp) reachedAt.push_back(static_cast<int>(unbroken.size()));
    return stageCleared == 0;
  });
  ASSERT_FALSE(unbroken.empty());

  for (int checkpoint = 1; checkpoint < static_cast<int>(reachedAt.size()); ++checkpoint) {
    const std::string where = name + " restart at checkpoint " + std::to_string(checkpoint);
    int restartFrame = 0;  // 1: the frame of the restart
    bool killed = false;
    std::string touched, nearBefore;
    size_t match = 0;  // the unbroken frame at the restart's place
    int differing = 0;
    std::string difference, firstDifference;
    MeetingLog log(stage);
    flight.Fly([&] {
      if (!killed) {
        KeepShipAlive();
        if (checkpointIndex < checkpoint) return true;
        // Destroyed as a hit destroys it: the shield goes too.
        player.shieldGauge = 0;
        player.invulnerableFrames = 0;
        KillPlayer();
        killed = true;
        return true;
      }
      if (restartFrame == 0 && deathTimer != 0) return true;
      restartFrame += 1;
      if (restartFrame == 1) log = MeetingLog(stage);
      log.Note();
      if (restartFrame <= RESTART_STILL_FRAMES) {
        if (deathTimer != 0 && touched.empty())
          touched = "the still ship is hit on restart frame " + std::to_string(restartFrame) + " at map (" +
                    std::to_string(std::lround(player.mapX)) + ", " + std::to_string(std::lround(player.mapY)) +
                    "); near it the frame before: " + nearBefore;
        if (!touched.empty()) return false;
        nearBefore = NearShip(log);
      }
      if (restartFrame >= RESTART_STILL_FRAMES) KeepShipAlive();
      // The unbroken frame at this place: from the frame the checkpoint came,
      // the nearest, then onward as the view moves on.
      const PlaceState now = PlaceState::Now();
      if (restartFrame == 1) {
        match = static_cast<size_t>(reachedAt[static_cast<size_t>(checkpoint)] - 1);
        for (size_t j = match; j < unbroken.size(); ++j)
          if (unbroken[j].DistanceTo(now) < unbroken[match].DistanceTo(now)) match = j;
      }
      while (match + 1 < unbroken.size() && unbroken[match + 1].DistanceTo(now) < unbroken[match].DistanceTo(now))
        match += 1;
      // Standing at one place, the two go on in time alike.
      if (match + 1 < unbroken.size() && unbroken[match + 1].DistanceTo(now) == unbroken[match].DistanceTo(now))
        match += 1;
      const std::string d = Difference(stage, now, unbroken[match]);
      if (d.empty()) {
        differing = 0;
      } else {
        if (differing == 0)
          difference = d + " on restart frame " + std::to_string(restartFrame) + " (view at map (" +
                       std::to_string(std::lround(now.viewLeft)) + ", " + std::to_string(std::lround(now.viewTop)) +
                       "))";
        differing += 1;
        if (differing == RESTART_DIFFERENCE_FRAMES && firstDifference.empty()) firstDifference = difference;
      }
      return now.checkpoint == checkpoint && stageCleared == 0 && restartFrame < RESTART_COMPARED_FRAMES;
    });
    std::printf("%s: restarted after frame %d, %d frames followed%s%s\n", where.c_str(), reachedAt[checkpoint],
                restartFrame, touched.empty() ? "" : "; ", touched.c_str());
    EXPECT_TRUE(killed && restartFrame > 0) << where << ": no restart came";
    if (!touched.empty()) ADD_FAILURE() << where << ": " << touched;
    if (!firstDifference.empty())
      ADD_FAILURE() << where << ": " << firstDifference << ", held " << RESTART_DIFFERENCE_FRAMES
                    << " frames or more";
  }
}

INSTANTIATE_TEST_SUITE_P(Stages, PlayerMeetsRestart, EveryStageAndDifficulty(), StageAndDifficultyName);

}  // namespace
