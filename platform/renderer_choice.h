#pragma once
// Whether a renderer SDL offers draws on a real GPU.

#include <cstdint>

// True when the renderer is software in fact: SDL flags it as not
// accelerated, or its name or its driver's name (for GL renderers, the
// driver's renderer string; may be null) is a CPU rasterizer: llvmpipe,
// softpipe, swrast or "software", in any letter case. Such a renderer is
// slower at our sprites than the platform's own rasterizer.
bool IsSoftwareRenderer(const char* rendererName, std::uint32_t rendererFlags, const char* driverName);
