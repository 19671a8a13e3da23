#pragma once
#include <string>

// Makes a fresh copy of the default run folder under the test scratch area
// and returns its path. Tests that run the game chdir into such a copy so
// that what the game writes never touches the built run folder.
std::string MakeRunFolderCopy(const std::string& name);  // data/ and data_noenc/ are linked, not copied
// Fills the folder dir (made if missing) with a copy of the run folder from:
// its data/ and data_noenc/ linked, everything the game writes copied.
// Throws std::runtime_error when from is missing.
void CopyRunFolder(const std::string& from, const std::string& dir);
// MakeRunFolderCopy for a test that is skipped when the run folder has not
// been built: "" then, with the reason in why.
//   const std::string dir = TryMakeRunFolderCopy("name", why);
//   if (dir.empty()) GTEST_SKIP() << why;
std::string TryMakeRunFolderCopy(const std::string& name, std::string& why);

// Empties replay/ of the working directory (a run folder copy) and copies the
// replay file there, the one file the title's REPLAY screen then lists;
// returns its path in replay/.
std::string PutTheOnlyReplay(const std::string& file);

// A fresh, empty scratch folder for a test.
std::string MakeScratchFolder(const std::string& name);

// Changes the working directory for the lifetime of the object.
class ScopedWorkingDirectory {
 public:
  explicit ScopedWorkingDirectory(const std::string& dir);
  ~ScopedWorkingDirectory();
  ScopedWorkingDirectory(const ScopedWorkingDirectory&) = delete;
  ScopedWorkingDirectory& operator=(const ScopedWorkingDirectory&) = delete;

 private:
  std::string previous_;
};
