#pragma once
// The archive reader's entry point for the program's start-up: from this
// call on, every file the platform opens (images, sounds, music, text files)
// is read from the DXA archive that covers its path, else as a plain file
// (see file_streams.h for how paths find archives).

// Starts the archive layer and puts its operations into the platform's
// stream table. Call once before the first file is loaded.
void InstallArchiveReader();
