#include "support/state_hash.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>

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
#include "support/state_fields.h"

namespace {

constexpr uint64_t FNV_PRIME = 1099511628211ull;
constexpr uint64_t FNV_START = 14695981039346656037ull;

// One value into the hash. The shift carries a change in a word's high bits
// (a double's sign and exponent) down to the low ones.
uint64_t Fold(uint64_t h, uint64_t word) {
  h = (h ^ word) * FNV_PRIME;
  return h ^ (h >> 32);
}

// The pool slot a record's pointer points at (-1 none): the same in every run.
template <typename Record, std::size_t N>
int64_t SlotIn(const Record* p, const Record (&pool)[N]) {
  if (p == nullptr) return -1;
  const auto at = reinterpret_cast<uintptr_t>(p) - reinterpret_cast<uintptr_t>(pool);
  if (reinterpret_cast<uintptr_t>(p) < reinterpret_cast<uintptr_t>(pool) || at >= sizeof pool) return -2;
  return static_cast<int64_t>(at / sizeof(Record));
}

// Values folded one by one: a number as its value (a double as its bits), an
// array element by element, a record field by field (state_fields.h), a
// pointer into a pool as its slot.
struct ValueHash {
  uint64_t h = FNV_START;

  template <typename T>
    requires std::is_integral_v<T>
  void operator()(const T& value) {
    h = Fold(h, static_cast<uint64_t>(value));
  }
  void operator()(const double& value) { h = Fold(h, std::bit_cast<uint64_t>(value)); }
  template <typename T, std::size_t N>
  void operator()(const T (&values)[N]) {
    for (const T& v : values) (*this)(v);
  }
  template <typename Record>
    requires std::is_class_v<Record>
  void operator()(const Record& record) {
    VisitFields(record, *this);
  }
  void operator()(Enemy* const& p) { (*this)(SlotIn(p, enemies)); }
  void operator()(EnemyPart* const& p) { (*this)(SlotIn(p, enemyParts)); }
  void operator()(EnemyBullet* const& p) { (*this)(SlotIn(p, enemyBullets)); }
};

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

using PartHash = uint64_t (*)();

template <auto& Value>
uint64_t HashWhole() {
  ValueHash h;
  h(Value);
  return h.h;
}

// A pool of enemy records: the records in use, each with its slot. A free
// record is one a reset left (kind below 0, state 0); what it still holds
// never reaches play (the allocation sets it up again), so it stays out, and
// the thousands of free slots cost nothing.
template <auto& Pool>
uint64_t HashRecordsInUse() {
  ValueHash h;
  int slot = 0;
  for (const auto& record : Pool) {
    if (record.kind >= 0 || record.state != 0) {
      h(slot);
      h(record);
    }
    ++slot;
  }
  return h.h;
}

// A terrain grid: a plain array of integers, taken eight bytes at a time (its
// values packed, no padding) and chunk by chunk, a chunk's hash kept while its
// bytes stay as they were: most frames change no cell, and a comparison costs
// far less than a hash.
template <auto& Grid>
uint64_t HashGrid() {
  constexpr std::size_t CHUNK = 4096, SIZE = sizeof Grid;
  static_assert(SIZE % sizeof(uint64_t) == 0 && CHUNK % sizeof(uint64_t) == 0);
  static std::vector<char> seen;
  static std::vector<uint64_t> chunkHashes;
  const auto* bytes = reinterpret_cast<const char*>(Grid);
  auto hashChunk = [](const char* p, std::size_t size) {
    uint64_t h = FNV_START;
    for (std::size_t i = 0; i < size; i += sizeof(uint64_t)) {
      uint64_t word;
      std::memcpy(&word, p + i, sizeof word);
      h = Fold(h, word);
    }
    return h;
  };
  if (seen.empty()) {
    seen.assign(bytes, bytes + SIZE);
    for (std::size_t at = 0; at < SIZE; at += CHUNK) chunkHashes.push_back(hashChunk(bytes + at, std::min(CHUNK, SIZE - at)));
  }
  uint64_t h = FNV_START;
  for (std::size_t c = 0; c < chunkHashes.size(); ++c) {
    const std::size_t at = c * CHUNK, size = std::min(CHUNK, SIZE - at);
    if (std::memcmp(seen.data() + at, bytes + at, size) != 0) {
      std::memcpy(seen.data() + at, bytes + at, size);
      chunkHashes[c] = hashChunk(bytes + at, size);
    }
    h = Fold(h, chunkHashes[c]);
  }
  return h;
}

struct HashedPart {
  StatePart part;
  PartHash hash;
};

template <auto& Value>
HashedPart Whole(const char* name, PartHash hash = HashWhole<Value>) {
  return {{name, &Value, sizeof Value}, hash};
}

const std::vector<HashedPart>& HashedParts() {
  static const std::vector<HashedPart> parts = {
      Whole<enemies>("enemies", HashRecordsInUse<enemies>),
      Whole<enemyParts>("enemyParts", HashRecordsInUse<enemyParts>),
      Whole<enemyBullets>("enemyBullets", HashRecordsInUse<enemyBullets>),
      Whole<enemyMissiles>("enemyMissiles", HashRecordsInUse<enemyMissiles>),
      Whole<effects>("effects"),  // small enough to take whole
      Whole<medals>("medals"),
      Whole<banners>("banners"),
      Whole<playerShots>("playerShots"),
      Whole<player>("player"),
      Whole<score>("score"),
      Whole<soundsAsked>(SOUNDS_ASKED_PART),
      Whole<extendProgress>("extendProgress"),
      Whole<randomState>("randomState"),
      Whole<cameraX>("cameraX"),
      Whole<cameraY>("cameraY"),
      Whole<scrollDistX>("scrollDistX"),
      Whole<scrollDistY>("scrollDistY"),
      Whole<scrollDirection>("scrollDirection"),
      Whole<scrollSpeed>("scrollSpeed"),
      Whole<activeLoop>("activeLoop"),
      Whole<loopReleased>("loopReleased"),
      Whole<checkpointIndex>("checkpointIndex"),
      Whole<shakeX>("shakeX"),
      Whole<shakeY>("shakeY"),
      Whole<shakeCounter>("shakeCounter"),
      Whole<deathTimer>("deathTimer"),
      Whole<stageCleared>("stageCleared"),
      Whole<clearCounter>("clearCounter"),
      Whole<bossFinished>("bossFinished"),
      Whole<bossPresent>("bossPresent"),
      Whole<bossGroupGone>("bossGroupGone"),
      Whole<bossGroupDestroyed>("bossGroupDestroyed"),
      Whole<bossGaugeValue>("bossGaugeValue"),
      Whole<stageLink>("stageLink"),
      Whole<stageLinkB>("stageLinkB"),
      Whole<stageLinkValue>("stageLinkValue"),
      Whole<gravity>("gravity"),
      Whole<waterLevel>("waterLevel"),
      Whole<waterMode>("waterMode"),
      Whole<bossRushStage>("bossRushStage"),
      Whole<goodEnding>("goodEnding"),
      Whole<stageFrame>("stageFrame"),
      Whole<skillLevels>("skillLevels"),
      // upgradePoints stays out: a playback takes the recorded levels and
      // never spends the points a later stage starts with.
      Whole<stageRanks>("stageRanks"),
      Whole<bossBeatenInTime>("bossBeatenInTime"),
      Whole<upgradePointsEarned>("upgradePointsEarned"),
      Whole<resultRank>("resultRank"),
      Whole<terrainTileGrid>("terrainTileGrid", HashGrid<terrainTileGrid>),
      Whole<collisionGrid>("collisionGrid", HashGrid<collisionGrid>),
      Whole<solidObjects>("solidObjects"),
  };
  return parts;
}

}  // namespace

const std::vector<StatePart>& GameStateParts() {
  static const std::vector<StatePart> parts = [] {
    std::vector<StatePart> list;
    for (const HashedPart& p : HashedParts()) list.push_back(p.part);
    return list;
  }();
  return parts;
}

std::vector<uint64_t> HashGameState() {
  NoteSoundsAsked();
  std::vector<uint64_t> hashes;
  hashes.reserve(HashedParts().size());
  for (const HashedPart& p : HashedParts()) hashes.push_back(p.hash());
  return hashes;
}

uint32_t FrameStateHash(const std::vector<uint64_t>& parts) {
  uint64_t h = FNV_START;
  for (uint64_t part : parts) h = Fold(h, part);
  return static_cast<uint32_t>(h ^ (h >> 32));
}

std::string FirstDifferingPart(const std::vector<uint64_t>& expected, const std::vector<uint64_t>& actual) {
  const std::vector<StatePart>& parts = GameStateParts();
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i >= expected.size() || i >= actual.size()) return "the number of state parts";
    if (expected[i] != actual[i]) return parts[i].name;
  }
  return {};
}

uint64_t MixDigest(uint64_t digest, uint64_t value) { return Fold(digest, value); }
