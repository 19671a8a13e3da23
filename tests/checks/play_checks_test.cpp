// What the player sees against what the game does, over every stage and
// difficulty: each stage is flown by the scripted pilot on the default data
// set while every image draw is recorded, and at regular frames
//   - every solid object's box in view is covered by the opaque pixels of
//     what is drawn over it (not counting the background layers and the HUD);
//   - every enemy or part that can be hurt has hit circles, and a main shot at
//     the centre where its picture is drawn would hurt it (or, for the few
//     whose weak spot the stage places aside of that centre, a shot at the
//     spot its picture shows: AIMED_ASIDE);
//   - every harmful bullet in view shows a seen pixel within each hit circle
//     (but for an aim line, which never hurts, and a beam too faint for its
//     body to be drawn: IsAimLine, FaintBeam);
// over the whole run every picture file the stage's sheets load for a record
// that came into view (its kind and sub-type or frame), and every beam picture
// of the stage once a beam is in play, is drawn at least once; and a restart
// at each of the stage's checkpoints leaves the ship, held still, clear of the
// cells and of every solid object for the first seconds. On the checked
// frames no square of the play field as large as a tile is left undrawn
// (support/undrawn_field.h). The ending (stage 8) is checked alike, but for
// the restarts: it has none.
//
// A finding names the check, the kind and sub-type, the stage and the first
// stage frame it was seen on. Faults known and not mended yet are listed in
// KNOWN_FAULTS: they are reported as expected, and an entry that is no longer
// found fails, so that it is taken out once the mend is in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/camera.h"
#include "core/effects.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/graphics.h"
#include "core/hit_test.h"
#include "core/map.h"
#include "core/player.h"
#include "core/present.h"
#include "core/records.h"
#include "core/terrain.h"
#include "core/view.h"
#include "enemies/beams.h"
#include "platform/platform.h"
#include "support/drawn_frame.h"
#include "support/stage_assist.h"
#include "support/stage_run.h"
#include "support/undrawn_field.h"

namespace {

constexpr int CHECK_PERIOD = 6;  // stage frames between two checks
// A solid box is checked inside this margin from its edges, on a grid of this
// step; pictures drawn with a soft or rounded edge need not reach the box's
// very edge.
constexpr int BOX_MARGIN = 12;
constexpr int BOX_STEP = 4;
constexpr int16_t MAIN_SHOT_RADIUS = 4;   // the gun shot's hit circles
constexpr int RESTART_CLEAR_FRAMES = 120;  // two seconds to see where the ship is
constexpr int STAGE_RUN_FRAMES = 12000;
constexpr int ENDING_STAGE = 8;

constexpr int EASY = 0, NORMAL = 1, HARD = 2;
constexpr double NO_BEAM = -9999.0;  // a bullet's beam end when it has no beam
// The beam drawing lays a beam's body at 2 x its strength - 254, so from a
// strength of 128 up.
constexpr int BEAM_QUAD_LEAST_STRENGTH = 128;

enum Check {
  SOLID_UNDRAWN,
  NO_HIT_CIRCLES,
  SHOT_MISSES,
  BULLET_UNSEEN,
  PICTURE_NEVER_DRAWN,
  RESTART_BLOCKED,
  FIELD_UNDRAWN
};
const char* const CHECK_NAMES[] = {"solid box undrawn", "hurtable without hit circles",
                                   "main shot at its drawn centre does not hurt it", "harmful bullet unseen",
                                   "picture never drawn", "restart point blocked", "play field undrawn"};

// What a finding is about: enemies and parts by kind and sub-type (a part's
// sub-type is its frame), bullets by kind, pictures by file, restarts by
// checkpoint.
struct FindingKey {
  Check check;
  std::string what;
  bool operator<(const FindingKey& o) const { return check != o.check ? check < o.check : what < o.what; }
};

struct Finding {
  int firstFrame = 0;
  int frames = 0;
  std::string detail;
};

std::string KindName(const char* record, int32_t kind, int32_t subtype) {
  return std::string(record) + " kind " + std::to_string(kind) + " sub-type " + std::to_string(subtype);
}

// A fault known and not mended yet; found on the listed difficulties only.
struct KnownFault {
  int stage;
  std::set<int> difficulties;
  Check check;
  const char* what;
  const char* fault;
};

const std::set<int> ALL = {EASY, NORMAL, HARD};

const std::vector<KnownFault> KNOWN_FAULTS = {
    // Found by these checks and not mended yet.
};

// Hurtable records whose weak spot lies aside of their picture's centre, and
// the point (in the record's own turned frame) a player aims at instead.
struct AimedAside {
  int stage;
  bool part;                      // a part, else an enemy
  int32_t kind;
  int32_t firstFrame, lastFrame;  // an enemy's sub-types, a part's frames
  int16_t x, y;
};

const AimedAside AIMED_ASIDE[] = {
    // Stage 4's boss takes damage only through the circle 80 px ahead of its
    // body's centre, where the shell opens over its weak spot; the core over
    // the body's centre stops shots unhurt.
    {4, false, 24, 0, 3, 80, 0},
    // Stage 2's boss: the mouth core's circle lies 40 px behind the core's
    // centre, in the mouth; a shot flying at the core from the front meets
    // it 4 px past the centre, where the core is still drawn.
    {2, true, 27, 0, 3, 8, 0},
};

class StageChecks {
 public:
  StageChecks(int stage, int difficulty) : stage_(stage), difficulty_(difficulty) {}

