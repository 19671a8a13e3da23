// The FMF reader on arbitrary bytes: decoding, cell reads and the grid fill
// must never read or write outside their buffers.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/map.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MapFile map;
    std::string error;
    if (!DecodeMapFile(data, size, map, &error)) return 0;
    // Reads around and beyond every edge answer -1.
    int32_t sum = 0;
    for (int layer = -1; layer <= map.layerCount; ++layer) {
        sum += GetMapFileCell(map, layer, -1, 0);
        sum += GetMapFileCell(map, layer, static_cast<int32_t>(map.width), 0);
        sum += GetMapFileCell(map, layer, 0, static_cast<int32_t>(map.height));
        sum += GetMapFileCell(map, layer, static_cast<int32_t>(map.width) - 1, static_cast<int32_t>(map.height) - 1);
    }
    if (CheckMapFits(map, BG_GRID_COLUMNS, BG_GRID_ROWS, "background map", &error)) DecodeBackgroundMap(map);
    if (CheckMapFits(map, MAP_GRID_COLUMNS, MAP_GRID_ROWS, "stage map", &error)) DecodeStageMap(map);
    return sum == 12345 ? 1 : 0;  // keeps the reads from being optimised away
}
