#pragma once

// The game's entry: start-up, the title and stage loops, shutdown.
// Returns the process exit code.
int GameMain();
