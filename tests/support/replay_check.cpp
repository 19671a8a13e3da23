/*
 * Hashes the game state at each Take and either files it under replayCursor or checks it against
 * the recording's entry there; a null expected means recording. The first mismatch is kept and
 * ends further comparing, while the count of compared frames lets Verdict catch a playback that
 * stopped early.
 */
#include "support/replay_check.h"

#include "core/input.h"
#include "support/state_hash.h"

void ReplayStateCheck::Take(const std::string& where) {
  RecordedFrameState now;
  now.parts = HashGameState();
  now.hash = FrameStateHash(now.parts);
  // Folded in before any comparison, so the digest also covers frames taken after a mismatch.
  digest = MixDigest(digest, now.hash);
  if (expected == nullptr) {
    hashes[replayCursor] = std::move(now);
    return;
  }
  if (!mismatch.empty()) return;
  const auto found = expected->find(replayCursor);
  const std::string at = " at replay element " + std::to_string(replayCursor) + " (" + where + ")";
  if (found == expected->end()) {
    mismatch = "a stage frame that was not recorded" + at;
    return;
  }
  comparedFrames += 1;
  const RecordedFrameState& recorded = found->second;
  if (recorded.parts.empty()) {
    if (recorded.hash != now.hash) mismatch = "the game state differs" + at;
    return;
  }
  if (pausedOnTheWay) {
    const std::vector<StatePart>& parts = GameStateParts();
    // Copying the recorded hash over makes this part compare equal. The frame's own hash was
    // computed before and still holds the sounds, so only the parts are compared below.
    for (std::size_t i = 0; i < parts.size() && i < now.parts.size() && i < recorded.parts.size(); ++i)
      if (std::string(parts[i].name) == SOUNDS_ASKED_PART) now.parts[i] = recorded.parts[i];
  }
  const std::string part = FirstDifferingPart(recorded.parts, now.parts);
  if (!part.empty()) mismatch = part + " differs" + at;
}

std::string ReplayStateCheck::Verdict() const {
  if (!mismatch.empty()) return mismatch;
  const int recorded = expected == nullptr ? 0 : static_cast<int>(expected->size());
  // With 900 of 1000 recorded frames compared, a playback fails even though no frame differed.
  if (expected == nullptr || comparedFrames != recorded)
    return "the playback compared " + std::to_string(comparedFrames) + " of " + std::to_string(recorded) +
           " recorded stage frames";
  return {};
}

// The map yields its keys in ascending order. Gaps between elements are lost, so FramesOf restores
// the same keys only for consecutive ones.
std::vector<uint32_t> ReplayStateCheck::FrameHashes() const {
  std::vector<uint32_t> list;
  for (const auto& [element, frame] : hashes) list.push_back(frame.hash);
  return list;
}

std::map<int, RecordedFrameState> ReplayStateCheck::FramesOf(int firstElement, const std::vector<uint32_t>& frameHashes) {
  std::map<int, RecordedFrameState> frames;
  for (std::size_t k = 0; k < frameHashes.size(); ++k)
    frames[firstElement + static_cast<int>(k)] = RecordedFrameState{{}, frameHashes[k]};
  return frames;
}
