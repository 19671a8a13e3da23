#include "support/state_hash.h"

#include <cstring>

#include "core/camera.h"
#include "core/effects.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/hud.h"
#include "core/map.h"
#include "core/medals.h"
#include "core/player.h"
#include "core/records.h"
#include "core/sound.h"
#include "core/terrain.h"
#include "core/weapons.h"

namespace {

template <typename T>
StatePart Part(const char* name, const T& value) {
  return {name, &value, sizeof value};
}

// The part pool as play sees it. A reset leaves a part's offsetX as it was
// and creation sets it, so a free part keeps the offset of whatever used the
// slot before, possibly in an earlier game of this process: free parts are
// hashed without it.
EnemyPart partsInPlay[ENEMY_PART_POOL_SIZE];

void CopyPartsInPlay() {
  std::memcpy(partsInPlay, enemyParts, sizeof partsInPlay);  // padding included, as the other parts are hashed
  for (EnemyPart& part : partsInPlay)
    if (part.kind < 0) part.offsetX = 0.0;
}

// The sounds this frame asked for. A request sets its slot's cool-down, and
// the requests are played and cleared before the frame ends, so a slot asked
// for shows as a cool-down one below its start; the cool-downs themselves
// also carry what the menus before the stage asked for.
uint8_t soundsAsked[SOUND_SLOT_COUNT];

void NoteSoundsAsked() {
  for (int slot = 0; slot < SOUND_SLOT_COUNT; ++slot) {
    const int16_t start = slot >= 14 && slot <= 16 ? WALL_COLLAPSE_COOLDOWN_FRAMES : SOUND_COOLDOWN_FRAMES;
    soundsAsked[slot] = soundRequests[slot] != 0 || soundCooldowns[slot] == start - 1 ? 1 : 0;
  }
}

constexpr uint64_t FNV_PRIME = 1099511628211ull;
constexpr uint64_t FNV_START = 14695981039346656037ull;

// FNV-1a over 64-bit words (the tail byte by byte): a few megabytes are
// hashed every frame. Any one changed word changes the result.
uint64_t HashBytes(const void* data, std::size_t size, uint64_t h = FNV_START) {
  constexpr uint64_t PRIME = FNV_PRIME;
  const auto* p = static_cast<const unsigned char*>(data);
  std::size_t i = 0;
  for (; i + sizeof(uint64_t) <= size; i += sizeof(uint64_t)) {
    uint64_t word;
    std::memcpy(&word, p + i, sizeof word);
    h = (h ^ word) * PRIME;
  }
  for (; i < size; ++i) h = (h ^ p[i]) * PRIME;
  return h;
}

}  // namespace

std::vector<StatePart> GameStateParts() {
  return {
      Part("enemies", enemies),
      Part("enemyParts", partsInPlay),
      Part("enemyBullets", enemyBullets),
      Part("enemyMissiles", enemyMissiles),
      Part("effects", effects),
      Part("medals", medals),
      Part("banners", banners),
      Part("playerShots", playerShots),
      Part("player", player),
      Part("score", score),
      Part(SOUNDS_ASKED_PART, soundsAsked),
      Part("extendProgress", extendProgress),
      Part("randomState", randomState),
      Part("cameraX", cameraX),
      Part("cameraY", cameraY),
      Part("scrollDistX", scrollDistX),
      Part("scrollDistY", scrollDistY),
      Part("scrollDirection", scrollDirection),
      Part("scrollSpeed", scrollSpeed),
      Part("activeLoop", activeLoop),
      Part("loopReleased", loopReleased),
      Part("checkpointIndex", checkpointIndex),
      Part("shakeX", shakeX),
      Part("shakeY", shakeY),
      Part("shakeCounter", shakeCounter),
      Part("deathTimer", deathTimer),
      Part("stageCleared", stageCleared),
      Part("clearCounter", clearCounter),
      Part("bossFinished", bossFinished),
      Part("bossPresent", bossPresent),
      Part("bossGroupGone", bossGroupGone),
      Part("bossGroupDestroyed", bossGroupDestroyed),
      Part("bossGaugeValue", bossGaugeValue),
      Part("stageLink", stageLink),
      Part("stageLinkB", stageLinkB),
      Part("stageLinkValue", stageLinkValue),
      Part("gravity", gravity),
      Part("waterLevel", waterLevel),
      Part("waterMode", waterMode),
      Part("bossRushStage", bossRushStage),
      Part("goodEnding", goodEnding),
      Part("stageFrame", stageFrame),
      Part("skillLevels", skillLevels),
      // upgradePoints stays out: a playback takes the recorded levels and
      // never spends the points a later stage starts with.
      Part("stageRanks", stageRanks),
      Part("bossBeatenInTime", bossBeatenInTime),
      Part("upgradePointsEarned", upgradePointsEarned),
      Part("resultRank", resultRank),
      Part("terrainTileGrid", terrainTileGrid),
      Part("collisionGrid", collisionGrid),
      Part("solidObjects", solidObjects),
  };
}