  // After every stage frame of the recording (read-only: the run plays on as without).
  void AfterFrame() {
    ++frame_;
    if (frame_ % CHECK_PERIOD == 0 && Drawable()) {
      NoteStagePictures();
      BuildIgnored();
      CheckSolids();
      CheckHurtables();
      CheckBullets();
    }
    if (frame_ % CHECK_PERIOD == 0 && FieldCheckedThisFrame()) CheckField();
    if (checkpoints_.empty()) {
      for (int i = 0; i < CHECKPOINT_COUNT; ++i)
        if (checkpointX[i] >= 0 && checkpointY[i] >= 0) checkpoints_.push_back(i);
    }
    drawn_.NextFrame();
  }

  void CheckPicturesDrawn() {
    for (const auto& [file, handles] : stagePictures_) {
      if (!FileDrawn(file, handles))
        Note(PICTURE_NEVER_DRAWN, file, "loaded by the stage's sheets for what came into view, drawn in no frame");
    }
  }

  const std::vector<int>& Checkpoints() const { return checkpoints_; }

  // After a stage frame of a restart at checkpoint: the ship (held still) is
  // clear of the cells and of every solid object.
  void AfterRestartFrame(int checkpoint) {
    ++frame_;
    // The crash test is the ship's own move's; a run-in on autopilot makes none.
    if (frame_ > RESTART_CLEAR_FRAMES || deathTimer != 0 || autoPilot != 0) return;
    const double x = player.mapX, y = player.mapY;
    const int16_t r = static_cast<int16_t>(player.hitRadius / 4);
    std::string what;
    for (double shift : {0.0, -2.0, 2.0}) {
      if (CollideWithTiles(r, x + shift, y, x + shift, y) >= 0) what = "the cells";
    }
    for (int k = 0; k < SolidEntries() && what.empty(); ++k) {
      const int16_t slot = solidObjects[k];
      if (slot < 0 || slot >= ENEMY_POOL_SIZE) continue;
      Enemy& e = enemies[slot];
      if (e.solid != 1) continue;
      if (CollideWithSolidEnemy(r, x, y, x, y, e, true) >= 0) what = KindName("enemy", e.kind, e.subtype);
      ForEachPart(e, [&](EnemyPart& p) {
        if (what.empty() && CollideWithSolidPart(r, x, y, x, y, p) >= 0) what = KindName("part", p.kind, p.frame);
      });
    }
    if (what.empty()) return;
    char detail[160];
    std::snprintf(detail, sizeof detail, "the ship held still at map (%.0f, %.0f) meets %s %.1f s after the restart",
                  x, y, what.c_str(), frame_ / 60.0);
    Note(RESTART_BLOCKED, "checkpoint " + std::to_string(checkpoint), detail);
  }
  void StartRestart() { frame_ = 0; }

