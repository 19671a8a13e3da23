#pragma once
// A file the recording tools write whole, the way the game writes its own:
// the bytes go to a temporary file made anew beside it (never through a link)
// and then take the old file's place, so that a tool stopped half-way never
// leaves a cut file behind.
#include <filesystem>
#include <string>

// The temporary files a run of the tool killed while writing path left
// beside it are removed first (those a running write holds stay).
// -> false when the bytes could not be written (the old file is left alone).
bool ReplaceFileBytes(const std::filesystem::path& path, const std::string& bytes);
