// The packed-stream decoder: every kind of element, and refusal of streams
// that are not well formed (the buffers are sized exactly, so the sanitizer
// build catches any access outside them).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "archive/archive_format.h"
#include "archive/archive_writer.h"
#include "archive/decompress.h"

namespace {

using ByteList = std::vector<unsigned char>;

constexpr unsigned char E = 0x10;  // the escape byte of the hand-made streams

ByteList Block(std::uint32_t originalSize, const ByteList& stream) {
  ByteList block(PACKED_HEADER_SIZE);
  PutLe32(block, 0, originalSize);
  PutLe32(block, 4, static_cast<std::uint32_t>(PACKED_HEADER_SIZE + stream.size()));
  block[8] = E;
  block.insert(block.end(), stream.begin(), stream.end());
  return block;
}

ByteList operator+(ByteList a, const ByteList& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Literal bytes that avoid the escape: 0x20, 0x21, ... wrapping within 0x20-0xEF.
ByteList Literals(size_t n) {
  ByteList out(n);
  for (size_t i = 0; i < n; i++) out[i] = static_cast<unsigned char>(0x20 + (i * 7 + i / 200) % 0xD0);
  return out;
}

// What a back-reference appends, byte by byte.
ByteList Copied(ByteList out, size_t distance, size_t length) {
  for (size_t i = 0; i < length; i++) out.push_back(out[out.size() - distance]);
  return out;
}

std::int64_t Unpack(const ByteList& block, ByteList* out) {
  out->assign(ReadLe32(block.data()), 0xEE);
  return DecompressArchiveData(block.data(), block.size(), out->data(), out->size());
}

struct StreamCase {
  std::string name;
  ByteList stream;
  ByteList expected;
};

TEST(Decompress, EveryElementKind) {
  const ByteList abc = Bytes("abc");
  const ByteList abcdefgh = Bytes("abcdefgh");
  const ByteList lit300 = Literals(300);
  const ByteList lit70000 = Literals(70000);
  const StreamCase cases[] = {
      {"literals", abc, abc},
      {"escape pair is the escape byte", {E, E, 'x', E, E}, {E, 'x', E}},
      {"one-byte distance", abc + ByteList{E, 0x00, 0x02}, Copied(abc, 3, 4)},
      // b = E + 1 is the code E: length (16 >> 3) + 4 = 6, one-byte distance.
      {"code just above the escape", Bytes("abcdef") + ByteList{E, E + 1, 0x05}, Copied(Bytes("abcdef"), 6, 6)},
      // b = E - 1 = 0x0F is used as it is: extra length byte, repeat selector (distance 1).
      {"code just below the escape", abc + ByteList{E, E - 1, 0x00}, Copied(abc, 1, 5)},
      {"two-byte distance", lit300 + ByteList{E, 0x01, 299 & 0xFF, 299 >> 8}, Copied(lit300, 300, 4)},
      {"three-byte distance", lit70000 + ByteList{E, 0x02, 69999 & 0xFF, (69999 >> 8) & 0xFF, 69999 >> 16},
       Copied(lit70000, 70000, 4)},
      // Distance 3, then selector 3: the previous distance plus one (4).
      {"repeat-distance selector", abcdefgh + ByteList{E, 0x00, 0x02, E, 0x03}, Copied(Copied(abcdefgh, 3, 4), 4, 4)},
      {"repeat selector first in a block is distance 1", abc + ByteList{E, 0x03}, Copied(abc, 1, 4)},
      {"overlapping copy of one byte", Bytes("x") + ByteList{E, 0x31, 0x00}, Copied(Bytes("x"), 1, 10)},
      {"overlapping copy of a pattern", abc + ByteList{E, 0x39, 0x02}, Copied(abc, 3, 11)},
      // Length 100: code bits 0, extra byte 3 (96 = 3 << 5).
      {"extra length byte", Bytes("ab") + ByteList{E, 0x04, 0x03, 0x01}, Copied(Bytes("ab"), 2, 100)},
      // The longest match: 31 | 255 << 5 plus 4 = 8195 (code 252 is written 253).
      {"longest match", Bytes("a") + ByteList{E, 253, 0xFF, 0x00}, Copied(Bytes("a"), 1, 8195)},
      {"empty stream", {}, {}},
  };
  for (const StreamCase& c : cases) {
    ByteList out;
    const ByteList block = Block(static_cast<std::uint32_t>(c.expected.size()), c.stream);
    EXPECT_EQ(Unpack(block, &out), static_cast<std::int64_t>(c.expected.size())) << c.name;
    EXPECT_EQ(out, c.expected) << c.name;
    EXPECT_EQ(DecompressArchiveData(block.data(), block.size(), nullptr, 0),
              static_cast<std::int64_t>(c.expected.size()))
        << c.name << ": size query";
  }
}

TEST(Decompress, RefusesStreamsThatAreNotWellFormed) {
  const ByteList a300 = Literals(300);
  struct BadCase {
    std::string name;
    ByteList block;
  };
  ByteList longHeader = Block(3, Bytes("abc"));
  PutLe32(longHeader, 4, 13);  // claims one byte more than given
  ByteList shortHeader = Block(0, {});
  PutLe32(shortHeader, 4, 8);
  const BadCase cases[] = {
      {"distance before the start", Block(6, Bytes("ab") + ByteList{E, 0x00, 0x02})},
      {"repeat distance before the start", Block(4, ByteList{E, 0x03})},
      {"more output than the original size", Block(5, Bytes("ab") + ByteList{E, 0x00, 0x01})},
      {"literal past the original size", Block(2, Bytes("abc"))},
      {"escape at the end", Block(2, Bytes("a") + ByteList{E})},
      {"missing extra length byte", Block(40, Bytes("a") + ByteList{E, 0x04})},
      {"missing distance byte", Block(5, Bytes("a") + ByteList{E, 0x00})},
      {"half a two-byte distance", Block(304, a300 + ByteList{E, 0x01, 0x2B})},
      {"less output than the original size", Block(10, Bytes("abc"))},
      {"block size beyond the buffer", longHeader},
      {"block size below the header", shortHeader},
      {"buffer shorter than a header", Bytes("abcd")},
  };
  for (const BadCase& c : cases) {
    ByteList out(c.block.size() >= PACKED_HEADER_SIZE ? ReadLe32(c.block.data()) : 0);
    EXPECT_EQ(DecompressArchiveData(c.block.data(), c.block.size(), out.data(), out.size()), -1) << c.name;
  }
  // An output buffer smaller than the original size is refused before anything is written.
  const ByteList block = Block(3, Bytes("abc"));
  ByteList small(2);
  EXPECT_EQ(DecompressArchiveData(block.data(), block.size(), small.data(), small.size()), -1);
}

TEST(Decompress, UnpacksWhatTheTestPackerWrites) {
  // Text-like repeats, long runs past the longest match, far distances, every byte value.
  ByteList data;
  std::uint32_t seed = 12345;
  for (int i = 0; i < 60000; i++) {
    seed = seed * 214013 + 2531011;
    const int kind = (seed >> 16) % 200;
    if (kind < 6 && data.size() > 100000) {
      const size_t from = (seed >> 8) % 1000;
      for (int k = 0; k < 40; k++) data.push_back(data[from + k]);
    } else if (kind < 7) {
      data.insert(data.end(), 9000, static_cast<unsigned char>(seed >> 24));
    } else if (kind < 80 && data.size() > 16) {
      for (int k = 0; k < 8; k++) data.push_back(data[data.size() - 16]);
    } else {
      data.push_back(static_cast<unsigned char>(seed >> 20));
    }
  }
  const ByteList block = PackData(data);
  ASSERT_LT(block.size(), data.size());
  ByteList out;
  ASSERT_EQ(Unpack(block, &out), static_cast<std::int64_t>(data.size()));
  EXPECT_EQ(out, data);
}

}  // namespace
