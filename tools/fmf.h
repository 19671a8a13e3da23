#pragma once
#include <cstdint>
#include <string>
#include <vector>

// FMF tile maps as the builder makes them: 16-bit cells, layers stored one
// after another, each row by row.

// A stage map's layers: back tiles, terrain tiles, enemy spawns, collision
// shapes and markers.
inline constexpr int LAYER_BACK = 0;
inline constexpr int LAYER_TERRAIN = 1;
inline constexpr int LAYER_ENEMY = 2;
inline constexpr int LAYER_COLLISION = 3;
inline constexpr int LAYER_MARKER = 4;

inline constexpr uint16_t FMF_EMPTY = 0xFFFF;  // low byte >= 16: the loader ignores it
inline constexpr int FMF_HEADER_BYTES = 20;

// The cell value that the loader decodes to `code` (row code / 16, column code % 16).
inline uint16_t EncodeMapCode(int code) {
  return static_cast<uint16_t>(((code / 16) << 8) | (code % 16));
}
// The loader's decoding; -1 for a value it ignores.
inline int DecodeMapCode(uint16_t value) {
  if ((value & 0xFF) >= 16) return -1;
  return (value >> 8) * 16 + (value & 0xFF);
}

struct MapImage {
  int width = 0;
  int height = 0;
  int layers = 0;
  std::vector<uint16_t> cells;  // layer-major, then row-major

  void Reset(int w, int h, int layerCount) {
    width = w, height = h, layers = layerCount;
    cells.assign(static_cast<size_t>(w) * h * layerCount, FMF_EMPTY);
  }
  bool Inside(int col, int row) const { return col >= 0 && row >= 0 && col < width && row < height; }
  uint16_t Get(int layer, int col, int row) const {
    return Inside(col, row) ? cells[(static_cast<size_t>(layer) * height + row) * width + col] : FMF_EMPTY;
  }
  void Set(int layer, int col, int row, uint16_t value) {
    if (Inside(col, row)) cells[(static_cast<size_t>(layer) * height + row) * width + col] = value;
  }
  int GetCode(int layer, int col, int row) const { return DecodeMapCode(Get(layer, col, row)); }
  void SetCode(int layer, int col, int row, int code) { Set(layer, col, row, EncodeMapCode(code)); }
};

// The file bytes: "FMF_", data size, width, height, chip size 32x32, layer
// count, 16 bits per cell, then the layers.
std::vector<uint8_t> EncodeFmf(const MapImage& map, int chipSize = 32);

// Reads the header and the cells of FMF bytes; an empty string on success,
// else what is wrong. Only 16-bit maps are accepted.
std::string DecodeFmf(const std::vector<uint8_t>& bytes, MapImage& map);
