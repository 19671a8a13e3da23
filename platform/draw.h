#pragma once
// Drawing state (blend mode, tint), boxes, lines and the default font.

#include <string>
#include <vector>

// Blend modes. The parameter 0-255 is the strength (alpha modulation);
// BLEND_NONE draws at full strength whatever the parameter.
constexpr int BLEND_NONE = 0;
constexpr int BLEND_ALPHA = 1;
constexpr int BLEND_ADD = 2;

// Font styles of the default font.
constexpr int FONT_STYLE_NORMAL = 0;
constexpr int FONT_STYLE_ANTIALIASED = 1;

// A colour as 0x00RRGGBB.
constexpr unsigned int GetColor(int r, int g, int b) {
  return (static_cast<unsigned int>(r & 255) << 16) | (static_cast<unsigned int>(g & 255) << 8) |
         static_cast<unsigned int>(b & 255);
}
constexpr unsigned int COLOR_BLACK = GetColor(0, 0, 0);
constexpr unsigned int COLOR_WHITE = GetColor(255, 255, 255);

// Sets the blend mode for everything drawn from now on; param 0-255 (clamped).
// Returns 0, or -1 for an unknown mode (the mode is then unchanged).
int SetBlendMode(int mode, int param);

// Sets the tint (colour modulation, 0-255 each, 255 = unchanged) of images
// drawn from now on. Returns 0.
int SetDrawTint(int r, int g, int b);

// Draws the box x1 <= x < x2, y1 <= y < y2 (right and bottom edges excluded),
// filled or as a one-pixel outline, in color with the current blend. Returns 0.
int DrawRect(int x1, int y1, int x2, int y2, unsigned int color, bool filled);

// Draws a line from (x1, y1) to (x2, y2), thickness pixels wide. Returns 0.
int DrawLineSegment(int x1, int y1, int x2, int y2, unsigned int color, int thickness = 1);

// Default font: size in pixels (default 16), thickness 0-9 (7 or more is
// bold; default 6), style FONT_STYLE_NORMAL or FONT_STYLE_ANTIALIASED.
// Each returns 0.
int SetDefaultFontSize(int size);
int SetDefaultFontWeight(int thickness);
int SetDefaultFontStyle(int style);

// Draws a Shift-JIS (CP932) string with the default font, its top-left at
// (x, y), in color with the current blend. edgeColor: accepted for the callers'
// sake; the default font styles have no edge. A byte that is not valid
// Shift-JIS shows as '?'. Returns 0, or -1 when the font cannot be opened.
int DrawTextAt(int x, int y, const char* text, unsigned int color, unsigned int edgeColor = 0);

// Width in pixels of a Shift-JIS string in the default font (0 on failure).
int GetTextWidth(const char* text);

// What a test sees of the image draws: every draw of an image (DrawImage,
// DrawImageStretched, DrawImageRotated, DrawImageQuad) is reported with its
// handle, the current draw target and blend, and where the image's corners
// land on the target, clockwise from its top-left (the image's own top-left,
// top-right, bottom-right and bottom-left; a mirrored draw lists them as they
// land). The picture maps onto the two triangles (0, 1, 2) and (0, 2, 3).
struct ImageDrawReport {
  int handle;
  int target;
  int blendMode, blendParam;
  double corners[4][2];
};
using ImageDrawHook = void (*)(const ImageDrawReport& report);
// nullptr (the default): nothing is reported.
void SetImageDrawHook(ImageDrawHook hook);

// Copies an image's pixels (0xAARRGGBB, row by row, w x h) on the software
// path. Returns false (nothing copied) for a handle that is not a live image.
bool ReadImagePixels(int handle, std::vector<unsigned int>& pixels, int& w, int& h);
// The file an image was loaded or cut from; "" when it has none or the
// handle is not a live image.
std::string GetImageFile(int handle);