  // Fails the test with every finding that is not a known fault, and with
  // every known fault of this case that was not found.
  void Report() {
    std::string unexpected, known, gone;
    std::set<const KnownFault*> seen;
    for (const auto& [key, f] : findings_) {
      const KnownFault* k = KnownFor(key);
      char line[512];
      std::snprintf(line, sizeof line, "  %s: %s, stage %d, frame %d (%d checks): %s\n", CHECK_NAMES[key.check],
                    key.what.c_str(), stage_, f.firstFrame, f.frames, f.detail.c_str());
      if (k != nullptr) {
        seen.insert(k);
        known += std::string(line) + "    (known: " + k->fault + ")\n";
      } else {
        unexpected += line;
      }
    }
    for (const KnownFault& k : KNOWN_FAULTS) {
      if (k.stage == stage_ && k.difficulties.count(difficulty_) != 0 && seen.count(&k) == 0)
        gone += std::string("  ") + CHECK_NAMES[k.check] + ": " + k.what + " (" + k.fault + ")\n";
    }
    if (!known.empty()) std::printf("known faults found:\n%s", known.c_str());
    EXPECT_EQ(unexpected, "") << "what is drawn disagrees with what the game does:\n" << unexpected;
    EXPECT_EQ(gone, "") << "known faults no longer found (take them out of KNOWN_FAULTS):\n" << gone;
  }

 private:
  static int SolidEntries() { return std::min<int>(solidObjectCount, SOLID_OBJECT_CAPACITY); }

  template <typename Visit>
  static void ForEachPart(const Enemy& e, Visit visit) {
    const int16_t* lists[2] = {e.backParts, e.frontParts};
    const int16_t counts[2] = {e.backPartCount, e.frontPartCount};
    for (int l = 0; l < 2; ++l) {
      for (int i = 0; i < counts[l] && i < ENEMY_PART_LIST_SIZE; ++i) {
        const int16_t index = lists[l][i];
        if (index >= 0 && index < ENEMY_PART_POOL_SIZE && enemyParts[index].kind >= 0) visit(enemyParts[index]);
      }
    }
  }

  // A frame whose world was drawn (not fast-forwarded, not the late clear,
  // not paused) and whose ship is alive.
  bool Drawable() const {
    return fastForwardPhase == 0 && clearCounter <= CLEAR_RESULT_FRAME && paused == 0 && deathTimer == 0 &&
           !drawn_.Frame().empty();
  }

  void Note(Check check, const std::string& what, const std::string& detail) {
    Finding& f = findings_[FindingKey{check, what}];
    if (f.frames++ == 0) {
      f.firstFrame = frame_;
      f.detail = detail;
    }
  }

  const KnownFault* KnownFor(const FindingKey& key) const {
    for (const KnownFault& k : KNOWN_FAULTS) {
      if (k.stage == stage_ && k.difficulties.count(difficulty_) != 0 && k.check == key.check && key.what == k.what)
        return &k;
    }
    return nullptr;
  }

