#pragma once
// Text files read line by line (the help texts, menu texts, staff roll,
// balance table), opened through the stream table (file_stream.h).

// Opens a text file. reserved: callers may pass 0; ignored.
// Returns its handle, or 0 when it cannot be opened.
int OpenDataFile(const char* path, int reserved = 0);

// Reads the next line into buffer (at most size - 1 bytes, then a 0 byte):
// the line end (LF or CR LF) is consumed and not stored; a line longer than
// size - 1 bytes is cut there and the rest is returned by the next call.
// Returns the bytes stored (0 for an empty line), or -1 at the end of the file
// or for a bad handle or size < 1; the buffer is then left unchanged.
int ReadDataLine(char* buffer, int size, int handle);

// Closes a text file. Returns 0, or -1 for a bad handle.
int CloseDataFile(int handle);
