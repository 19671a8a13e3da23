#pragma once
#include <string>

#include "tools/raster.h"

// Text drawn with a real installed font (SDL2_ttf). Calls are serialised
// internally, so any builder thread may use them.

enum class FontFace { SANS_BOLD, MONO_BOLD, JAPANESE };

// Opens the fonts; false when no usable font file is installed.
bool OpenTextFonts();
void CloseTextFonts();

// Draws UTF-8 text with its top-left at (x, y), or centred on x when `centred`.
// Returns the width drawn.
int DrawText(Canvas& canvas, const std::string& text, int x, int y, int pixelSize, Rgb color,
             FontFace face = FontFace::SANS_BOLD, bool centred = false);

// Draws one character centred in the cell at (cellX, cellY) of the given size,
// with an outline of `outline` pixels in `outlineColor` (0 for none).
void DrawGlyphCell(Canvas& canvas, char character, int cellX, int cellY, int cellWidth,
                   int cellHeight, int pixelSize, Rgb color, Rgb outlineColor, int outline);
