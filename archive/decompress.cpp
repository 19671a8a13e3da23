// The packed-stream decoder, checked against both buffers at every element.
#include "archive/decompress.h"

#include <cstring>

#include "archive/archive_format.h"

// Walks the packed stream once, appending literals and copies of earlier output to out, and checks
// each element against the remaining input and output before using it, so a failure midway returns
// -1 with out partly written.
std::int64_t DecompressArchiveData(const unsigned char* block, std::size_t blockSize, unsigned char* out,
                                   std::size_t outSize) {
  if (!block || blockSize < static_cast<std::size_t>(PACKED_HEADER_SIZE)) return -1;
  const std::uint32_t originalSize = ReadLe32(block);
  const std::uint32_t packedSize = ReadLe32(block + 4);
  const unsigned char escape = block[8];
  if (packedSize < PACKED_HEADER_SIZE || packedSize > blockSize) return -1;
  // A size query ends here, so its result vouches for the header alone, not for the stream.
  if (!out) return originalSize;
  if (originalSize > outSize) return -1;

  const unsigned char* in = block + PACKED_HEADER_SIZE;
  const unsigned char* const inEnd = block + packedSize;
  std::size_t written = 0;
  std::uint64_t previousDistance = 0;
  while (in < inEnd) {
    const unsigned char c = *in++;
    if (c != escape) {
      if (written >= originalSize) return -1;
      out[written++] = c;
      continue;
    }
    if (in == inEnd) return -1;
    const unsigned char b = *in++;
    if (b == escape) {
      if (written >= originalSize) return -1;
      out[written++] = escape;
      continue;
    }
    // E itself is taken by the literal, so codes above it close the gap: with E = 10, b = 11 gives
    // v = 10.
    const unsigned int v = b > escape ? b - 1u : b;
    std::size_t length = v >> 3;
    if (v & 4) {
      if (in == inEnd) return -1;
      length |= static_cast<std::size_t>(*in++) << 5;
    }
    // For v = 13 and x = 2 the length is (1 | 64) + 4 = 69.
    length += 4;
    const int fieldBytes = (v & 3) == 3 ? 0 : static_cast<int>(v & 3) + 1;
    if (inEnd - in < fieldBytes) return -1;
    if (fieldBytes > 0) {
      std::uint64_t field = 0;
      for (int i = 0; i < fieldBytes; i++) field |= static_cast<std::uint64_t>(in[i]) << (8 * i);
      in += fieldBytes;
      previousDistance = field;
    }
    // Also runs when no field was read: after distance 5, code 3 gives 6.
    previousDistance += 1;
    const std::uint64_t distance = previousDistance;
    // written never exceeds originalSize, so the subtraction cannot wrap.
    if (distance > written || length > originalSize - written) return -1;
    unsigned char* to = out + written;
    const unsigned char* from = to - distance;
    if (distance >= length) {
      std::memcpy(to, from, length);
    } else {
      // Must copy forwards, one byte at a time: distance 1 and length 5 repeat the last byte five
      // times.
      for (std::size_t i = 0; i < length; i++) to[i] = from[i];  // overlapping: the pattern repeats
    }
    written += length;
  }
  return written == originalSize ? static_cast<std::int64_t>(originalSize) : -1;
}