std::vector<uint64_t> HashGameState() {
  CopyPartsInPlay();
  NoteSoundsAsked();
  std::vector<uint64_t> hashes;
  for (const StatePart& part : GameStateParts()) hashes.push_back(HashBytes(part.data, part.size));
  return hashes;
}

std::string FirstDifferingPart(const std::vector<uint64_t>& expected, const std::vector<uint64_t>& actual) {
  const std::vector<StatePart> parts = GameStateParts();
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i >= expected.size() || i >= actual.size()) return "the number of state parts";
    if (expected[i] != actual[i]) return parts[i].name;
  }
  return {};
}

namespace {

// Values fed to the frame's digest one by one, never a structure as a whole.
struct ValueDigest {
  uint64_t h = FNV_START;
  template <typename T>
  void Add(T value) {
    h = HashBytes(&value, sizeof value, h);
  }
  template <typename T, std::size_t N>
  void Add(const T (&values)[N]) {
    for (const T& v : values) Add(v);
  }
  // An enemy record or a part: its slot, kind, state, hit points, place
  // and hit circles.
  template <typename Record>
  void AddRecord(int slot, const Record& r) {
    Add(slot);
    Add(r.kind);
    Add(r.state);
    Add(r.hp);
    Add(r.mapX);
    Add(r.mapY);
    Add(r.angle);
    Add(r.hitRadius);
    Add(r.hitOffsetX);
    Add(r.hitOffsetY);
  }
};

}  // namespace

uint64_t HashFrameValues() {
  NoteSoundsAsked();
  ValueDigest d;
  d.Add(stageNumber);
  d.Add(stageFrame);
  d.Add(score);
  d.Add(randomState);
  d.Add(soundsAsked);
  d.Add(player.mapX);
  d.Add(player.mapY);
  d.Add(player.lives);
  d.Add(player.flitGauge);
  d.Add(deathTimer);
  d.Add(cameraX);
  d.Add(cameraY);
  d.Add(scrollSpeed);
  d.Add(bossGaugeValue);
  d.Add(stageLink);
  d.Add(stageCleared);
  d.Add(clearCounter);
  d.Add(bossBeatenInTime);
  d.Add(upgradePointsEarned);
  d.Add(resultRank);
  for (int i = 0; i < ENEMY_POOL_SIZE; ++i) {
    const Enemy& e = enemies[i];
    if (e.kind < 0) continue;
    d.AddRecord(i, e);
    d.Add(e.subtype);
    d.Add(e.phase);
  }
  for (int i = 0; i < ENEMY_PART_POOL_SIZE; ++i) {
    const EnemyPart& p = enemyParts[i];
    if (p.kind < 0) continue;
    d.AddRecord(i, p);
    d.Add(p.frame);
  }
  for (int i = 0; i < ENEMY_BULLET_POOL_SIZE; ++i) {
    const EnemyBullet& b = enemyBullets[i];
    if (b.state <= 0) continue;
    d.Add(i);
    d.Add(b.kind);
    d.Add(b.state);
    d.Add(b.mapX);
    d.Add(b.mapY);
    d.Add(b.angle);
    d.Add(b.hitRadius);
  }
  d.Add(playerShots.state);
  d.Add(playerShots.kind);
  d.Add(playerShots.mapX);
  d.Add(playerShots.mapY);
  for (const EnemyMissile& m : enemyMissiles) {
    if (m.kind < 0) continue;
    d.Add(m.kind);
    d.Add(m.state);
    d.Add(m.mapX);
    d.Add(m.mapY);
  }
  for (int i = 0; i < EFFECT_POOL_SIZE; ++i) {
    const Effect& f = effects[i];
    if (f.state == 0) continue;
    d.Add(i);
    d.Add(f.kind);
    d.Add(f.frame);
    d.Add(f.mapX);
    d.Add(f.mapY);
    d.Add(f.scale);
    d.Add(f.blendMode);
    d.Add(f.tintR);
    d.Add(f.tintG);
    d.Add(f.tintB);
  }
  return d.h;
}

uint64_t MixDigest(uint64_t digest, uint64_t value) { return HashBytes(&value, sizeof value, digest); }
