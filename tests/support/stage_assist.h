#pragma once
// Test-side help for scripted pilots that must get through whole stages: the
// ship is kept from dying (enemy fire and the cave walls alike) and a running
// scroll is hurried, so that a stage map goes by in a couple of thousand
// frames instead of ten thousand. The scroll's stop at the arena (speed 0)
// is left alone, and below 32 pixels a frame the camera still reads every
// cell it passes (commands, loops, checkpoints, spawns).
//
// Call it from the headless frame hook after a stage frame; in a replay test
// call it at the same point of the recording and of the playback, so that the
// same state gets the same change.

#include "core/camera.h"
#include "core/player.h"

inline constexpr double HURRIED_SCROLL_SPEED = 16.0;

inline void AssistStageFrame() {
  player.invulnerableFrames = 2;
  if (scrollSpeed > 0 && scrollSpeed < HURRIED_SCROLL_SPEED) scrollSpeed = HURRIED_SCROLL_SPEED;
}
