/*
 * Plays the game's sound effects and music through library handles kept in global arrays, where
 * handle 0 means an empty slot. Effects take two steps: RequestSound marks a slot, then
 * PlayRequestedSounds starts the marked slots and counts their cooldowns down. Music is loaded one
 * set at a time by LoadMusicSet, started by PlayMusicTrack, and carried from an intro into its
 * main track by repeated calls of ContinueMusicAfterIntro. Volumes are percentages scaled to 0-255
 * for the library. SoundAssets lists the files named by the same tables that the loaders use.
 */
#include "core/sound.h"

#include <string>
#include <vector>

#include "core/asset_table.h"
#include "core/graphics.h"
#include "platform/platform.h"

int soundHandles[SOUND_SLOT_COUNT] = {};
uint8_t soundRequests[SOUND_SLOT_COUNT] = {};
// Calls of PlayRequestedSounds left before the slot accepts another request; 0 means ready.
int16_t soundCooldowns[SOUND_SLOT_COUNT] = {};
// Silent until the option files or the SOUND page give a volume.
int16_t soundVolume = 0;
// While this is 0, loading a set and playing, stopping or fading a track all return at once and
// leave the music state as it was.
int16_t musicVolume = 0;
int musicHandles[MUSIC_TRACK_COUNT] = {};
// -1 marks a track that the loaded set does not have.
int musicPlayTypes[MUSIC_TRACK_COUNT] = {-1, -1, -1, -1, -1};
int16_t musicIntroTrack[MUSIC_TRACK_COUNT] = {-1, -1, -1, -1, -1};
// The track asked for, also while its intro is still the one being heard; -1 when none.
int16_t musicTrack = -1;
uint8_t musicIntroPlaying = 0;
int16_t musicSet = -1;
// In thousandths: 1000 leaves the music volume as it is, 500 halves it.
int16_t musicVolumeScale = 1000;
int16_t musicFadeLevel[MUSIC_TRACK_COUNT] = {255, 255, 255, 255, 255};
// The one track that StepMusicFade lowers; -1 when no fade is running.
int16_t musicFadeTrack = -1;

