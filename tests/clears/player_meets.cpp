#include "player_meets.h"

#include <algorithm>
#include <cmath>

#include "core/camera.h"
#include "core/game_state.h"
#include "core/sound.h"
#include "core/view.h"
#include "stages/stage1/stage1_kinds.h"
#include "stages/stage2/stage2_kinds.h"
#include "stages/stage5/stage5_kinds.h"
#include "stages/stage6/stage6.h"
#include "support/view_watch.h"

namespace {

constexpr int16_t DROP_SUBTYPE = 2;  // a stage-5 water record made by a waterfall

bool AliveOnScreen(const Enemy& e) {
  return e.state == 2 && e.scale > 0 && (e.subtype >= 0 || e.backPartCount + e.frontPartCount > 0) &&
         IsInPlayView(e.mapX, e.mapY + e.yOffset);
}

bool IsFormationKind(int32_t kind) {
  return kind == ENEMY_KIND_FORMATION_FLYER || kind == ENEMY_KIND_WEAVE_FLYER || kind == ENEMY_KIND_BIG_WEAVE_FLYER;
}

constexpr int16_t SWIMMING_PHASE = 1;  // a stage-5 swimmer that has reached the water
// The view's top and bottom edges, in view y.
constexpr double VIEW_TOP = -192, VIEW_BOTTOM = 192;

std::string Cell(double mapX, double mapY) {
  return "(" + std::to_string(static_cast<int>(std::floor(mapX / 32))) + ", " +
         std::to_string(static_cast<int>(std::floor(mapY / 32))) + ")";
}

std::string MapPoint(double mapX, double mapY) {
  return "(" + std::to_string(static_cast<int>(std::lround(mapX))) + ", " +
         std::to_string(static_cast<int>(std::lround(mapY))) + ")";
}

// The kinds no player sees, by the rules that make them: each is a record
// that acts on the stage without a picture of its own.
//
// Other hidden records share their kind with seen ones, and the kind is met
// through those: the formation leaders (kinds 0, 10 and 12 hide themselves
// once they start spawning; their members are what is met), stage 5's
// gravity switch and gunship pod (kind 26, with the seen gravity generators)
// and its floor-water setter (kind 27, with the waterfalls and the body of
// water the controllers draw). A record that ends on the frame it is made
// (the gravity switch, the floor-water setter, stage 2's placement relay) is
// never alive after a frame and is not counted as spawned.
struct UnseenKind {
  int stage;  // 0: every stage
  int32_t kind;
  const char* why;
};
const UnseenKind UNSEEN_KINDS[] = {
    {0, ENEMY_KIND_MUSIC_CHANGE, "the music switch hides itself at its set-up and has no parts"},
    {1, STAGE1_ENEMY_CONTAINER_SPAWNER, "the container dispenser is invisible: the containers it lets go are met"},
    {2, STAGE2_ENEMY_DRONE_LAUNCHER, "the drone launcher is invisible: the drones it launches are met"},
    {2, STAGE2_ENEMY_EXTRA_SPAWNER, "the placement relay for NORMAL and above only places the enemies that are met"},
    {6, STAGE6_ENEMY_WALL_ANCHOR, "a regenerating wall's anchor is invisible: its wall frames carry the blocks met"},
    {6, STAGE6_ENEMY_DASHER_EMITTER, "a dasher emitter sits invisible inside the wall: the dashers it lets out are met"},
};

}  // namespace

const char* WhyUnseen(int stage, int32_t kind) {
  for (const UnseenKind& u : UNSEEN_KINDS)
    if ((u.stage == 0 || u.stage == stage) && u.kind == kind) return u.why;
  return nullptr;
}


std::string KindList(const std::set<int32_t>& kinds) {
  std::string s;
  for (int32_t k : kinds) s += (s.empty() ? "" : " ") + std::to_string(k);
  return s.empty() ? "none" : s;
}


std::vector<std::string> KindsNotMetAsListed(int stage, const std::set<int32_t>& spawned, const std::set<int32_t>& met,
                                             const std::string& where) {
  std::vector<std::string> found;
  for (int32_t kind : spawned) {
    const char* why = WhyUnseen(stage, kind);
    if (why == nullptr && !met.count(kind))
      found.push_back("stage " + std::to_string(stage) + "'s kind " + std::to_string(kind) +
                      " is spawned but never alive on screen in " + where);
    if (why != nullptr && met.count(kind))
      found.push_back("stage " + std::to_string(stage) + "'s kind " + std::to_string(kind) +
                      " is seen in " + where + ", though listed as unseen (" + why + ")");
  }
  return found;
}

bool IsBossTrack(int stage, int16_t track) { return track == 1 || (stage == 7 && track == 2); }

MeetingLog::MeetingLog(int stage) : stage(stage) {
  std::fill(std::begin(slotLife_), std::end(slotLife_), -1);
  std::fill(std::begin(slotFrameCount_), std::end(slotFrameCount_), 0);
}

