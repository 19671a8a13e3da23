#pragma once
// What a player meets on one stage, followed through a playback after every
// stage frame: each enemy record's life (from the frame its slot is taken to
// the frame it is freed), whether it was alive on screen and how it ended,
// the formations, the music track at each boss's coming, and the longest
// stretch with nothing to meet.
//
//   MeetingLog log(stage);
//   clear.Play([&log] { log.Note(); });
//
// "Alive on screen": an enemy in state 2 whose position lies in the play
// view (support/view_watch.h) and that is drawn there (a body picture, or
// parts of its own). A record with a hidden body and no parts (a formation's
// leader, the music switch) is never met, however long it sits in the view.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/records.h"

// A life is met once it has been alive on screen on this many frames: a
// record drawn on a frame or two and gone is not seen.
constexpr int MET_FRAMES = 6;
// Nothing to meet for longer than this (20 s) outside the boss fights and the
// clear sequence is an empty stretch.
constexpr int EMPTY_STRETCH_FRAMES = 20 * 60;
// A boss's track is started within this long (6 s) of the boss coming into
// view: a music switch fades the stage theme out first (255 frames).
constexpr int BOSS_TRACK_GRACE_FRAMES = 6 * 60;

struct EnemyLife {
  int32_t kind = -1;
  int16_t firstSubtype = 0;  // as first seen
  int firstFrame = 0, lastFrame = 0;
  int framesOnScreen = 0;  // alive on screen
  int firstOnScreen = 0;   // the frame it was first alive on screen, 0 never
  int leader = -1;         // the life of its formation's leader (its parent), -1 none
  bool crashed = false;    // destroyed with hit points left: by rock or a solid enemy, not by the ship
  bool destroyed = false;  // went through state 3
  bool bossGroup = false;
  // A formation's member (its leader known, or a lone kind-0 flyer); its
  // leader's first map position is the cell the formation was placed at.
  bool member = false;
  int16_t lastPhase = 0;  // its phase when it was last alive
  bool everInWater = false;  // a swimmer that reached its swimming phase
  double firstMapX = 0, firstMapY = 0;  // when first seen
  double lastMapX = 0, lastMapY = 0;    // when it was last alive
  double lastViewX = 0, lastViewY = 0;  // when it was last alive
  bool Met() const { return framesOnScreen >= MET_FRAMES; }
};

class MeetingLog {
 public:
  explicit MeetingLog(int stage);

  // After a stage frame of this log's stage.
  void Note();

  int stage;
  int frames = 0;  // stage frames noted
  std::vector<EnemyLife> lives;
  std::vector<int16_t> musicTracks;  // musicTrack after each frame
  // The longest stretch with nothing to meet outside the boss fights and the
  // clear sequence: its length and first frame.
  int longestEmpty = 0, longestEmptyFrom = 0;

  std::set<int32_t> KindsSpawned() const;
  std::set<int32_t> KindsMet() const;

  // Stage 5's waterfall drops: made, and met.
  int DropsMade() const;
  int DropsMet() const;

  // The formations (by their leader's life) whose members all ended in rock
  // or a solid enemy: "kind k from frame f: n of n".
  std::vector<std::string> FormationsAllCrashed() const;

  // Every formation member that ended in rock or a solid enemy, one line a
  // formation: "kind k placed at cell (c, r) from frame f: n of m members
  // crashed, the first at map (x, y) on frame g".
  std::vector<std::string> FormationMembersCrashed() const;

  // Stage 5's swimmers that burst before they ever swam: "swimmer made at
  // map (x, y) on frame f burst at map (x, y) on frame g".
  std::vector<std::string> SwimmersBurstBeforeSwimming() const;
  int SwimmersMade() const;

  // Stage 5's water against the view, stretch by stretch: floor water (mode
  // +1) risen into the view, and water over the whole view: "floor water in
  // the view on frames f-g (view left x to y), its level l to m".
  std::vector<std::string> WaterFaults() const;

  // The life of the record in an enemy slot as last noted, nullptr for a free slot.
  const EnemyLife* LifeOfSlot(int slot) const;

  // The boss-group members that came into view without a boss track starting
  // within BOSS_TRACK_GRACE_FRAMES: "kind k in view at frame f, track t".
  std::vector<std::string> BossesWithoutTheirTrack() const;

 private:
  int slotLife_[ENEMY_POOL_SIZE];
  int32_t slotFrameCount_[ENEMY_POOL_SIZE];
  int emptyRun_ = 0, emptyFrom_ = 0;
  void NoteWater();
  struct WaterStretch {
    const char* what = nullptr;  // none: the water is where it may be
    int from = 0, to = 0;
    double fromLeft = 0, toLeft = 0, low = 0, high = 0;
    std::string Describe() const;
  } water_;
  std::vector<std::string> waterFaults_;
};

// Why a kind of the stage is never seen (a record without a picture of its
// own), nullptr for a kind a player sees.
const char* WhyUnseen(int stage, int32_t kind);
// "3 10 27", "none".
std::string KindList(const std::set<int32_t>& kinds);
// The kinds spawned but never met in the plays named by where, and the kinds
// listed as unseen that were met: one line each.
std::vector<std::string> KindsNotMetAsListed(int stage, const std::set<int32_t>& spawned, const std::set<int32_t>& met,
                                             const std::string& where);

// The music set's boss tracks of a stage: track 1 (its intro played first),
// and on stage 7 the last boss's track 1 and the rush's track 2.
bool IsBossTrack(int stage, int16_t track);