namespace {

constexpr int STAGE_SOUND_COUNT = SOUND_SLOT_COUNT - FIRST_STAGE_SOUND_SLOT;
constexpr int SOUND_STAGE_COUNT = 8;

const char* const COMMON_SOUND_PATHS[FIRST_ENEMY_SET_SOUND_SLOT] = {
    "data/se/menu/cursor.wav",        "data/se/menu/ok.wav",
    "data/se/menu/cancel.wav",        "data/se/jiki/flit.wav",
    "data/se/jiki/item.wav",          "data/se/jiki/shield.wav",
    "data/se/jiki/shield_damage.wav", "data/se/jiki/death.wav",
    "data/se/jiki/shot.wav",          "data/se/jiki/slash_attack.wav",
    "data/se/jiki/round_attack.wav",  "data/se/jiki/mega_crash.wav",
    "data/se/jiki/extend.wav",        "data/se/jiki/blade.wav",
    "data/se/kabehoukai0.wav",        "data/se/kabehoukai1.wav",
    "data/se/kabehoukai2.wav",
};

const char* const ENEMY_SET_FOLDERS[2] = {"data/se/standard1/", "data/se/standard2/"};
const char* const ENEMY_SET_SOUND_NAMES[ENEMY_SET_SOUND_COUNT] = {
    "hit.wav",         "enemy_death0.wav", "enemy_death1.wav", "enemy_death2.wav",
    "boss_death.wav",  "enemy_shot0.wav",  "enemy_shot1.wav",  "enemy_shot2.wav",
    "missile.wav",     "gre_launch.wav",   "enemy_charge.wav", "enemy_beam0.wav",
    "enemy_beam1.wav", "enemy_beam2.wav",  "enemy_walk2.wav",  "enemy_walk3.wav",
};

// Slots 49.. of each stage; nullptr leaves the slot empty.
const char* const STAGE_SOUND_PATHS[SOUND_STAGE_COUNT][STAGE_SOUND_COUNT] = {
    {"data/se/stage1/tenjou_rakka.wav", "data/se/stage1/drill.wav"},
    {"data/se/stage2/kabe_blade.wav", "data/se/stage2/kabe_girotin.wav",
     "data/se/stage2/tsuritenjou.wav", "data/se/stage2/chuboss_tosshin.wav",
     "data/se/stage2/boss_bite.wav", "data/se/stage2/boss_tama.wav", "data/se/stage2/hammer.wav",
     "data/se/stage2/tsuritenjou_f.wav"},
    {"data/se/stage3/boss_bunretsu.wav"},
    {"data/se/stage4/egg.wav", "data/se/stage4/brisoke.wav", "data/se/stage4/boss_arm.wav",
     "data/se/stage4/boss_charge.wav", "data/se/stage4/boss_charge_shot.wav"},
    {"data/se/stage5/grav.wav", "data/se/stage5/quake.wav", "data/se/stage1/tenjou_rakka.wav"},
    {"data/se/stage6/napalm_sht.wav", "data/se/stage6/napalm_bak.wav",
     "data/se/stage4/boss_charge.wav", "data/se/stage4/boss_charge_shot.wav",
     "data/se/stage6/wall.wav", "data/se/stage6/pipe.wav"},
    {"data/se/stage7/drill_go.wav", "data/se/stage7/drill_atk.wav",
     "data/se/stage4/boss_charge.wav", "data/se/stage4/boss_charge_shot.wav",
     "data/se/stage7/boss_doking.wav", "data/se/stage7/boss_brisoke.wav",
     "data/se/stage7/boss_shield.wav", "data/se/stage7/boss_shield_bak.wav"},
    {},
};

// One track of a music set. The intro is an index into the same set, so both files are loaded
// together.
struct MusicTrackDef {
  const char* file;  // under data/music/; nullptr: no track
  int playType;
  int16_t intro;     // track played first, -1 none
};

const MusicTrackDef STAGE_THEMES[6] = {
    {"stage01.ogg", PLAY_LOOP, -1}, {"stage02.ogg", PLAY_LOOP, -1}, {"stage03.ogg", PLAY_LOOP, -1},
    {"stage04.ogg", PLAY_LOOP, -1}, {"stage05.ogg", PLAY_LOOP, -1}, {"stage06.ogg", PLAY_LOOP, -1},
};

// Tracks 1-4 of sets 1-6 are shared boss and clear music; only track 0 differs, so set 3, track 0
// gives stage03.ogg. Set 7 replaces tracks 0-2 but still takes 3 and 4 from the shared table,
// which is why its track 1 can name track 4 as intro. The track must be 0-4, as it indexes
// bossTracks unchecked.
MusicTrackDef MusicTrackOf(int set, int track) {
  const MusicTrackDef none{nullptr, -1, -1};
  const MusicTrackDef bossTracks[5] = {none, {"boss.ogg", PLAY_LOOP, 4}, none,
                                       {"clear.ogg", PLAY_BACKGROUND, -1},
                                       {"boss_intro.ogg", PLAY_BACKGROUND, -1}};
  if (set == 0) return track == 0 ? MusicTrackDef{"titl.ogg", PLAY_BACKGROUND, -1} : none;
  if (set >= 1 && set <= 6) return track == 0 ? STAGE_THEMES[set - 1] : bossTracks[track];
  if (set == 7) {
    if (track == 0) return {"stage07.ogg", PLAY_LOOP, -1};
    if (track == 1) return {"lastboss.ogg", PLAY_LOOP, 4};
    if (track == 2) return {"boss.ogg", PLAY_LOOP, -1};
    return bossTracks[track];
  }
  if (set == 8) {
    if (track == 0) return {"badend.ogg", PLAY_BACKGROUND, -1};
    if (track == 1) return {"goodend.ogg", PLAY_BACKGROUND, -1};
    return none;
  }
  if (set == 9) return track == 0 ? MusicTrackDef{"gameover.ogg", PLAY_BACKGROUND, -1} : none;
  return none;
}

std::string MusicPath(const char* file) { return std::string("data/music/") + file; }

std::string EnemySetSoundPath(int set, int n) {
  return std::string(ENEMY_SET_FOLDERS[set]) + ENEMY_SET_SOUND_NAMES[n];
}

bool IsTrack(int track) { return track >= 0 && track < MUSIC_TRACK_COUNT; }

void StopIfPlaying(int handle) {
  if (handle != 0 && IsSoundPlaying(handle) == 1) StopSoundHandle(handle);
}

// Zeroing the handle marks the slot as empty, so later requests and stops skip it.
void FreeSlot(int& handle) {
  StopIfPlaying(handle);
  DeleteHandle(handle);
  handle = 0;
}

// Percent to the library's 0-255, rounded down: 100 gives 255, 50 gives 127.
int LibraryVolume(int volume) { return volume * 255 / 100; }

// With musicVolume 80 and a scale of 500: 204, then 102.
int MusicLibraryVolume() { return LibraryVolume(musicVolume) * musicVolumeScale / 1000; }

// Stores the fade level and applies it on top of the music volume: volume 80 and level 128 give
// 204 * 128 / 255 = 102.
void SetTrackLevel(int track, int level) {
  musicFadeLevel[track] = static_cast<int16_t>(level);
  SetSoundVolume(LibraryVolume(musicVolume) * level / 255, musicHandles[track]);
}

}  // namespace

