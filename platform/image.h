#pragma once
#include <cstddef>
// Images: loading whole, cut into cells or as parts of another image, and
// drawing them plain, stretched, rotated and on four corners. Images without
// an alpha channel get the transparent colour (SetColorKey) as transparency.
// Every file is read through the stream table (file_stream.h).

// Sets the colour that is transparent in images loaded from now on that have
// no alpha channel (default 255, 0, 255). Returns 0.
int SetColorKey(int r, int g, int b);

// Loads a BMP or PNG. reserved: callers pass false; ignored.
// Returns the image handle, or -1.
int LoadImageFile(const char* path, bool reserved = false);

// Loads a sheet and cuts it into count cells of cellWidth x cellHeight, left to
// right in columns per row, then top to bottom over rows, into handles[0..count-1].
// Returns 0; -1 when the file cannot be loaded, a size is < 1 or the cells do
// not fit the sheet (then every one of the count handles is -1).
int LoadImageCells(const char* path, int count, int columns, int rows, int cellWidth,
                   int cellHeight, int* handles, bool reserved = false);

// Starts decoding the count image files at paths on a worker thread while the
// caller goes on (a stage load shows its loading screen meanwhile), so that
// the loads of those files that follow find their pixels ready: the same
// images and handles as without, sooner. Files loaded now, a load of any
// other file, a load after the colour key changed and the hardware path
// decode as always. Stops any decoding still running from before.
void PrefetchImageFiles(const char* const* paths, int count);

// Stops the decoding ahead (after the file it is on) and frees what no load
// took. Shutting the library down does the same.
void EndImagePrefetch();

// Whether the worker still has the file to decode: a load of it now would
// wait for the worker. Lets a caller that must not wait load other things first.
bool IsImageFileDecodingAhead(const char* path);

// Software path in a window: makes `bytes` of memory ready for the images
// that loads decode next, touched now and kept by the allocator once freed,
// so that the first loads meet memory as warm as the later ones do (a fresh
// page costs its first touch, several microseconds here). Works in steps
// until the clock reaches untilMs (a negative untilMs: until done) -> true
// when the memory is ready (at once on the hardware path and headless).
bool PrepareImageMemory(size_t bytes, int untilMs);

// Makes an image of the w x h rectangle at (x, y) of a loaded image or draw
// target; it shares the pixels and stays valid when the source is freed.
// Returns its handle, or -1 when the source is not live or the rectangle leaves it.
int CreateSubImage(int x, int y, int w, int h, int source);

// Size of an image or draw target in pixels. Returns 0, or -1 (w, h set to 0).
int GetImageSize(int handle, int* w, int* h);

// Frees every image and every draw target but the back buffer. Returns 0.
int DeleteAllImages();

// Draws an image with its top-left corner at (x, y) at its own size.
// transparent: honour the image's alpha / colour key. Returns 0, or -1.
int DrawImage(int x, int y, int handle, bool transparent);

// Draws an image stretched into x1 <= x < x2, y1 <= y < y2 (the current draw
// filter applies); x2 < x1 or y2 < y1 mirrors it on that axis. Returns 0, or -1.
int DrawImageStretched(int x1, int y1, int x2, int y2, int handle, bool transparent);

// Draws an image centred on (x, y), scaled by scale (1.0 = own size), turned
// clockwise by angle radians, mirrored left-right when mirrored is true.
// Returns 0, or -1.
int DrawImageRotated(double x, double y, double scale, double angle, int handle,
                     bool transparent, bool mirrored = false);

// Draws an image onto the quadrilateral with the corners clockwise from the
// top-left: (x1,y1) top-left, (x2,y2) top-right, (x3,y3) bottom-right,
// (x4,y4) bottom-left; two triangles. Returns 0, or -1.
int DrawImageQuad(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4,
                  int handle, bool transparent);
