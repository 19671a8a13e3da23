#include "tools/record_clears_file.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "core/game_state.h"
#include "core/records.h"
#include "frontend/replay_files.h"
#include "support/state_hash.h"
#include "tools/pilot.h"

namespace {

constexpr char MAGIC[8] = {'F', 'L', 'I', 'T', 'C', 'L', 'R', '1'};
constexpr size_t HEADER_SIZE = sizeof MAGIC + 4 + 4 + 4 * 2;

void Put(std::string& out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Reads the file from front to back; every read is checked against what is left.
struct Reader {
  const std::string& bytes;
  size_t at = 0;
  bool Has(size_t n) const { return bytes.size() - at >= n; }
  uint64_t Take(int n) {
    uint64_t value = 0;
    for (int i = 0; i < n; ++i) value |= uint64_t(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
    at += n;
    return value;
  }
};

}  // namespace

std::string ClearFileName(int stage, int difficulty) {
  std::string name = difficulty >= 0 && difficulty < DIFFICULTY_COUNT ? difficultyNames[difficulty] : "UNKNOWN";
  for (char& c : name) c = static_cast<char>(c - 'A' + 'a');
  return "s" + std::to_string(stage) + "_" + name + ".clear";
}

std::string EncodeClearRecording(const ClearRecording& r) {
  std::string out(MAGIC, sizeof MAGIC);
  Put(out, static_cast<uint8_t>(r.stage), 1);
  Put(out, static_cast<uint8_t>(r.difficulty), 1);
  Put(out, 0, 2);
  Put(out, static_cast<uint32_t>(r.result.score), 4);
  Put(out, static_cast<uint16_t>(r.result.resultRank), 2);
  Put(out, static_cast<uint16_t>(r.result.upgradePointsEarned), 2);
  Put(out, static_cast<uint16_t>(r.result.bossBeatenInTime), 2);
  Put(out, static_cast<uint16_t>(r.result.livesLost), 2);
  Put(out, r.replay.size(), 4);
  for (int element : r.replay) out.push_back(static_cast<char>(element & 0xFF));
  Put(out, r.hashes.size(), 4);
  for (uint32_t h : r.hashes) Put(out, h, 4);
  return out;
}

std::string DecodeClearRecording(const std::string& bytes, ClearRecording* into) {
  Reader in{bytes};
  if (!in.Has(HEADER_SIZE) || std::memcmp(bytes.data(), MAGIC, sizeof MAGIC) != 0) return "not a recorded clear";
  in.at = sizeof MAGIC;
  ClearRecording r;
  r.stage = static_cast<int>(in.Take(1));
  r.difficulty = static_cast<int>(in.Take(1));
  if (in.Take(2) != 0) return "unknown header bytes";
  if (r.stage < 1 || r.stage > PLAYING_STAGE_COUNT) return "stage out of range";
  if (r.difficulty < 0 || r.difficulty >= DIFFICULTY_COUNT) return "difficulty out of range";
  r.result.score = static_cast<int32_t>(in.Take(4));
  r.result.resultRank = static_cast<int16_t>(in.Take(2));
  r.result.upgradePointsEarned = static_cast<int16_t>(in.Take(2));
  r.result.bossBeatenInTime = static_cast<int16_t>(in.Take(2));
  r.result.livesLost = static_cast<int16_t>(in.Take(2));
  if (!in.Has(4)) return "cut short before the replay";
  const uint64_t replaySize = in.Take(4);
  if (replaySize > REPLAY_MAX_FILE_SIZE || !in.Has(replaySize)) return "replay size out of range";
  r.replay = DecodeReplayBytes(reinterpret_cast<const uint8_t*>(bytes.data() + in.at), replaySize);
  in.at += replaySize;
  if (CheckReplayElements(r.replay) != REPLAY_OK) return "the replay is not one the game would play";
  if (r.replay[0] != r.difficulty) return "the replay is of another difficulty";
  if (!in.Has(4)) return "cut short before the hashes";
  const uint64_t frames = in.Take(4);
  // One hash per stage frame, each frame one replay element.
  if (frames == 0 || frames > replaySize || bytes.size() - in.at != frames * 4) return "hash count out of range";
  r.hashes.resize(frames);
  for (uint32_t& h : r.hashes) h = static_cast<uint32_t>(in.Take(4));
  *into = std::move(r);
  return "";
}

namespace {

// The pools that records point into (an owner, a parent): a pointer is
// hashed as the pool and the offset it points at, so that the hash is the
// same in every process (addresses differ between programs and runs).
struct Pool {
  const char* begin;
  size_t size;
};

uint64_t Relocated(uint64_t word, const Pool* pools, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const uintptr_t at = static_cast<uintptr_t>(word) - reinterpret_cast<uintptr_t>(pools[i].begin);
    if (static_cast<uintptr_t>(word) >= reinterpret_cast<uintptr_t>(pools[i].begin) && at < pools[i].size)
      return (uint64_t(i + 1) << 48) | at;
  }
  return word;
}

constexpr size_t CHUNK = 4096;  // bytes hashed together; an unchanged chunk keeps its hash
constexpr uint64_t FNV_PRIME = 1099511628211ull;
constexpr uint64_t FNV_START = 14695981039346656037ull;

// What the last frame hashed, chunk by chunk: most of the state (free pool
// slots, the terrain) stays as it was from one frame to the next, and a
// comparison costs far less than a hash.
struct PartCache {
  std::vector<char> bytes;
  std::vector<uint64_t> chunkHashes;
};
std::vector<PartCache> caches;

uint64_t HashChunk(const char* p, size_t size, const Pool* pools, size_t poolCount) {
  uint64_t h = FNV_START;
  size_t i = 0;
  // Records keep their pointers 8-byte aligned, as the pools are.
  for (; i + sizeof(uint64_t) <= size; i += sizeof(uint64_t)) {
    uint64_t word;
    std::memcpy(&word, p + i, sizeof word);
    h = (h ^ Relocated(word, pools, poolCount)) * FNV_PRIME;
  }
  for (; i < size; ++i) h = (h ^ static_cast<uint8_t>(p[i])) * FNV_PRIME;
  return h;
}

}  // namespace

uint32_t CombinedStateHash() {
  HashGameState();  // brings every state part up to date
  const Pool pools[] = {{reinterpret_cast<const char*>(enemies), sizeof enemies},
                        {reinterpret_cast<const char*>(enemyParts), sizeof enemyParts},
                        {reinterpret_cast<const char*>(enemyBullets), sizeof enemyBullets}};
  const std::vector<StatePart> parts = GameStateParts();
  caches.resize(parts.size());
  uint64_t h = FNV_START;
  for (size_t k = 0; k < parts.size(); ++k) {
    const auto* p = static_cast<const char*>(parts[k].data);
    const size_t size = parts[k].size;
    PartCache& cache = caches[k];
    if (cache.bytes.size() != size) {
      cache.bytes.assign(size, 0);
      cache.chunkHashes.assign((size + CHUNK - 1) / CHUNK, 0);
      for (size_t c = 0; c < cache.chunkHashes.size(); ++c) {
        const size_t n = std::min(CHUNK, size - c * CHUNK);
        cache.chunkHashes[c] = HashChunk(cache.bytes.data() + c * CHUNK, n, pools, std::size(pools));
      }
    }
    for (size_t c = 0; c < cache.chunkHashes.size(); ++c) {
      const size_t at = c * CHUNK, n = std::min(CHUNK, size - at);
      if (std::memcmp(cache.bytes.data() + at, p + at, n) != 0) {
        std::memcpy(cache.bytes.data() + at, p + at, n);
        cache.chunkHashes[c] = HashChunk(p + at, n, pools, std::size(pools));
      }
      h = (h ^ cache.chunkHashes[c]) * FNV_PRIME;
    }
  }
  return static_cast<uint32_t>(h ^ (h >> 32));
}

ClearPlayback PlayClearRecording(const ClearRecording& recording) {
  ClearPlayback out;
  PilotFlight flight;
  flight.stage = recording.stage;
  flight.difficulty = recording.difficulty;
  const PilotTally t = PlayBackStage(flight, recording.replay, [&out] { out.hashes.push_back(CombinedStateHash()); });
  out.resultReached = t.resultReached;
  out.result = ClearResult{t.score, t.resultRank, t.upgradePointsEarned, t.bossBeatenInTime,
                           static_cast<int16_t>(t.livesLost)};
  return out;
}

std::string CompareClearPlayback(const ClearRecording& recording, const ClearPlayback& playback) {
  const size_t common = std::min(recording.hashes.size(), playback.hashes.size());
  for (size_t i = 0; i < common; ++i)
    if (recording.hashes[i] != playback.hashes[i])
      return "the game state differs after stage frame " + std::to_string(i + 1);
  if (playback.hashes.size() != recording.hashes.size())
    return "the playback ran " + std::to_string(playback.hashes.size()) + " stage frames, the recording " +
           std::to_string(recording.hashes.size());
  if (!playback.resultReached) return "the playback never got past the result screen";
  const ClearResult& a = recording.result;
  const ClearResult& b = playback.result;
  if (!(a == b))
    return "the result differs: recorded score " + std::to_string(a.score) + " rank " + std::to_string(a.resultRank) +
           " points " + std::to_string(a.upgradePointsEarned) + " in time " + std::to_string(a.bossBeatenInTime) +
           " lives lost " + std::to_string(a.livesLost) + ", played back score " + std::to_string(b.score) +
           " rank " + std::to_string(b.resultRank) + " points " + std::to_string(b.upgradePointsEarned) +
           " in time " + std::to_string(b.bossBeatenInTime) + " lives lost " + std::to_string(b.livesLost);
  return "";
}