  // The files of the stage's sheets that show a record in view: the picture
  // of its kind and sub-type (a part's, bullet's or effect's frame), noted
  // with its handle (a kind the run never met, a boss it did not reach, says
  // nothing of its pictures). The stage's beam pictures are noted once a
  // beam is in play.
  void NoteStagePictures() {
    auto note = [&](const int* table, int firstKind, int kinds, int frames, int32_t kind, int32_t frame, double x,
                    double y) {
      if (kind < firstKind || kind >= kinds || frame < 0 || frame >= frames || !InView(DrawX(x), DrawY(y))) return;
      const int handle = table[kind * frames + frame];
      const std::string file = handle > 0 ? GetImageFile(handle) : std::string();
      if (!file.empty()) stagePictures_[file].insert(handle);
    };
    for (const Enemy& e : enemies) {
      if (e.kind < 0 || e.state != 2) continue;
      note(enemyGraphs, FIRST_STAGE_ENEMY_KIND, ENEMY_GRAPH_KINDS, ENEMY_GRAPH_FRAMES, e.kind, e.subtype, e.mapX,
           e.mapY + e.yOffset);
      ForEachPart(e, [&](const EnemyPart& p) {
        if (p.state == 2 && p.placed != 0)
          note(partGraphs, FIRST_STAGE_ENEMY_KIND, PART_GRAPH_KINDS, PART_GRAPH_FRAMES, p.kind, p.frame, p.mapX,
               p.mapY + p.yOffset);
      });
    }
    bool beams = false;
    for (const EnemyBullet& b : enemyBullets) {
      if (b.kind < 0 || b.state != 2) continue;
      note(bulletGraphs, FIRST_STAGE_BULLET_KIND, BULLET_GRAPH_KINDS, BULLET_GRAPH_FRAMES, b.kind, b.frame, b.mapX,
           b.mapY);
      beams = beams || b.beamEndX > NO_BEAM;
    }
    for (const Effect& f : effects)
      if (f.state == 2)
        note(effectGraphs, FIRST_STAGE_EFFECT_KIND, EFFECT_GRAPH_KINDS, EFFECT_GRAPH_FRAMES, f.kind, f.frame, f.mapX,
             f.mapY);
    for (int i = 1; beams && i < BEAM_GRAPH_COUNT - 1; ++i)
      if (beamGraphs[i] > 0 && !GetImageFile(beamGraphs[i]).empty())
        stagePictures_[GetImageFile(beamGraphs[i])].insert(beamGraphs[i]);
  }

  // Draws of the file's pictures count wherever the file is cut again.
  bool FileDrawn(const std::string& file, const std::set<int>& handles) const {
    for (int h : drawn_.EverDrawn())
      if (handles.count(h) != 0 || GetImageFile(h) == file) return true;
    return false;
  }

  // What does not show an object: the background layers and back tiles, the
  // HUD and its fonts; for bullets also the terrain tiles, the ship and its shots.
  void BuildIgnored() {
    background_.clear();
    auto add = [](std::unordered_set<int>& set, const int* table, int count) {
      for (int i = 0; i < count; ++i)
        if (table[i] > 0) set.insert(table[i]);
    };
    add(background_, backChipGraphs, CHIP_GRAPH_COUNT);
    add(background_, farChipGraphs, CHIP_GRAPH_COUNT);
    add(background_, nearChipGraphs, CHIP_GRAPH_COUNT);
    add(background_, fontGraphs, FONT_GLYPH_COUNT);
    add(background_, fontHighlightGraphs, FONT_GLYPH_COUNT);
    add(background_, fontSmallGraphs, FONT_GLYPH_COUNT);
    for (int h : {hudFrameGraph, livesIconGraph, bossGaugeGraph, bossGaugeFrameGraph}) background_.insert(h);
    notBullet_ = background_;
    add(notBullet_, terrainChipGraphs, CHIP_GRAPH_COUNT);
    add(notBullet_, shipGraphs, SHIP_GRAPH_COUNT);
    add(notBullet_, shotGraphs, SHOT_GRAPH_KINDS * SHOT_GRAPH_FRAMES);
    notBullet_.insert(shipArmGraph);
  }

  static double DrawX(double mapX) { return ConvertX(CONVERT_MAP_TO_DRAW, mapX); }
  static double DrawY(double mapY) { return ConvertY(CONVERT_MAP_TO_DRAW, mapY); }
  static bool InView(double x, double y) {
    return x >= 0 && x < WORK_SCREEN_WIDTH && y >= 0 && y < PLAYFIELD_HEIGHT;
  }

  bool Seen(double x, double y, const std::unordered_set<int>& ignored) {
    return drawn_.SeenAt(x, y, [&](int h) { return ignored.count(h) != 0; });
  }

