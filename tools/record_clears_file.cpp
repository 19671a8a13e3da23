/*
 * Turns one recorded stage clear into bytes and back, plays its replay again, and compares what
 * came out with what was recorded. Decoding runs front to back and hands over a recording only
 * after the last check has passed. Playback works in two ways: a recording with hashes is checked
 * against them frame by frame, while one without gets fresh hashes collected. The comparison then
 * reads the playback's verdict first and its result values after.
 */
#include "tools/record_clears_file.h"

#include <cstring>
#include <map>

#include "core/game_state.h"
#include "core/input.h"
#include "core/records.h"
#include "frontend/replay_files.h"
#include "support/replay_check.h"
#include "tools/pilot.h"

namespace {

constexpr char MAGIC[8] = {'F', 'L', 'I', 'T', 'C', 'L', 'R', '1'};
constexpr size_t HEADER_SIZE = sizeof MAGIC + 4 + 4 + 4 * 2;

// Writes the lowest byte first and drops bits above the given width: 0x1234 in 2 bytes becomes 34
// 12.
void Put(std::string& out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Reads the file from front to back; every read is checked against what is left.
struct Reader {
  const std::string& bytes;
  size_t at = 0;
  // The subtraction is unsigned, so it holds only while at stays within bytes; calling Has before
  // Take keeps it there.
  bool Has(size_t n) const { return bytes.size() - at >= n; }
  // Does no bounds check of its own. The cast to uint8_t keeps a byte such as 0xFF from being
  // sign-extended over the higher bits.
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
  // This shift suits only capitals A to Z. An out-of-range difficulty still gets a name: stage 3
  // gives s3_unknown.clear.
  for (char& c : name) c = static_cast<char>(c - 'A' + 'a');
  return "s" + std::to_string(stage) + "_" + name + ".clear";
}

std::string EncodeClearRecording(const ClearRecording& r) {
  std::string out(MAGIC, sizeof MAGIC);
  Put(out, static_cast<uint8_t>(r.stage), 1);
  Put(out, static_cast<uint8_t>(r.difficulty), 1);
  Put(out, 0, 2);
  Put(out, static_cast<uint32_t>(r.result.score), 4);
  // A negative value survives the round trip: -1 is stored as FF FF, and the decoder's int16_t
  // cast makes it -1 again.
  Put(out, static_cast<uint16_t>(r.result.resultRank), 2);
  Put(out, static_cast<uint16_t>(r.result.upgradePointsEarned), 2);
  Put(out, static_cast<uint16_t>(r.result.bossBeatenInTime), 2);
  Put(out, static_cast<uint16_t>(r.result.livesLost), 2);
  // Each element takes one byte below, so the element count is also the byte count.
  Put(out, r.replay.size(), 4);
  for (int element : r.replay) out.push_back(static_cast<char>(element & 0xFF));
  Put(out, r.hashes.size(), 4);
  for (uint32_t h : r.hashes) Put(out, h, 4);
  return out;
}

std::string DecodeClearRecording(const std::string& bytes, ClearRecording* into) {
  Reader in{bytes};
  // The size test must come first so that memcmp stays within the string; it also covers the fixed
  // fields read up to livesLost.
  if (!in.Has(HEADER_SIZE) || std::memcmp(bytes.data(), MAGIC, sizeof MAGIC) != 0) return "not a recorded clear";
  in.at = sizeof MAGIC;
  // Filled locally, so a failed decode leaves *into untouched.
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
  // The hashes must fill the rest exactly: 3 frames need 12 bytes, and one byte more or less is
  // refused. A recording encoded without hashes is therefore refused here too.
  const uint64_t frames = in.Take(4);
  // One hash per stage frame, each frame one replay element.
  if (frames == 0 || frames > replaySize || bytes.size() - in.at != frames * 4) return "hash count out of range";
  r.hashes.resize(frames);
  for (uint32_t& h : r.hashes) h = static_cast<uint32_t>(in.Take(4));
  *into = std::move(r);
  return "";
}

ClearPlayback PlayClearRecording(const ClearRecording& recording) {
  ClearPlayback out;
  // After stage frame k the replay has been read up to the element after the
  // difficulty, the levels and the k stage frames' bytes.
  const std::map<int, RecordedFrameState> recorded = ReplayStateCheck::FramesOf(2 + SKILL_COUNT, recording.hashes);
  ReplayStateCheck state;
  // state keeps a pointer to the local map, which must live until the verdict is taken.
  if (!recording.hashes.empty()) state.expected = &recorded;
  PilotFlight flight;
  flight.stage = recording.stage;
  flight.difficulty = recording.difficulty;
  int frames = 0;
  const PilotTally t = PlayBackStage(flight, recording.replay,
                                     [&] { state.Take("stage frame " + std::to_string(++frames)); });
  // Without hashes to compare, the keys must show one element per frame: 3 frames need 3 entries,
  // the first at SKILL_COUNT + 2 and the last at SKILL_COUNT + 4.
  if (!recording.hashes.empty()) {
    out.stateVerdict = state.Verdict();
  } else if (state.hashes.size() != static_cast<size_t>(frames) ||
             (frames > 0 && state.hashes.begin()->first != 2 + SKILL_COUNT) ||
             (frames > 0 && state.hashes.rbegin()->first != 1 + SKILL_COUNT + frames)) {
    out.stateVerdict = "the stage frames did not read one replay element each";
  } else {
    out.hashes = state.FrameHashes();
  }
  out.resultReached = t.resultReached;
  out.fightsMet = t.fightsMet;
  out.fightsBeaten = t.fightsBeaten;
  // The values are matched by position, so their order must follow the fields of ClearResult.
  out.result = ClearResult{t.score, t.resultRank, t.upgradePointsEarned, t.bossBeatenInTime,
                           static_cast<int16_t>(t.livesLost)};
  return out;
}

std::string CompareClearPlayback(const ClearRecording& recording, const ClearPlayback& playback) {
  // A state difference is reported before the result, since it names the place where the playback
  // went another way.
  if (!playback.stateVerdict.empty()) return playback.stateVerdict;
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
