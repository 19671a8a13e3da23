/*
 * Converts between a MapImage and FMF bytes: a 20-byte header followed by the 16-bit cells, low
 * byte first. EncodeFmf writes the cells in the order the image holds them, and DecodeFmf checks
 * the whole header against the file length before it fills an image.
 */
#include "tools/fmf.h"

namespace {

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(v >> (8 * k)));
}

// The caller must make sure that four bytes exist at `at`. The casts come before the shifts so
// that a high byte of 0x80 or more is not shifted into an int's sign bit.
uint32_t Get32(const std::vector<uint8_t>& in, size_t at) {
  return static_cast<uint32_t>(in[at]) | static_cast<uint32_t>(in[at + 1]) << 8 |
         static_cast<uint32_t>(in[at + 2]) << 16 | static_cast<uint32_t>(in[at + 3]) << 24;
}

}  // namespace

std::vector<uint8_t> EncodeFmf(const MapImage& map, int chipSize) {
  std::vector<uint8_t> out;
  out.reserve(FMF_HEADER_BYTES + map.cells.size() * 2);
  for (char c : {'F', 'M', 'F', '_'}) out.push_back(static_cast<uint8_t>(c));
  // The size counts the cells only, not the header: 10 x 5 cells in 2 layers give 200, in a file
  // of 220 bytes.
  Put32(out, static_cast<uint32_t>(map.cells.size() * 2));
  Put32(out, static_cast<uint32_t>(map.width));
  Put32(out, static_cast<uint32_t>(map.height));
  out.push_back(static_cast<uint8_t>(chipSize));
  out.push_back(static_cast<uint8_t>(chipSize));
  out.push_back(static_cast<uint8_t>(map.layers));
  out.push_back(16);
  for (uint16_t v : map.cells) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  }
  return out;
}

std::string DecodeFmf(const std::vector<uint8_t>& bytes, MapImage& map) {
  if (bytes.size() < FMF_HEADER_BYTES) return "shorter than the 20-byte header";
  if (bytes[0] != 'F' || bytes[1] != 'M' || bytes[2] != 'F' || bytes[3] != '_')
    return "magic is not FMF_";
  uint32_t size = Get32(bytes, 4), width = Get32(bytes, 8), height = Get32(bytes, 12);
  int layers = bytes[18], bits = bytes[19];
  if (bits != 16) return "cells are not 16-bit";
  if (width == 0 || height == 0 || layers == 0) return "empty map";
  if (width > 4096 || height > 4096) return "implausible size";
  // Worked out in 64 bits because the largest accepted sizes, 4096 x 4096 with 255 layers, pass
  // the 32-bit range.
  uint64_t expected = static_cast<uint64_t>(width) * height * layers * 2;
  if (size != expected) return "data size does not match width x height x layers";
  if (bytes.size() != FMF_HEADER_BYTES + expected) return "file length does not match the header";
  // The map is first touched here, so every error return above leaves the caller's image as it
  // was.
  map.Reset(static_cast<int>(width), static_cast<int>(height), layers);
  for (size_t i = 0; i < map.cells.size(); ++i)
    map.cells[i] = static_cast<uint16_t>(bytes[FMF_HEADER_BYTES + 2 * i] |
                                         bytes[FMF_HEADER_BYTES + 2 * i + 1] << 8);
  return {};
}
