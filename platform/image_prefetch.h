#pragma once
// Internal to platform/: image files decoded ahead on worker threads, for
// the software path, and taken by the loads that follow.

#include <SDL.h>

#include <string>
#include <vector>

#include "platform/backend_state.h"

// An image decoded into the software path's pixels (0xAARRGGBB).
struct DecodedPixels {
  int width = 0, height = 0;
  PixelArray pixels;
  // Each row's marks of the groups of eight pixels with a visible pixel
  // (MarkVisibleGroups), found while the rows were at hand.
  std::vector<Uint64> visibleGroups;
  // Every pixel's alpha is 0 or 255: an image without alpha, its key colour transparent.
  bool keyed = false;
  // Why a file that is there could not be decoded; empty otherwise.
  std::string failure;
};

// Decodes the file with the colour key (0x00RRGGBB) -> false when only the
// general path can take it, or it cannot be read (failure then says why a
// file that is there does not decode). Safe on any thread.
bool DecodeFilePixels(const char* path, Uint32 key, DecodedPixels* out);

// Starts workers decoding the files in order with the key, one for each
// processor this process may run on up to three (any workers before are
// stopped first).
void StartDecodingAhead(std::vector<std::string> paths, Uint32 key);

// The pixels decoded ahead for this file and key -> false when there are none
// (not asked for, already taken, or the worker could not decode the file:
// out->failure then holds its reason, when the file is there but damaged).
// The caller decodes the file itself when no worker has started it, and while
// a worker is on it, on more than one processor, the files no worker has
// started yet; it sleeps only when every file is started.
bool TakePrefetchedPixels(const char* path, Uint32 key, DecodedPixels* out);

// Whether the workers have the file still to decode (asked for, not yet done).
bool IsDecodingAhead(const char* path);

// Stops the workers after the files they are on and frees what was not taken.
void StopDecodingAhead();

// Has every thread allocate from one heap, so that the pixels a worker
// decodes and the main thread frees serve the next load of either (with a
// heap of its own, a worker's decoded sheets would raise the peak memory by
// half a stage). Called before the library starts any thread.
void ShareOneHeapAcrossThreads();

// Has the heap keep at least `bytes` of freed memory (instead of giving it
// back to the system) and serve image-sized blocks from the heap, so that
// memory freed by one load is found touched by the next.
void KeepFreedMemory(size_t bytes);
