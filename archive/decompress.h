#pragma once
// Unpacking of a packed archive block: a PackedDataHeader (u32 original size,
// u32 block size including the header, u8 escape byte E) and then a byte
// stream of
//   c (c != E)      a literal byte
//   E E             the literal E
//   E b [x] [d...]  a back-reference: code v = b - 1 when b > E, else b;
//                   length (v >> 3) + 4, or ((v >> 3) | x << 5) + 4 when bit 2
//                   of v is set; by the low two bits of v a 1-, 2- or 3-byte
//                   distance field (value + 1), or (3) the previous distance + 1.
// A back-reference longer than its distance repeats the last bytes.

#include <cstddef>
#include <cstdint>

// Unpacks block (blockSize bytes available, unscrambled) into out (outSize
// bytes) -> the original size. Without out, only reads the header and
// returns the original size. -1 for a block that is not well formed: a
// header that does not fit or claims more bytes than given, an element cut
// off by the end of the stream, a distance reaching before the start of the
// output, more output than the original size, or less output than that.
// Nothing is read or written outside the two buffers.
std::int64_t DecompressArchiveData(const unsigned char* block, std::size_t blockSize, unsigned char* out,
                                   std::size_t outSize);
