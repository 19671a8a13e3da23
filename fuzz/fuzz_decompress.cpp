// The packed-stream decoder on arbitrary blocks: whatever the header claims
// and whatever the stream holds, nothing is read or written outside the two
// buffers.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "archive/decompress.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::int64_t originalSize = DecompressArchiveData(data, size, nullptr, 0);
  if (originalSize < 0) return 0;
  // Outputs are sized exactly, capped at what the block could unpack to (the
  // longest match, 8195 bytes, takes three stream bytes) so that a huge claim
  // costs no time.
  const std::int64_t most = static_cast<std::int64_t>(size / 3 + 1) * 8195;
  std::vector<unsigned char> out(static_cast<size_t>(originalSize < most ? originalSize : most));
  const std::int64_t result = DecompressArchiveData(data, size, out.data(), out.size());
  return result == originalSize || result == -1 ? 0 : 1;
}
