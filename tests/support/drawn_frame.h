#pragma once
// What the game really drew, as a test sees it: the image draws reported by
// the platform (every handle with where its corners landed), frame by frame,
// and the pixels of each drawn picture, so that a test can ask which
// picture's opaque pixels lie under a point of the draw target.
//
//   DrawnFrames drawn;                 // records from now on
//   ... a frame is drawn ...
//   if (drawn.OpaqueAt(x, y, ignore)) ...
//   drawn.NextFrame();                 // forget this frame's draws
#include <functional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/draw.h"

class DrawnFrames {
 public:
  // A pixel of a draw counts as seen from this alpha up, and a blended draw
  // from this strength up.
  static constexpr unsigned int SEEN_ALPHA = 128;
  static constexpr int SEEN_STRENGTH = 64;

  DrawnFrames();  // installs the platform's draw hook (one recorder at a time)
  ~DrawnFrames();
  DrawnFrames(const DrawnFrames&) = delete;
  DrawnFrames& operator=(const DrawnFrames&) = delete;

  // The draws since the last NextFrame, in drawing order.
  const std::vector<ImageDrawReport>& Frame() const { return frame_; }
  void NextFrame() { frame_.clear(); }
  // Every handle drawn since the recorder was made.
  const std::set<int>& EverDrawn() const { return everDrawn_; }

  // Alpha (0..255) of the draw's picture at point (x, y) of the draw target;
  // -1 when the point is outside the picture or its pixels cannot be read
  // (a draw target drawn onto another).
  int AlphaAt(const ImageDrawReport& draw, double x, double y);
  // A draw of this frame, other than those ignore() is true for, shows a
  // seen pixel at (x, y).
  bool SeenAt(double x, double y, const std::function<bool(int handle)>& ignore);

 private:
  struct Pixels {
    bool readable = false;
    int w = 0, h = 0;
    std::vector<unsigned int> argb;
  };
  static void Hook(const ImageDrawReport& report);
  const Pixels& PixelsOf(int handle);

  std::vector<ImageDrawReport> frame_;
  std::set<int> everDrawn_;
  std::unordered_map<int, Pixels> pixels_;  // handles are never reused
};
