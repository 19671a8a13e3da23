#include "core/game_main.h"

int main() { return GameMain(); }
