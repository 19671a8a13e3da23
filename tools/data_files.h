#pragma once
#include <string>
#include <vector>

// The data set's small files that no load table names: the balance table,
// the Shift-JIS help texts and staff roll, the option defaults, the demo
// replay and the empty folders the game writes into. Each writer returns an
// empty string on success, else a message naming the file.

std::string WriteBalanceTable(const std::string& root);
std::string WriteTextFiles(const std::string& root);
std::string WriteOptionDefaults(const std::string& root);
std::string MakeEmptyFolders(const std::string& root);

// UTF-8 to Shift-JIS (code page 932); false when a character has no mapping.
bool ConvertToShiftJis(const std::string& utf8, std::string& out);

// The text files' paths relative to the run folder (for the tests).
std::vector<std::string> TextFilePaths();
