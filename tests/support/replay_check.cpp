#include "support/replay_check.h"

#include "core/input.h"
#include "support/state_hash.h"

void ReplayStateCheck::Take(const std::string& where) {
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
  const std::string part = FirstDifferingPart(found->second, now);
  if (!part.empty()) mismatch = part + " differs at replay element " + std::to_string(replayCursor) + " (" + where + ")";
}
