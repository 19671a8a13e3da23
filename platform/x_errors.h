#pragma once
// X protocol errors on the window back end's display: the game lives
// through them.

// From now on an X protocol error (a request the server refused, such as
// focus asked for a window that is not viewable) is one line on stderr and
// the game goes on, where Xlib's own handler would end the process. Called
// once SDL's X11 video is up (its connection made), so that SDL's requests
// are covered too; SDL's handlers for its own requests put this one back
// after them. A connection that is lost (the display gone) still ends the
// game, by Xlib's handler for that. Does nothing on other video drivers.
void ReportXErrors();
