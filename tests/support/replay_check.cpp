#include "support/replay_check.h"

#include "core/input.h"
#include "support/state_hash.h"

void ReplayStateCheck::Take(const std::string& where) {
  digest = MixDigest(digest, HashFrameValues());
  framesTaken += 1;
  std::vector<uint64_t> now = HashGameState();
  if (expected == nullptr) {
    hashes[replayCursor] = std::move(now);
    return;
  }
  if (!mismatch.empty()) return;
  const auto found = expected->find(replayCursor);
  if (found == expected->end()) {
    mismatch = "stage frame with replay element " + std::to_string(replayCursor) + " was not recorded (" + where + ")";
    return;
  }
  comparedFrames += 1;
  if (pausedOnTheWay) {
    const std::vector<StatePart> parts = GameStateParts();
    for (std::size_t i = 0; i < parts.size() && i < now.size() && i < found->second.size(); ++i)
      if (std::string(parts[i].name) == SOUNDS_ASKED_PART) now[i] = found->second[i];
  }
  const std::string part = FirstDifferingPart(found->second, now);
  if (!part.empty()) mismatch = part + " differs at replay element " + std::to_string(replayCursor) + " (" + where + ")";
}

std::string ReplayStateCheck::Verdict() const {
  if (!mismatch.empty()) return mismatch;
  const int recorded = expected == nullptr ? 0 : static_cast<int>(expected->size());
  if (expected == nullptr || comparedFrames != recorded)
    return "the playback compared " + std::to_string(comparedFrames) + " of " + std::to_string(recorded) +
           " recorded stage frames";
  return {};
}