// Marks a sound for the next PlayRequestedSounds. Requests for an empty slot, or while effects are
// muted, are dropped without starting a cooldown.
void RequestSound(int set, int slot) {
  if (soundVolume == 0 || slot < 0 || slot >= SOUND_SLOT_COUNT || soundHandles[slot] == 0) return;
  if (slot >= FIRST_ENEMY_SET_SOUND_SLOT && slot < FIRST_ENEMY_SET_SOUND_SLOT + ENEMY_SET_SOUND_COUNT) {
    // Callers name slots of the first enemy set; the matching sound of the second set lies 16
    // slots higher. Set 1 moves up when loadedEnemySet is 1 and set 2 when it is 0, so slot 17
    // becomes 33. Other set values keep the slot.
    if ((set == 1 && loadedEnemySet == 1) || (set == 2 && loadedEnemySet == 0)) {
      slot += ENEMY_SET_SOUND_COUNT;
    }
  }
  // Tested after the shift, because each enemy set has its own cooldowns.
  if (soundCooldowns[slot] != 0) return;
  soundRequests[slot] = 1;
  // Slots 14-16 are the three kabehoukai sounds, which have their own cooldown length.
  soundCooldowns[slot] = (slot >= 14 && slot <= 16) ? WALL_COLLAPSE_COOLDOWN_FRAMES : SOUND_COOLDOWN_FRAMES;
}

void PlayRequestedSounds() {
  for (int slot = 0; slot < SOUND_SLOT_COUNT; ++slot) {
    if (soundRequests[slot] == 1 && soundVolume > 0) {
      // A sound still running from an earlier request is cut off and started again.
      StopIfPlaying(soundHandles[slot]);
      PlaySoundHandle(soundHandles[slot], PLAY_BACKGROUND, true);
    }
    // Counted down in the same call that plays the sound, so a cooldown of N blocks new requests
    // until the Nth call. Requests are cleared even when muted, so none are left over to sound
    // later.
    if (soundCooldowns[slot] > 0) soundCooldowns[slot] -= 1;
    soundRequests[slot] = 0;
  }
}

void StopAllSounds() {
  for (int handle : soundHandles) StopIfPlaying(handle);
}

void StopStageSounds() {
  for (int slot = FIRST_STAGE_SOUND_SLOT; slot < SOUND_SLOT_COUNT; ++slot) StopIfPlaying(soundHandles[slot]);
}

void LoadCommonSounds() {
  for (int slot = 0; slot < FIRST_ENEMY_SET_SOUND_SLOT; ++slot) {
    soundHandles[slot] = LoadSoundFile(COMMON_SOUND_PATHS[slot], 3, -1);
  }
  // Both enemy sets stay loaded side by side, so RequestSound can choose by slot number alone. Set
  // 1, sound 2 goes to slot 17 + 16 + 2 = 35.
  for (int set = 0; set < 2; ++set) {
    for (int n = 0; n < ENEMY_SET_SOUND_COUNT; ++n) {
      soundHandles[FIRST_ENEMY_SET_SOUND_SLOT + set * ENEMY_SET_SOUND_COUNT + n] =
          LoadSoundFile(EnemySetSoundPath(set, n).c_str(), 3, -1);
    }
  }
  ApplySoundVolume(0);
}