void MeetingLog::Note() {
  frames += 1;
  musicTracks.push_back(musicTrack);
  bool somethingMet = false, bossFight = stageCleared != 0 || bossPresent != 0;
  for (int slot = 0; slot < ENEMY_POOL_SIZE; ++slot) {
    const Enemy& e = enemies[slot];
    int& life = slotLife_[slot];
    if (e.kind < 0 || e.state == 0) {
      life = -1;
      continue;
    }
    // A slot taken again since the last frame starts its count anew.
    if (life < 0 || lives[life].kind != e.kind || e.frameCount < slotFrameCount_[slot]) {
      life = static_cast<int>(lives.size());
      EnemyLife fresh;
      fresh.kind = e.kind;
      fresh.firstSubtype = e.subtype;
      fresh.firstFrame = frames;
      fresh.firstMapX = e.mapX;
      fresh.firstMapY = e.mapY;
      if (e.parent != nullptr && IsFormationKind(e.kind)) {
        const long parentSlot = e.parent - enemies;
        if (parentSlot >= 0 && parentSlot < ENEMY_POOL_SIZE) fresh.leader = slotLife_[parentSlot];
      }
      // A kind-0 flyer placed without a member count flies alone.
      fresh.member = fresh.leader >= 0 || (e.kind == ENEMY_KIND_FORMATION_FLYER && e.parent == nullptr &&
                                           e.subtype == 0 && e.state == 2);
      lives.push_back(fresh);
    }
    slotFrameCount_[slot] = e.frameCount;
    EnemyLife& l = lives[life];
    l.lastFrame = frames;
    if (e.inBossGroup != 0) l.bossGroup = true;
    if (l.bossGroup) bossFight = true;
    if (e.state == 2) {
      l.lastPhase = e.phase;
      if (stage == 5 && e.kind == STAGE5_ENEMY_SWIMMER && e.phase >= SWIMMING_PHASE) l.everInWater = true;
      l.lastMapX = e.mapX;
      l.lastMapY = e.mapY;
      l.lastViewX = ConvertX(CONVERT_MAP_TO_VIEW, e.mapX);
      l.lastViewY = ConvertY(CONVERT_MAP_TO_VIEW, e.mapY + e.yOffset);
      if (AliveOnScreen(e)) {
        somethingMet = true;
        if (l.firstOnScreen == 0) l.firstOnScreen = frames;
        l.framesOnScreen += 1;
      }
    }
    if (e.state == 3 && !l.destroyed) {
      l.destroyed = true;
      // The ship's kill takes the last hit point (a record that takes no
      // damage dies only with its parent or the clear's wipe).
      l.crashed = e.hp > 0 && stageCleared == 0;
    }
  }
  if (stage == 5) NoteWater();
  if (deathTimer != 0) return;  // the ship's death and restart count neither way
  if (bossFight || somethingMet) {
    emptyRun_ = 0;
    return;
  }
  if (emptyRun_ == 0) emptyFrom_ = frames;
  emptyRun_ += 1;
  if (emptyRun_ > longestEmpty) {
    longestEmpty = emptyRun_;
    longestEmptyFrom = emptyFrom_;
  }
}

std::set<int32_t> MeetingLog::KindsSpawned() const {
  std::set<int32_t> kinds;
  for (const EnemyLife& l : lives) kinds.insert(l.kind);
  return kinds;
}

std::set<int32_t> MeetingLog::KindsMet() const {
  std::set<int32_t> kinds;
  for (const EnemyLife& l : lives)
    if (l.Met()) kinds.insert(l.kind);
  return kinds;
}

int MeetingLog::DropsMade() const {
  return stage != 5 ? 0 : static_cast<int>(std::count_if(lives.begin(), lives.end(), [](const EnemyLife& l) {
    return l.kind == STAGE5_ENEMY_WATER && l.firstSubtype == DROP_SUBTYPE;
  }));
}

int MeetingLog::DropsMet() const {
  return stage != 5 ? 0 : static_cast<int>(std::count_if(lives.begin(), lives.end(), [](const EnemyLife& l) {
    return l.kind == STAGE5_ENEMY_WATER && l.firstSubtype == DROP_SUBTYPE && l.Met();
  }));
}

std::vector<std::string> MeetingLog::FormationsAllCrashed() const {
  struct Tally {
    int members = 0, crashed = 0;
  };
  std::map<int, Tally> formations;
  for (const EnemyLife& l : lives) {
    if (l.leader < 0) continue;
    Tally& t = formations[l.leader];
    t.members += 1;
    t.crashed += l.crashed ? 1 : 0;
  }
  std::vector<std::string> found;
  for (const auto& [leader, t] : formations)
    if (t.crashed == t.members)
      found.push_back("kind " + std::to_string(lives[leader].kind) + " from frame " +
                      std::to_string(lives[leader].firstFrame) + ": " + std::to_string(t.crashed) + " of " +
                      std::to_string(t.members));
  return found;
}

