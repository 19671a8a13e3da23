// The replay reader on arbitrary bytes: decoding and the checks never read
// outside the data, and an accepted replay writes back as the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/input.h"
#include "frontend/replay_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<int> elements = DecodeReplayBytes(data, size);
  if (CheckReplayElements(elements) != REPLAY_OK) return 0;
  replayBuffer = std::move(elements);
  replayCursor = static_cast<int>(replayBuffer.size());
  const std::string bytes = EncodeReplayBytes();
  if (bytes.size() != size || std::memcmp(bytes.data(), data, size) != 0) std::abort();
  return 0;
}