  // The box (turned by angle about the position) on a grid inside the margin.
  void CheckBox(const std::string& what, double x, double y, double angle, int16_t halfWidth, int16_t top,
                int16_t bottom) {
    int points = 0, undrawn = 0;
    double firstX = 0, firstY = 0;
    for (int dy = -top + BOX_MARGIN; dy <= bottom - BOX_MARGIN; dy += BOX_STEP) {
      for (int dx = -halfWidth + BOX_MARGIN; dx <= halfWidth - BOX_MARGIN; dx += BOX_STEP) {
        const double mx = RotateOffsetX(x, dx, dy, angle), my = RotateOffsetY(y, dx, dy, angle);
        const double sx = DrawX(mx), sy = DrawY(my);
        if (!InView(sx, sy)) continue;
        ++points;
        if (Seen(sx, sy, background_)) continue;
        if (undrawn++ == 0) firstX = mx, firstY = my;
      }
    }
    if (undrawn == 0) return;
    char detail[200];
    std::snprintf(detail, sizeof detail, "%d of %d points of its %dx%d box in view undrawn, first at map (%.0f, %.0f)",
                  undrawn, points, 2 * halfWidth, top + bottom, firstX, firstY);
    Note(SOLID_UNDRAWN, what, detail);
  }

  static bool HasBox(int16_t hw, int16_t top, int16_t bottom) { return hw != 0 && top != 0 && bottom != 0; }

  void CheckSolids() {
    for (int k = 0; k < SolidEntries(); ++k) {
      const int16_t slot = solidObjects[k];
      if (slot < 0 || slot >= ENEMY_POOL_SIZE) continue;
      const Enemy& e = enemies[slot];
      if (e.solid != 1 || e.state != 2 || e.hitMode == 0) continue;
      if (HasBox(e.boxHalfWidth, e.boxTop, e.boxBottom))
        CheckBox(KindName("enemy", e.kind, e.subtype), e.mapX, e.mapY, e.angle, e.boxHalfWidth, e.boxTop,
                 e.boxBottom);
      ForEachPart(e, [&](const EnemyPart& p) {
        if ((p.state == 2 || p.state == 3) && p.hitMode != 0 && HasBox(p.boxHalfWidth, p.boxTop, p.boxBottom))
          CheckBox(KindName("part", p.kind, p.frame), p.mapX, p.mapY, p.angle, p.boxHalfWidth, p.boxTop,
                   p.boxBottom);
      });
    }
  }

  bool DrawnThisFrame(int handle) const {
    if (handle <= 0) return false;
    return std::any_of(drawn_.Frame().begin(), drawn_.Frame().end(),
                       [&](const ImageDrawReport& d) { return d.handle == handle; });
  }

  // Main shots pass by a solid object unless its circles are special, and
  // never hit one whose circles only the shield break meets.
  static bool MainShotsTest(const Enemy& e) {
    return e.state == 2 && e.scale == 100.0 && !e.solid && e.specialHitCircles != 1;
  }

  // A leg segment whose hits count for its walker (the heavy biped's hip)
  // may have no circles of its own: shots meet only circles, so it passes
  // them on to none, and the walker is hurt through its other segments.
  static bool PassesHitsWithoutCircles(const EnemyPart& p) { return p.takesDamage == 0 && p.hitRadius[0] < 1; }

  void CheckHurtable(const std::string& what, const int16_t* radius, double x, double y, bool hits) {
    if (!InView(DrawX(x), DrawY(y))) return;
    if (radius[0] < 1) {
      Note(NO_HIT_CIRCLES, what, "drawn and hurtable, but its first hit circle has no radius");
      return;
    }
    if (hits) return;
    char detail[160];
    std::snprintf(detail, sizeof detail, "drawn at map (%.0f, %.0f); no hit circle of it reaches there", x, y);
    Note(SHOT_MISSES, what, detail);
  }

