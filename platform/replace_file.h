#pragma once
// Files the game writes whole (option values, save slots, replays,
// screenshots): written beside their name and renamed over it, so that an
// interrupted write never leaves a cut file.

#include <functional>
#include <string>

// Every write goes through a temporary file of its own beside path, named
// path + "." + the process id + "-" + a count of the process's writes +
// TEMPORARY_FILE_SUFFIX. It is made anew (never through an entry already of
// its name: whatever stands there, a link, a folder, a pipe, a file of
// another write, is left as it is and the next count is tried) and held under
// an exclusive lock (flock) from its making until it is renamed or removed,
// so that two games on one folder never write through one temporary file and
// a start-up sweep passes by a write that is under way.
constexpr char TEMPORARY_FILE_SUFFIX[] = ".tmp";

// Writes bytes to a temporary file beside path and renames it over path, so
// an interrupted write never loses the file that was there. false when
// nothing could be written (the folder is missing, for one); true only when
// path holds the bytes whole, on the disk.
bool ReplaceFileContents(const std::string& path, const std::string& bytes);

// As ReplaceFileContents, for a file that must not replace anything: when an
// entry of that name is there, also one that appears while the bytes are
// written, it is left as it is and the result is false.
bool CreateFileContents(const std::string& path, const std::string& bytes);

// Removes from folder what writes cut short (a kill, a power cut) left
// behind: every plain file at a temporary name of a name isWrittenName
// accepts, the name followed by TEMPORARY_FILE_SUFFIX as earlier writes made
// them too, that no write holds locked. Any other entry stays, a temporary
// file a running write holds among them. -> files removed.
int RemoveTemporaryFiles(const std::string& folder, const std::function<bool(const std::string& name)>& isWrittenName);

// Whether any entry (of any kind) stands at a temporary name of path in its
// folder: a write of path under way, or one cut short.
bool HasTemporaryFiles(const std::string& path);

// For tests, to stop or fail a write at a step: when set, called with the
// temporary file's path before each try at making it, once it is made (not
// yet locked), once it is locked, once the bytes are written and once they
// are on the disk.
enum class TemporaryFileStep { Naming, Made, Locked, Written, Synced };
extern void (*temporaryFileStepHook)(TemporaryFileStep step, const std::string& temporary);
