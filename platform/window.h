#pragma once
// Start-up, the window and its screen modes, the message pump, draw targets
// (the back buffer and off-screen work screens), clipping, filtering,
// screenshots and the log switch.

// The back buffer as a draw target: what the window shows after a flip.
constexpr int DRAW_TARGET_BACK_BUFFER = -2;

// Draw filters for stretched drawing.
constexpr int FILTER_NEAREST = 0;
constexpr int FILTER_BILINEAR = 1;

// Screenshot file formats.
constexpr int SAVE_AS_BMP = 0;

// Chooses windowed (true) or full-screen (false) mode; may be called before
// InitLibrary and again at any time (then the window changes at once). Full
// screen is a window over the whole display, the back buffer letterboxed in
// its middle: put in full screen by the window manager where it has that
// state, else made borderless and placed there. Back in a window, the window
// is where it was before, or, when its size has changed, has its frame (the
// window manager's title bar and borders) centred on the display. Returns 0.
int ChangeWindowMode(bool windowed);

// Switches the library's log on or off (default off); when on, AddLogText
// writes to stderr. Returns 0.
int SetLogFileEnabled(bool enabled);

// Appends a line of text to the log when it is switched on. Returns 0.
int AddLogText(const char* text);

// Starts SDL, its satellites and the window (or the headless back end).
// Returns 0, or -1 when no display can be opened; the reason (one line, for
// the caller to report) is then kept in GetPlatformError().
int InitLibrary();

// Text of the last start-up failure ("" when there was none).
const char* GetPlatformError();

// Frees every handle, closes the window and ends SDL. Safe when not started.
// Returns 0.
int ShutdownLibrary();

// Sets the window title (UTF-8 / ASCII). Returns 0, -1 before InitLibrary.
int SetWindowTitle(const char* title);

// Sets the window (back buffer) size in pixels: 640x480, 1024x768, 1280x800
// or 1280x720 (other sizes are accepted too); colour depth and refresh rate
// are accepted for the callers' sake and otherwise ignored. Works before and
// after InitLibrary; handles stay valid. Returns 0, or -1 for a size < 1 or
// above 16384.
int SetScreenMode(int width, int height, int colorBits, int refreshRate);

// Current back-buffer size.
int GetScreenWidth();
int GetScreenHeight();

// Handles window events. Returns 0, or -1 once the window has been closed
// (and from then on). In headless mode every call counts one frame.
int PumpMessages();

// Shows the back buffer in the window (flip). Returns 0.
int PresentBackBuffer();

// Makes an off-screen draw target of width x height pixels, cleared to opaque
// black. With useAlpha false the target is drawn as an opaque image.
// Returns its handle (usable as an image too), or -1.
int CreateDrawTarget(int width, int height, bool useAlpha);

// Makes a draw target (or DRAW_TARGET_BACK_BUFFER) the target of all drawing;
// resets the clip rectangle to the whole target. Returns 0, or -1 for a handle
// that is not a draw target (the target is then unchanged).
int SetDrawTarget(int target);

// Current draw target.
int GetDrawTarget();

// Fills the current draw target with opaque black, ignoring clip and blend. Returns 0.
int ClearDrawTarget();

// Limits drawing to x1 <= x < x2, y1 <= y < y2 of the current target (clamped
// to the target). Returns 0.
int SetClipRect(int x1, int y1, int x2, int y2);

// Sets the filter for scaled image drawing: FILTER_NEAREST (default) or
// FILTER_BILINEAR. Returns 0.
int SetDrawFilter(int filter);

// Writes the rectangle x1 <= x < x2, y1 <= y < y2 of the current draw target
// to path as a 24-bit BMP. The three trailing values (JPEG quality, JPEG
// sampling, PNG level) are accepted for the callers' sake and ignored.
// The picture goes to a temporary file beside path, renamed to it once
// whole; a file already at path is never replaced. Returns 0, or -1 when the
// file cannot be written (path taken among the reasons).
int SaveDrawScreen(int x1, int y1, int x2, int y2, const char* path, int format,
                   int jpegQuality = 80, int jpegSampling = 1, int pngLevel = -1);

// Copies the w x h pixels at (x, y) of a draw target (or the back buffer) into
// out as 0xAARRGGBB, row by row. Returns 0, or -1 for a bad handle or rectangle.
int ReadDrawTargetPixels(int target, int x, int y, int w, int h, unsigned int* out);
