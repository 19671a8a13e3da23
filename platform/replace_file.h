#pragma once
// Files the game writes whole (option values, save slots, replays,
// screenshots): written beside their name and renamed over it, so that an
// interrupted write never leaves a cut file.

#include <string>

// Every write goes through the file path + TEMPORARY_FILE_SUFFIX beside path,
// made anew for each write: a plain file or a link found at that name is
// removed (a link is never written through), anything else there (a folder)
// makes the write fail.
constexpr char TEMPORARY_FILE_SUFFIX[] = ".tmp";

// Writes bytes to a temporary file beside path and renames it over path, so
// an interrupted write never loses the file that was there. false when
// nothing could be written (the folder is missing, for one).
bool ReplaceFileContents(const std::string& path, const std::string& bytes);

// As ReplaceFileContents, for a file that must not replace anything: when an
// entry of that name is there, also one that appears while the bytes are
// written, it is left as it is and the result is false.
bool CreateFileContents(const std::string& path, const std::string& bytes);

// Removes from folder what writes cut short (a kill, a power cut) left
// behind: every plain file whose name is a name isWrittenName accepts
// followed by TEMPORARY_FILE_SUFFIX. Any other entry stays. -> files removed.
int RemoveTemporaryFiles(const std::string& folder, bool (*isWrittenName)(const std::string& name));
