#pragma once
// The platform layer: our own small layer on SDL2 in place of a game library.
// Everything the game needs from the machine goes through these free
// functions: the window and screen modes, drawing into 768x432 work screens
// (draw targets) and stretching them into the window, images, text, sound,
// keyboard and pad, the clock, and files.
//
// Conventions of the whole layer:
// - Images, draw targets and sounds are int handles from one numbering
//   (handles.h): 0 none, -1 a failed load; every operation is safe on 0, -1
//   and freed handles; a freed handle is never handed out again.
// - Results follow the same rule: 0 (or a handle) for success, -1 for failure.
// - Every file the layer reads is opened through the stream table
//   (file_stream.h), which the archive reader may fill.
// - Two back ends behind the same functions: the SDL2 window, and the
//   headless one (headless.h) with silent sound, a virtual clock and scripted
//   input. The window draws with SDL's renderer where it is a hardware one;
//   otherwise, and always headless, our software rasterizer draws and the
//   window only shows the finished frame.
//   Test code picks headless with UseHeadlessPlatform before InitLibrary.
// - Strings drawn as text are Shift-JIS (CP932).

#include "platform/clock.h"
#include "platform/draw.h"
#include "platform/file_stream.h"
#include "platform/handles.h"
#include "platform/headless.h"
#include "platform/image.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "platform/text_file.h"
#include "platform/window.h"