  // Where a player aims at a record drawn at (x, y) turned by angle.
  void AimPoint(bool part, int32_t kind, int32_t frame, double angle, double& x, double& y) const {
    for (const AimedAside& a : AIMED_ASIDE) {
      if (a.stage != stage_ || a.part != part || a.kind != kind || frame < a.firstFrame || frame > a.lastFrame)
        continue;
      const double ax = RotateOffsetX(x, a.x, a.y, angle), ay = RotateOffsetY(y, a.x, a.y, angle);
      x = ax, y = ay;
      return;
    }
  }

  void CheckHurtables() {
    if (screenLocked != 0) return;  // the hit tests would move the records back onto the view
    for (Enemy& e : enemies) {
      if (e.kind < 0 || !MainShotsTest(e)) continue;
      double x = e.mapX, y = e.mapY + e.yOffset;
      AimPoint(false, e.kind, e.subtype, e.angle, x, y);
      if (e.hitMode >= 2 && e.hp > 0 && e.subtype >= 0 &&
          DrawnThisFrame(enemyGraphs[std::clamp(e.kind, 0, ENEMY_GRAPH_KINDS - 1) * ENEMY_GRAPH_FRAMES +
                                     std::clamp<int>(e.subtype, 0, ENEMY_GRAPH_FRAMES - 1)])) {
        int part = -1;
        double hx = 0, hy = 0;
        int16_t hr = 0;
        const bool hits = TestCircleHitsEnemy(0, MAIN_SHOT_RADIUS, part, 1, hx, hy, hr, x, y, e) >= -1;
        CheckHurtable(KindName("enemy", e.kind, e.subtype), e.hitRadius, x, y, hits);
      }
      ForEachPart(e, [&](EnemyPart& p) {
        if (p.state != 2 || p.placed == 0 || p.hitMode < 2 || p.facing % 3 != 0 || p.frame < 0) return;
        if (PassesHitsWithoutCircles(p)) return;
        const bool ownHp = p.takesDamage >= 1;
        if ((ownHp ? p.hp : e.hp) <= 0 || (!ownHp && e.hitMode < 2)) return;
        if (p.kind >= PART_GRAPH_KINDS || p.frame >= PART_GRAPH_FRAMES ||
            !DrawnThisFrame(partGraphs[p.kind * PART_GRAPH_FRAMES + p.frame]))
          return;
        double px = p.mapX, py = p.mapY + p.yOffset;
        AimPoint(true, p.kind, p.frame, p.angle, px, py);
        int part = -1;
        double hx = 0, hy = 0;
        int16_t hr = 0;
        const bool hits = ownHp ? TestCircleHitsPart(MAIN_SHOT_RADIUS, hx, hy, hr, px, py, p) >= -1
                                : TestCircleHitsEnemy(0, MAIN_SHOT_RADIUS, part, 1, hx, hy, hr, px, py, e) >= -1;
        CheckHurtable(KindName("part", p.kind, p.frame), p.hitRadius, px, py, hits);
      });
    }
  }

  // A seen pixel at the circle's centre or on a ring at half its radius.
  bool CircleSeen(double x, double y, int16_t radius) {
    if (Seen(DrawX(x), DrawY(y), notBullet_)) return true;
    const double r = radius * 0.5;
    for (int a = 0; a < 8; ++a) {
      const double t = a * (2 * M_PI / 8);
      if (Seen(DrawX(x + r * std::cos(t)), DrawY(y + r * std::sin(t)), notBullet_)) return true;
    }
    return false;
  }

  // A beam too faint for its body to be drawn: it burns on through its last
  // counts with only its end and muzzle shown, as every beam does.
  static bool FaintBeam(const EnemyBullet& b) {
    return b.beamEndX > NO_BEAM && b.beamImage >= 0 && std::abs(b.blendParam) < BEAM_QUAD_LEAST_STRENGTH;
  }

