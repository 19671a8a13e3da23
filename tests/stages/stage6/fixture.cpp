// The enemy framework's fixture world, shared with the stage's own tests.
#include "enemies/enemy_fixture.cpp"
#include "enemies/kinds_fixture.cpp"
