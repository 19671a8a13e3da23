// Special objects of both enemy sets: the fading after-images of the player
// ship (20, 21), the invisible music switch (22) and the medal block (23).
#include "core/explosions.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/map.h"
#include "core/medals.h"
#include "core/camera.h"
#include "core/sound.h"
#include "enemies/common_kinds.h"
#include "enemies/kinds_rules.h"

namespace {

constexpr int16_t SHIP_FRAMES = 9;  // ship frames 0..8, then the arm's
constexpr int16_t RECORD_BLEND_ALPHA = 2;

bool IsMusicTrack(int32_t track) { return track >= 0 && track < MUSIC_TRACK_COUNT; }

// The requested track, or silence for any other request (5: the boss group is done).
void StartRequestedTrack(int32_t track) {
  if (IsMusicTrack(track) && deathTimer == 0) PlayMusicTrack(track);
  else StopMusic();
}

}  // namespace

void UpdateAfterimage(Enemy& e) {
  if (e.state == 1) {
    e.state = 2;
    e.drawMargin = 32;
    e.removeMargin = 32;
    e.hitMode = 0;
    e.wipeExempt = 1;
    e.blendMode = RECORD_BLEND_ALPHA;
    e.blendParam = 255;
    if (e.kind != ENEMY_KIND_ARM_AFTERIMAGE && e.subtype >= SHIP_FRAMES) {
      e.kind = ENEMY_KIND_ARM_AFTERIMAGE;
      e.subtype = int16_t(e.subtype - SHIP_FRAMES);
    }
  }
  if (e.state != 2) return;
  MapFromView(e);  // it stays where it was on the screen
  e.blendParam = StepTowardShort(e.blendParam, 4, 0);
  if (e.blendParam == 0) e.state = 0;
}

void UpdateMusicChange(Enemy& e) {
  if (e.state == 1) {
    e.state = 2;
    e.drawMargin = -1;
    e.removeMargin = -1;
    e.hitMode = 0;
    e.viewX = 0;
    e.viewY = 0;
    MapFromView(e);
    e.phase = e.subtype;  // the requested track
    e.subtype = -1;
    e.counterA = musicTrack;  // the track playing now
    e.wipeExempt = 1;
  }
  if (e.state == 2) {
    const int16_t playing = musicTrack;
    if (playing < 0 || playing == e.phase) {
      StartRequestedTrack(e.phase);
      e.state = 3;
    } else if (!IsMusicTrack(e.counterA)) {
      // Nothing played at set-up and another track has started since: that
      // track is someone else's to change, and there is no fade to step.
      e.state = 0;
    } else {
      if (e.counterA != playing) e.state = 0;  // the music changed meanwhile: one last step
      musicFadeTrack = int16_t(e.counterA);
      StepMusicFade(e.counterA);
      if (musicFadeLevel[e.counterA] <= 0) {
        StartRequestedTrack(e.phase);
        e.state = 3;
      }
    }
  }
  if (e.state == 3) {
    ResetMusicFade();
    e.state = 0;
  }
}

void UpdateMedalBlock(Enemy& e) {
  if (e.state == 1) {
    if (e.subtype > 1) e.subtype = int16_t(e.subtype - 2);  // the parity (size) stays
    MapFromView(e);
    if (e.subtype % 2 == 0) {
      e.drawMargin = 16;
      SetEnemyHp(e, 1);
      SetHitCircles(e, {{16, 0, 0}});
      SetBox(e, 16, 16, 16, 16);
    } else {
      e.drawMargin = 32;
      SetEnemyHp(e, 120);
      SetHitCircles(e, {{32, 0, 0}});
      SetBox(e, 32, 32, 32, 32);
      e.mapX += scrollDirection >= 257 && scrollDirection <= 767 ? -16 : 16;
      e.mapY += scrollDirection <= 512 ? 16 : -16;
      ViewFromMap(e);
    }
    e.state = 2;
    e.removeMargin = 1.5 * e.drawMargin;
    return;
  }
  if (e.state == 2) {
    ViewFromMap(e);
    return;
  }
  if (e.state != 3) return;
  int16_t medal = e.subtype > 1 ? 1 : 0;
  if (e.subtype % 2 == 0) {
    SpawnMedal(medal, e.mapX, e.mapY);
    SpawnExplosionSmaller(1, 1, e.mapX, e.mapY);
  } else {
    SpawnMedal(medal, e.mapX - 16, e.mapY - 16);
    SpawnMedal(medal, e.mapX + 16, e.mapY - 16);
    SpawnMedal(medal, e.mapX - 16, e.mapY + 16);
    SpawnMedal(medal, e.mapX + 16, e.mapY + 16);
    SpawnExplosionMedium(1, 1, e.mapX, e.mapY);
  }
  e.state = 0;
}