  void CheckBullets() {
    for (const EnemyBullet& b : enemyBullets) {
      if (b.kind < 0 || b.state != 2 || b.harmful != 1) continue;
      if (IsAimLine(b)) continue;  // it shows the charge and never reaches the tests that hurt
      if (FaintBeam(b)) continue;
      for (int c = 0; c < ENEMY_BULLET_HIT_CIRCLES && b.hitRadius[c] >= 1; ++c) {
        const double x = RotateOffsetX(b.mapX, b.hitOffsetX[c], b.hitOffsetY[c], b.drawAngle);
        const double y = RotateOffsetY(b.mapY, b.hitOffsetX[c], b.hitOffsetY[c], b.drawAngle);
        if (!InView(DrawX(x), DrawY(y)) || CircleSeen(x, y, b.hitRadius[c])) continue;
        char detail[160];
        std::snprintf(detail, sizeof detail, "frame %d, circle %d (radius %d) at map (%.0f, %.0f) shows nothing",
                      b.frame, c, b.hitRadius[c], x, y);
        Note(BULLET_UNSEEN, "bullet kind " + std::to_string(b.kind), detail);
        break;
      }
    }
  }

  // No hole in the world's picture: the background layers, back tiles and
  // terrain leave no square of a tile's size undrawn.
  void CheckField() {
    const UndrawnField u = MeasureUndrawnField(drawn_);
    if (u.side < UNDRAWN_SIDE_LIMIT) return;
    char detail[200];
    std::snprintf(detail, sizeof detail, "%s, the view from map (%.0f, %.0f)", u.Describe().c_str(), -cameraX,
                  -cameraY);
    Note(FIELD_UNDRAWN, "the world's layers", detail);
  }

  int stage_, difficulty_;
  int frame_ = 0;
  DrawnFrames drawn_;
  std::unordered_set<int> background_, notBullet_;
  std::map<std::string, std::set<int>> stagePictures_;
  std::vector<int> checkpoints_;
  std::map<FindingKey, Finding> findings_;
};

StageChecks* checks = nullptr;

struct Case {
  int stage;
  int difficulty;
};

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  static const char* const NAMES[] = {"Easy", "Normal", "Hard"};
  return "Stage" + std::to_string(info.param.stage) + NAMES[info.param.difficulty];
}

class PlayChecks : public ::testing::TestWithParam<Case> {};

TEST_P(PlayChecks, DrawnMatchesPlayed) {
  const Case c = GetParam();
  StageChecks stageChecks(c.stage, c.difficulty);
  checks = &stageChecks;

  StageRunScript script;
  script.stage = c.stage;
  script.difficulty = c.difficulty;
  script.maxStageFrames = STAGE_RUN_FRAMES;
  script.playBack = false;
  script.observe = [] { checks->AfterFrame(); };
  const StageRunResult run = RunScriptedStage(script);
  ASSERT_EQ(run.error, "");
  stageChecks.CheckPicturesDrawn();

  // A restart at each checkpoint: CONTINUE from it, the ship left alone. The
  // ending is flown on autopilot from its start and offers no CONTINUE: it
  // has nothing to restart from.
  const std::vector<int> restarts = c.stage == ENDING_STAGE ? std::vector<int>() : stageChecks.Checkpoints();
  for (int checkpoint : restarts) {
    StageRunScript restart;
    restart.stage = c.stage;
    restart.difficulty = c.difficulty;
    restart.maxStageFrames = RESTART_CLEAR_FRAMES;
    restart.playBack = false;
    restart.beforeStage = [checkpoint] {
      sameStageRetry = 1;
      continueChosen = 1;
      checkpointIndex = static_cast<int16_t>(checkpoint);
    };
    restart.assist = [] { player.invulnerableFrames = 2; };
    restart.pilot = [] {};
    stageChecks.StartRestart();
    restart.observe = [checkpoint] { checks->AfterRestartFrame(checkpoint); };
    const StageRunResult r = RunScriptedStage(restart);
    ASSERT_EQ(r.error, "");
  }
  checks = nullptr;
  stageChecks.Report();
}

std::vector<Case> AllCases() {
  std::vector<Case> cases;
  for (int stage = 1; stage <= ENDING_STAGE; ++stage)
    for (int difficulty : {EASY, NORMAL, HARD}) cases.push_back({stage, difficulty});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryStage, PlayChecks, ::testing::ValuesIn(AllCases()), CaseName);

}  // namespace
