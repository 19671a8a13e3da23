/*
 * Packs one 64-bit digest per stage frame into a byte string and unpacks it, and gathers the same
 * kind of list by running the whole program through a replay. The playback hooks a callback into
 * the run, which takes the state after each stage frame and appends its digest. The comparison
 * then sets that list against the decoded one.
 */
#include "tools/recorded_game.h"

#include <cstring>

#include "core/game_state.h"
#include "core/input.h"
#include "tools/pilot_menus.h"

namespace {

constexpr char MAGIC[] = "FLITGST1";
constexpr size_t MAGIC_SIZE = 8;
constexpr size_t DIGEST_SIZE = 8;

void PutLittle(std::string& out, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// The cast through uint8_t matters where char is signed: a byte of 0x80 or more would otherwise
// sign-extend and set the higher bits of the result.
uint64_t GetLittle(const std::string& in, size_t at, int bytes) {
  uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= uint64_t(static_cast<uint8_t>(in[at + static_cast<size_t>(i)])) << (8 * i);
  return v;
}

}  // namespace

std::string EncodeGameStates(const std::vector<uint64_t>& digests) {
  std::string out(MAGIC, MAGIC_SIZE);
  PutLittle(out, digests.size(), 4);
  for (uint64_t d : digests) PutLittle(out, d, DIGEST_SIZE);
  return out;
}

std::string DecodeGameStates(const std::string& bytes, std::vector<uint64_t>* into) {
  if (bytes.size() < MAGIC_SIZE + 4 || std::memcmp(bytes.data(), MAGIC, MAGIC_SIZE) != 0) return "no states file";
  const uint64_t count = GetLittle(bytes, MAGIC_SIZE, 4);
  // The size must match exactly, so 3 frames need 8 + 4 + 24 = 36 bytes. A 32-bit count times 8
  // cannot overflow 64 bits. *into is untouched until this passes.
  if (bytes.size() != MAGIC_SIZE + 4 + count * DIGEST_SIZE)
    return "the file holds " + std::to_string(bytes.size()) + " bytes for " + std::to_string(count) + " frames";
  into->clear();
  for (uint64_t i = 0; i < count; ++i) into->push_back(GetLittle(bytes, MAGIC_SIZE + 4 + i * DIGEST_SIZE, DIGEST_SIZE));
  return "";
}

GamePlayback PlayFromReplayScreen(const std::function<void()>& afterStageFrame, const ReplayStateCheck* expected) {
  GamePlayback out;
  if (expected != nullptr) out.state.expected = &expected->hashes;
  GameWatch watch;
  watch.afterStageFrame = [&] {
    // A stage is added only when the number changes, so staying in it adds nothing.
    if (out.stagesEntered.empty() || out.stagesEntered.back() != stageNumber) out.stagesEntered.push_back(stageNumber);
    out.state.Take("stage " + std::to_string(stageNumber) + ", stage frame " + std::to_string(stageFrame));
    out.digests.push_back(out.state.digest);
    out.cursorAtClose = replayCursor;
    out.ranOut = out.ranOut || replayEnded == 1;
    if (afterStageFrame) afterStageFrame();
  };
  GameRoute route;
  route.choice = TitleChoice::REPLAY;
  if (!PlayThroughTitle(route, GameSoFar{}, nullptr, &watch)) out.stuck = "the program did not start";
  // A reason from the watch replaces the general one above.
  if (!watch.stuck.empty()) out.stuck = watch.stuck;
  out.gameEndMenuSeen = watch.gameEndMenuSeen;
  out.titleAgain = watch.titleAgain;
  return out;
}

std::string CompareGameStates(const std::vector<uint64_t>& recorded, const GamePlayback& played) {
  const std::vector<uint64_t>& d = played.digests;
  // Only the shared length is compared here, so a differing frame is reported ahead of a differing
  // count.
  for (size_t i = 0; i < recorded.size() && i < d.size(); ++i)
    if (recorded[i] != d[i]) return "the game state differs after stage frame " + std::to_string(i + 1) + " of the game";
  if (recorded.size() != d.size())
    return "the playback ran " + std::to_string(d.size()) + " stage frames, the recording " +
           std::to_string(recorded.size());
  return "";
}
