// The enemy framework's test world (empty pools, a small empty map, the ship
// far away) serves the stage's kind tests as it serves the common kinds'.
#include "enemies/enemy_fixture.cpp"
#include "enemies/kinds_fixture.cpp"
