#pragma once
// Every image, draw target and sound is an int handle from one numbering:
// 0 = none, -1 = a failed load, any other value a handle that was handed out
// once. A freed handle is never handed out again, and every operation is safe
// on 0, -1 and freed handles (it does nothing and reports -1).

// Frees an image, draw target or sound (a playing sound is stopped first).
// Returns 0, or -1 for a handle that is not live.
int DeleteHandle(int handle);

// 1 while the handle names a live image, draw target or sound, else 0.
int IsHandleValid(int handle);

// How many images, draw targets and sounds are live (for leak checks).
int CountLiveHandles();

// How many handle records the table holds, live or freed: a bound of the
// table's memory, which follows the live handles, not the handles ever issued.
int CountHandleRecords();
