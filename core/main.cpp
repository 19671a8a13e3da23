// The program's entry. Data folders may be shipped packed as archives, so the
// archive reader is put beneath every file the platform opens before the game
// starts.
#include "archive/archive.h"
#include "core/game_main.h"

int main() { return RunWithArchiveReader(GameMain); }
