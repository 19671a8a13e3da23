#pragma once

#include <string>
// The archive reader's entry point for the program's start-up: from this
// call on, every file the platform opens (images, sounds, music, text files)
// is read from the DXA archive that covers its path, else as a plain file
// (see file_streams.h for how paths find archives).

// Starts the archive layer and puts its operations into the platform's
// stream table. Call once before the first file is loaded.
void InstallArchiveReader();

// Ends the layer at shutdown: the platform's plain stream table is put back
// and the archives no stream uses any longer are closed.
void RemoveArchiveReader();

// The program's run over the archive reader: installs it, names a data
// archive that cannot be opened (ReportDamagedDataArchive) and goes on all
// the same, runs game, removes the reader -> game's result.
int RunWithArchiveReader(int (*game)());

// A data archive of the run folder ("data.dxa" in any letter case) that
// exists but cannot be opened as an archive (empty, cut short, not an
// archive): its name as found, else "".
std::string FindDamagedDataArchive();
// When there is one, says so in one line on stderr naming it -> true. Such
// an archive is no archive at all: the files it would cover are read from the
// plain folders beside it.
bool ReportDamagedDataArchive();

// The archive file the reader reads path from, by its path as found (letter
// case resolved); "" when path is read as a plain file, and whenever the
// reader is not the platform's stream table.
std::string FindCoveringArchive(const char* path);
