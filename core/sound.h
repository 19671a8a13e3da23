// Sound effects in 61 fixed slots, requested during a frame and played
// together at its end with a cool-down per slot; music in sets of up to
// five tracks, some with an intro track, with fades.
#pragma once

#include <cstdint>

constexpr int SOUND_SLOT_COUNT = 61;
constexpr int FIRST_ENEMY_SET_SOUND_SLOT = 17;  // 17-32 "standard1", 33-48 "standard2"
constexpr int ENEMY_SET_SOUND_COUNT = 16;
constexpr int FIRST_STAGE_SOUND_SLOT = 49;
constexpr int MUSIC_TRACK_COUNT = 5;
constexpr int MUSIC_SET_COUNT = 10;  // 0 title, 1-7 stages, 8 ending, 9 game over
constexpr int16_t SOUND_COOLDOWN_FRAMES = 8;
constexpr int16_t WALL_COLLAPSE_COOLDOWN_FRAMES = 32;  // slots 14-16

extern int soundHandles[SOUND_SLOT_COUNT];      // 0 empty, -1 failed load
extern uint8_t soundRequests[SOUND_SLOT_COUNT]; // play at the end of this frame
extern int16_t soundCooldowns[SOUND_SLOT_COUNT];
// 0-100 from the SOUND page, 0 switches off; a value from the option file is
// used as it stands (the mixer caps the level it is given).
extern int16_t soundVolume;
extern int16_t musicVolume;

extern int musicHandles[MUSIC_TRACK_COUNT];
extern int musicPlayTypes[MUSIC_TRACK_COUNT];   // loop, once, or -1 none
extern int16_t musicIntroTrack[MUSIC_TRACK_COUNT];  // intro of each track, -1 none
extern int16_t musicTrack;                      // the current track, -1 none
extern uint8_t musicIntroPlaying;
extern int16_t musicSet;                        // loaded set, -1 none
extern int16_t musicVolumeScale;                // per mille
extern int16_t musicFadeLevel[MUSIC_TRACK_COUNT];  // 0-255
extern int16_t musicFadeTrack;                  // track being faded, -1 none

// Asks for a slot at the end of the frame unless its cool-down runs. For
// slots 17-32, set 1 picks the loaded enemy set's copy, set 2 the other's.
void RequestSound(int set, int slot);
// Plays this frame's requests once each and counts the cool-downs down.
void PlayRequestedSounds();
void StopAllSounds();
// Stops the stage's own slots (49-60), loops among them (a stage reset).
void StopStageSounds();
void LoadCommonSounds();         // slots 0-48
void LoadStageSounds(int stage); // slots 49-60
void FreeStageSounds();
void FreeAllSounds();            // every slot and track
void ApplySoundVolume(int first);
void ApplyMusicVolume();
void LoadMusicSet(int set);
void PlayMusicTrack(int track);
void StopMusic();
// Starts the current track once its intro has ended (called each frame by the camera).
void ContinueMusicAfterIntro();
void StepMusicFade(int track);
void ResetMusicFade();