std::vector<std::string> MeetingLog::BossesWithoutTheirTrack() const {
  std::vector<std::string> found;
  for (const EnemyLife& l : lives) {
    if (!l.bossGroup || l.firstOnScreen == 0) continue;
    const int last = std::min(l.firstOnScreen + BOSS_TRACK_GRACE_FRAMES, frames);
    bool started = false;
    for (int f = l.firstOnScreen; f <= last && !started; ++f) started = IsBossTrack(stage, musicTracks[f - 1]);
    if (started) continue;
    const std::string what = "kind " + std::to_string(l.kind) + " in view at frame " + std::to_string(l.firstOnScreen) +
                             ", track " + std::to_string(musicTracks[last - 1]) + " " +
                             std::to_string(last - l.firstOnScreen) + " frames later";
    // The halves of one boss come into view together: one line for them.
    if (found.empty() || found.back() != what) found.push_back(what);
  }
  return found;
}

// The floor water the setter puts 32 pixels below the view's bottom edge
// rising into the view, or the water of either side covering the whole view.
void MeetingLog::NoteWater() {
  const char* what = nullptr;
  if (waterMode > 0 && waterLevel < VIEW_BOTTOM) what = "floor water in the view";
  if ((waterMode < 0 && waterLevel >= VIEW_BOTTOM) || (waterMode > 0 && waterLevel <= VIEW_TOP))
    what = "water over the whole view";
  const double left = -cameraX;
  if (what != water_.what) {
    if (water_.what != nullptr) waterFaults_.push_back(water_.Describe());
    water_ = WaterStretch{what, frames, frames, left, left, waterLevel, waterLevel};
  }
  water_.to = frames;
  water_.toLeft = left;
  water_.low = std::min(water_.low, waterLevel);
  water_.high = std::max(water_.high, waterLevel);
}

std::string MeetingLog::WaterStretch::Describe() const {
  return std::string(what) + " on frames " + std::to_string(from) + "-" + std::to_string(to) + " (" +
         std::to_string(to - from + 1) + "; view left at map x " + std::to_string(std::lround(fromLeft)) + " to " +
         std::to_string(std::lround(toLeft)) + "), its level " + std::to_string(std::lround(low)) + " to " +
         std::to_string(std::lround(high));
}

std::vector<std::string> MeetingLog::WaterFaults() const {
  std::vector<std::string> found = waterFaults_;
  if (water_.what != nullptr) found.push_back(water_.Describe());
  return found;
}

std::vector<std::string> MeetingLog::FormationMembersCrashed() const {
  struct Tally {
    int members = 0, crashed = 0;
    const EnemyLife* first = nullptr;
  };
  std::map<int, Tally> formations;  // by the leader's life; a lone flyer by its own, negated
  for (size_t i = 0; i < lives.size(); ++i) {
    const EnemyLife& l = lives[i];
    if (!l.member) continue;
    Tally& t = formations[l.leader >= 0 ? l.leader : -1 - static_cast<int>(i)];
    t.members += 1;
    if (!l.crashed) continue;
    t.crashed += 1;
    if (t.first == nullptr) t.first = &l;
  }
  std::vector<std::string> found;
  for (const auto& [key, t] : formations) {
    if (t.crashed == 0) continue;
    const EnemyLife& placed = lives[static_cast<size_t>(key >= 0 ? key : -1 - key)];
    found.push_back("kind " + std::to_string(placed.kind) + (key >= 0 ? "" : " alone") + " placed at cell " +
                    Cell(placed.firstMapX, placed.firstMapY) + " from frame " + std::to_string(placed.firstFrame) +
                    ": " + std::to_string(t.crashed) + " of " + std::to_string(t.members) +
                    " members crashed, the first at map " + MapPoint(t.first->lastMapX, t.first->lastMapY) +
                    " on frame " + std::to_string(t.first->lastFrame));
  }
  return found;
}

const EnemyLife* MeetingLog::LifeOfSlot(int slot) const {
  if (slot < 0 || slot >= ENEMY_POOL_SIZE || slotLife_[slot] < 0) return nullptr;
  return &lives[static_cast<size_t>(slotLife_[slot])];
}

int MeetingLog::SwimmersMade() const {
  return stage != 5 ? 0 : static_cast<int>(std::count_if(lives.begin(), lives.end(), [](const EnemyLife& l) {
    return l.kind == STAGE5_ENEMY_SWIMMER;
  }));
}

std::vector<std::string> MeetingLog::SwimmersBurstBeforeSwimming() const {
  std::vector<std::string> found;
  if (stage != 5) return found;
  for (const EnemyLife& l : lives)
    if (l.kind == STAGE5_ENEMY_SWIMMER && l.crashed && !l.everInWater)
      found.push_back("a swimmer made at map " + MapPoint(l.firstMapX, l.firstMapY) + " on frame " +
                      std::to_string(l.firstFrame) + " burst at map " + MapPoint(l.lastMapX, l.lastMapY) +
                      " on frame " + std::to_string(l.lastFrame) + " (" +
                      std::to_string(l.framesOnScreen) + " frames on screen)");
  return found;
}
