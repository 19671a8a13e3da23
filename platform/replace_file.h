#pragma once
// Files the game writes whole (option values, save slots, replays,
// screenshots): written beside their name and renamed over it, so that an
// interrupted write never leaves a cut file.

#include <string>

// Writes bytes to a temporary file beside path and renames it over path, so
// an interrupted write never loses the file that was there. false when
// nothing could be written (the folder is missing, for one).
bool ReplaceFileContents(const std::string& path, const std::string& bytes);
