#pragma once
// The archive reader beneath the platform's stream table: every file the
// platform opens is looked for in the archive that covers its path, else read
// as a plain file.
//
// Paths are '/'-separated (a '\' counts as '/') and relative to the run
// folder, the process's current directory; an absolute path inside it is
// taken relative to it. A directory DIR of the path is covered by an archive
// "DIR.DXA" beside it; the levels are probed from the run folder down, so the
// outermost archive wins, and names are matched ignoring the case of a-z, in
// the file system and inside archives. A path's ".." are resolved first
// (from the run folder for a relative path), so a path that leaves the run
// folder and comes back into it names what its plain spelling names and is
// covered the same way. Nothing above the run folder is ever probed: an
// archive outside the game's own folder cannot replace its data, and a path
// that ends outside the run folder is read as a plain file only.
// A covering archive that lacks the file makes the open fail: there is no
// fall-back to the plain file.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "archive/archive_search.h"
#include "archive/archive_table.h"
#include "platform/file_stream.h"

constexpr int MAX_OPEN_FILE_STREAMS = 0x8000;
constexpr StreamHandle FILE_STREAM_HANDLE_TAG = 0xF0000000;
constexpr StreamHandle FILE_STREAM_SLOT_MASK = 0x0FFFFFFF;

// One file read from an archive. Packed files are unpacked whole at open;
// stored files are read from a plain file of the stream's own. In
// header-only mode that file, like the stream's use of its archive, is held
// from the open until the stream closes, packed file or stored: several
// streams on one archive read apart. A stream
// opened with the background flag in header-only mode reads in the
// background: the open of a packed file starts the read of its block, a
// read of a stored file starts the read of its bytes and returns at once,
// and PollArchiveStream unscrambles (and unpacks) once the read has ended.
struct ArchiveStream {
  const Archive* archive;
  ArchiveFileEntry entry;
  std::unique_ptr<unsigned char[]> unpacked;  // packed files: the whole file
  std::unique_ptr<unsigned char[]> packed;    // the packed block while it loads in the background
  PlainFileHolder file;                       // header-only mode: the archive, open for the stream's whole life
  std::uint64_t filePosition;                 // where `file` stands, ALL_ONES when unknown
  std::uint64_t position;                     // within the file's original bytes
  int atEnd;                                  // set by a read at the end
  int background;                             // reads run in the background
  int pending;                                // 0 none, 1 packed block loading, 2 plain read
  std::uint64_t pendingFilePosition;          // file offset of the pending read
  unsigned char* pendingBuffer;               // where the pending read of a stored file goes
  std::uint64_t pendingLength;                // bytes it asked
};

// -> 1 when no background read is pending (after unscrambling, and for a
// packed block unpacking, what the one just finished read), 0 while it runs.
int PollArchiveStream(ArchiveStream* stream);

struct FileStreamSlot {
  int inArchive;
  PlainFileHolder plainFile;
  int archiveSlot;  // holds one use of the archive while open
  ArchiveStream stream;
};

struct FileSearchSlot {
  bool used;
  int inArchive;
  int archiveSlot;             // holds one use of the archive until the search ends
  FileSearchHandle plainSearch;
  ArchiveSearch search;
};

// The stream table (null when free) and the search table, guarded by archiveLock.
extern std::unique_ptr<FileStreamSlot> openFileStreams[MAX_OPEN_FILE_STREAMS];
extern int openFileStreamCount;
extern std::vector<FileSearchSlot> fileSearches;

// The last archive found, so that paths beneath it skip the probing: its
// normalised path, the length of the directory prefix it covers, its slot.
extern std::string lastArchivePath;
extern std::size_t lastArchivePrefixLength;
extern int lastArchiveIndex;

// Where a path leads: the covering archive's slot (one use taken) and the
// path inside it.
struct ResolvedPath {
  int archiveSlot;
  std::string innerPath;
};
// -> 0 when an archive covers path, -1 when none does. Call with archiveLock held.
int ResolveArchivePath(const char* path, ResolvedPath* out);

// The twelve operations of the stream table.
StreamHandle OpenFileStream(const char* path, int cache, int blockRead, int background);
int CloseFileStream(StreamHandle handle);
std::int64_t TellFileStream(StreamHandle handle);
int SeekFileStream(StreamHandle handle, std::int64_t offset, int origin);
std::int64_t ReadFileStream(void* buffer, std::size_t elementSize, std::size_t count, StreamHandle handle);
int IsFileStreamAtEnd(StreamHandle handle);
int IsFileStreamIdle(StreamHandle handle);
FileSearchHandle BeginFileSearch(const char* pattern, FoundFileInfo* result);
int ContinueFileSearch(FileSearchHandle search, FoundFileInfo* result);
int EndFileSearch(FileSearchHandle search);

// The table that InstallArchiveReader (archive.h) puts in place.
extern const StreamFunctions ARCHIVE_STREAM_FUNCTIONS;