// The previous stage's sounds are freed first, so a stage outside 1-8 just leaves these slots
// empty, as does stage 8 with its empty row.
void LoadStageSounds(int stage) {
  FreeStageSounds();
  if (stage >= 1 && stage <= SOUND_STAGE_COUNT) {
    for (int i = 0; i < STAGE_SOUND_COUNT; ++i) {
      const char* path = STAGE_SOUND_PATHS[stage - 1][i];
      if (path != nullptr) soundHandles[FIRST_STAGE_SOUND_SLOT + i] = LoadSoundFile(path, 3, -1);
    }
  }
  // The new handles need the current volume; the slots below are untouched by this load.
  ApplySoundVolume(FIRST_STAGE_SOUND_SLOT);
}

void FreeStageSounds() {
  for (int slot = FIRST_STAGE_SOUND_SLOT; slot < SOUND_SLOT_COUNT; ++slot) FreeSlot(soundHandles[slot]);
}

void FreeAllSounds() {
  for (int& handle : soundHandles) FreeSlot(handle);
  for (int& handle : musicHandles) FreeSlot(handle);
  musicTrack = -1;
  DeleteAllSounds();
}

// Sets the effect volume on slots from first to the end; a negative first counts as 0.
void ApplySoundVolume(int first) {
  for (int slot = first < 0 ? 0 : first; slot < SOUND_SLOT_COUNT; ++slot) {
    SetSoundVolume(LibraryVolume(soundVolume), soundHandles[slot]);
  }
}

void ApplyMusicVolume() {
  for (int handle : musicHandles) SetSoundVolume(MusicLibraryVolume(), handle);
}

void LoadMusicSet(int set) {
  // Returning for the set already loaded keeps its music running. With music muted, musicSet is
  // not changed, so the same set can still be loaded once the volume is raised.
  if (musicVolume == 0 || set < 0 || set >= MUSIC_SET_COUNT || set == musicSet) return;
  for (int track = 0; track < MUSIC_TRACK_COUNT; ++track) {
    FreeSlot(musicHandles[track]);
    musicPlayTypes[track] = -1;
    musicIntroTrack[track] = -1;
  }
  musicSet = -1;
  musicVolumeScale = 1000;
  for (int track = 0; track < MUSIC_TRACK_COUNT; ++track) {
    const MusicTrackDef def = MusicTrackOf(set, track);
    if (def.file == nullptr) continue;
    musicHandles[track] = LoadSoundFile(MusicPath(def.file).c_str(), 3, -1);
    musicPlayTypes[track] = def.playType;
    musicIntroTrack[track] = def.intro;
  }
  ApplyMusicVolume();
  musicSet = static_cast<int16_t>(set);
  // Track numbers repeat between sets; without this reset PlayMusicTrack would take track 0 of the
  // new set for the one already playing.
  musicTrack = -1;
  musicIntroPlaying = 0;
}

// Asking for the current track again does nothing, so repeated calls do not restart it. A track
// the set lacks still stops the old one and becomes current, but starts nothing.
void PlayMusicTrack(int track) {
  if (musicVolume == 0 || !IsTrack(track) || track == musicTrack) return;
  if (IsTrack(musicTrack) && musicPlayTypes[musicTrack] != -1) StopIfPlaying(musicHandles[musicTrack]);
  if (musicPlayTypes[track] != -1) {
    const int intro = musicIntroTrack[track];
    if (IsTrack(intro)) {
      // Only the intro starts here; the flag tells ContinueMusicAfterIntro to start the main
      // track. In sets 1-6, track 1 plays boss_intro.ogg from track 4 first.
      musicIntroPlaying = 1;
      PlaySoundHandle(musicHandles[intro], musicPlayTypes[intro], true);
    } else {
      musicIntroPlaying = 0;
      PlaySoundHandle(musicHandles[track], musicPlayTypes[track], true);
    }
  }
  musicTrack = static_cast<int16_t>(track);
}

void StopMusic() {
  if (musicVolume == 0) return;
  if (IsTrack(musicTrack)) {
    // Either the intro or the main track may be the one sounding, so both are stopped.
    const int intro = musicIntroTrack[musicTrack];
    if (IsTrack(intro)) StopIfPlaying(musicHandles[intro]);
    StopIfPlaying(musicHandles[musicTrack]);
  }
  // Brings the handles back to full level, so a track stopped in mid-fade is not quiet when played
  // again.
  ResetMusicFade();
  musicIntroPlaying = 0;
  musicTrack = -1;
}

