#pragma once
// The twelve-entry stream table through which the library opens every file it
// reads (images, sounds, music, text files), and the plain files beneath it.
// The table starts filled with plain-file operations; the archive reader
// replaces the entries with its own once at start-up.
//
// Paths use '/' (a '\' is taken as '/' too) and are relative to the working
// directory unless absolute. When a path does not exist as written, each
// component is matched ignoring the case of ASCII letters, so data written
// for a case-insensitive file system is found.

#include <cstdint>
#include <cstdio>
#include <memory>

#include "platform/clock.h"

// A stream handle: 0 = failed open. Plain streams carry their PlainFile*.
using StreamHandle = std::intptr_t;
// A file-search handle: -1 = failed search.
using FileSearchHandle = std::intptr_t;

constexpr int FOUND_FILE_NAME_SIZE = 260;
constexpr int CURRENT_DIR_BUFFER_SIZE = 512;

// One entry found by a file search.
struct FoundFileInfo {
  char name[FOUND_FILE_NAME_SIZE];  // name as written, without the directory
  int isDirectory;                  // 1 for a directory
  std::uint64_t size;               // bytes
  DateTimeRecord creationTime;      // local time
  DateTimeRecord lastWriteTime;     // local time
};

struct StreamFunctions {
  // 0: path, cache flag, block-read flag, background flag -> handle, or 0.
  StreamHandle (*open)(const char* path, int cache, int blockRead, int background);
  // 1: -> 0; -1 for a bad handle.
  int (*close)(StreamHandle handle);
  // 2: -> position in bytes; -1 for a bad handle.
  std::int64_t (*tell)(StreamHandle handle);
  // 3: origin 0 start, 1 current, 2 end -> 0; -1 for a bad handle.
  int (*seek)(StreamHandle handle, std::int64_t offset, int origin);
  // 4: -> whole elements read; -1 for a bad handle.
  std::int64_t (*read)(void* buffer, std::size_t elementSize, std::size_t count, StreamHandle handle);
  // 5: -> -1 once a read has hit the end, else 0; -1 for a bad handle.
  int (*isAtEnd)(StreamHandle handle);
  // 6: -> 1 when no background operation is pending, 0 while one is; -1 bad handle.
  int (*isIdle)(StreamHandle handle);
  // 7: sets the process's current directory -> 0 (-1 when it does not exist).
  int (*setCurrentDir)(const char* path);
  // 8: writes the current directory into a CURRENT_DIR_BUFFER_SIZE buffer -> 0.
  int (*getCurrentDir)(char* buffer);
  // 9: pattern such as "dir/*.*", first result -> search handle, or -1.
  FileSearchHandle (*beginFileSearch)(const char* pattern, FoundFileInfo* result);
  // 10: -> 0 with the next result, -1 when there is none.
  int (*continueFileSearch)(FileSearchHandle search, FoundFileInfo* result);
  // 11: -> 0.
  int (*endFileSearch)(FileSearchHandle search);
};

// The table every library file read goes through.
extern StreamFunctions streamFunctions;

// The plain-file operations the table starts with.
extern const StreamFunctions PLAIN_STREAM_FUNCTIONS;

// Plain files. A file opened with the background flag reads in the
// background: ReadPlainFile starts the read and returns at once (with the
// count asked), a worker thread of the file's own completes it, and
// IsPlainFileIdle tells whether it has. Every other operation on such a file
// waits for the running read first. Without the flag a read completes before
// it returns, and the file is always idle.
struct PlainFile;
// Opens a file for reading (the cache and block-read flags change nothing)
// -> the file, or nullptr.
PlainFile* OpenPlainFile(const char* path, int cache, int blockRead, int background);
int ClosePlainFile(PlainFile* file);                 // -> 0; -1 for nullptr
std::int64_t TellPlainFile(PlainFile* file);         // -> position; -1 for nullptr
int SeekPlainFile(PlainFile* file, std::int64_t offset, int origin);  // -> 0 or -1
// -> whole elements read (in the background: count); -1 for nullptr or
// element size 0.
std::int64_t ReadPlainFile(void* buffer, std::size_t elementSize, std::size_t count, PlainFile* file);
int IsPlainFileAtEnd(PlainFile* file);               // -> -1 after a read hit the end, else 0
int IsPlainFileIdle(PlainFile* file);                // -> 1, 0 while a background read runs; -1 for nullptr

// Closes a plain file when its owner goes.
struct PlainFileCloser {
  void operator()(PlainFile* file) const { ClosePlainFile(file); }
};
using PlainFileHolder = std::unique_ptr<PlainFile, PlainFileCloser>;

// For tests: while held, background reads wait before they touch their file
// (a read that has already started runs to its end). Releasing lets every
// waiting read go on.
void HoldBackgroundReads();
void ReleaseBackgroundReads();

// Directory search in the file system. The pattern's last component may hold
// '*' and '?', matched by the file system's rule (platform/name_pattern.h:
// "*" and "*.*" list every name, a star takes any run); letters match
// ignoring case. "." and ".." are offered first. -> handle, or -1 when
// nothing matches.
FileSearchHandle FindFirstPlainFile(const char* pattern, FoundFileInfo* result);
int FindNextPlainFile(FileSearchHandle search, FoundFileInfo* result);  // -> 0 or -1
int FindClosePlainFile(FileSearchHandle search);                        // -> 0

// Resolves a path as described above: the existing path (with '/'), or the
// path as given (with '/') when nothing matches.
void ResolvePlainPath(const char* path, char* out, std::size_t outSize);

// Character-set code of the strings the game passes (Shift-JIS).
constexpr int CHARSET_SHIFT_JIS = 128;
int GetCharSetCode();

// 1 when c is the first byte of a two-byte Shift-JIS character.
int IsShiftJisLeadByte(unsigned char c);
