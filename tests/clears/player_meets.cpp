#include "player_meets.h"

#include <algorithm>

#include "core/game_state.h"
#include "core/sound.h"
#include "core/view.h"
#include "stages/stage5/stage5_kinds.h"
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

}  // namespace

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
      if (e.parent != nullptr && IsFormationKind(e.kind)) {
        const long parentSlot = e.parent - enemies;
        if (parentSlot >= 0 && parentSlot < ENEMY_POOL_SIZE) fresh.leader = slotLife_[parentSlot];
      }
      lives.push_back(fresh);
    }
    slotFrameCount_[slot] = e.frameCount;
    EnemyLife& l = lives[life];
    l.lastFrame = frames;
    if (e.inBossGroup != 0) l.bossGroup = true;
    if (l.bossGroup) bossFight = true;
    if (e.state == 2) {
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