// Has to be called repeatedly while music plays: it returns while the intro still sounds, and the
// first call after its end starts the main track. Clearing the flag makes that happen once.
void ContinueMusicAfterIntro() {
  if (musicIntroPlaying == 0 || !IsTrack(musicTrack)) return;
  const int intro = musicIntroTrack[musicTrack];
  // A track without an intro (the intro word -1) has nothing to wait for.
  if (IsTrack(intro) && IsSoundPlaying(musicHandles[intro]) == 1) return;
  musicIntroPlaying = 0;
  PlaySoundHandle(musicHandles[musicTrack], musicPlayTypes[musicTrack], true);
}

// Lowers the fading track by one level per call, so 255 calls take it from full to silent, where
// it stays. Any other track passed in is set back to full.
void StepMusicFade(int track) {
  if (musicVolume == 0 || !IsTrack(track)) return;
  int level = 255;
  if (track == musicFadeTrack) {
    level = musicFadeLevel[track] > 0 ? musicFadeLevel[track] - 1 : 0;
  }
  SetTrackLevel(track, level);
  // The intro follows its track's level, so a fade begun during the intro is heard and carries
  // over to the main track.
  const int intro = musicIntroTrack[track];
  if (IsTrack(intro)) SetTrackLevel(intro, level);
}

void ResetMusicFade() {
  for (int track = 0; track < MUSIC_TRACK_COUNT; ++track) musicFadeLevel[track] = 255;
  ApplyMusicVolume();
  musicFadeTrack = -1;
}

// Lists each distinct sound and music file with a word for the kind of sound it is. The result
// points into static storage, so it stays valid after the call.
std::span<const AudioAsset> SoundAssets() {
  // Built once: every file of every slot and music set, each path once.
  static std::vector<std::string> paths;
  static std::vector<const char*> looks;
  static std::vector<AudioAsset> assets;
  if (!assets.empty()) return assets;
  // The first use of a path decides its word; boss_charge.wav appears in stages 4, 6 and 7 but is
  // listed once.
  auto add = [](const std::string& path, const char* look) {
    for (const std::string& known : paths) {
      if (known == path) return;
    }
    paths.push_back(path);
    looks.push_back(look);
  };
  const char* const commonLooks[FIRST_ENEMY_SET_SOUND_SLOT] = {
      "menu", "menu", "menu", "flit", "item", "shield", "hit", "explosion", "shot",
      "slash", "round", "explosion", "jingle", "slash", "explosion", "explosion", "explosion"};
  for (int slot = 0; slot < FIRST_ENEMY_SET_SOUND_SLOT; ++slot) add(COMMON_SOUND_PATHS[slot], commonLooks[slot]);
  for (int set = 0; set < 2; ++set) {
    for (int n = 0; n < ENEMY_SET_SOUND_COUNT; ++n) {
      // Sound 0 is the hit, 1-4 are the enemy and boss deaths, and the rest count as shots.
      add(EnemySetSoundPath(set, n), n == 0 ? "hit" : n <= 4 ? "explosion" : "shot");
    }
  }
  for (const auto& stage : STAGE_SOUND_PATHS) {
    for (const char* path : stage) {
      if (path != nullptr) add(path, "effect");
    }
  }
  for (int set = 0; set < MUSIC_SET_COUNT; ++set) {
    for (int track = 0; track < MUSIC_TRACK_COUNT; ++track) {
      const MusicTrackDef def = MusicTrackOf(set, track);
      if (def.file == nullptr) continue;
      // Track 4 alone is not enough to mark an intro; it must also be a track that does not loop.
      const bool intro = def.playType == PLAY_BACKGROUND && track == 4;
      add(MusicPath(def.file), intro ? "intro" : def.playType == PLAY_LOOP ? "music" : "jingle");
    }
  }
  // The pointers are taken only after the last path is added, since a growing vector moves its
  // strings and could leave earlier c_str() pointers dangling.
  for (std::size_t i = 0; i < paths.size(); ++i) assets.push_back({paths[i].c_str(), looks[i]});
  return assets;
}
