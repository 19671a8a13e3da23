#pragma once
// Sounds: WAV and Ogg Vorbis files (effects and music tracks alike) loaded
// whole into memory, one mixer channel per playing handle. Handles share the
// numbering of handles.h. Without an audio device (headless, or none present)
// every call keeps the same handle semantics and plays nothing.

// Play types.
constexpr int PLAY_NORMAL = 0;      // played once (the call does not wait)
constexpr int PLAY_BACKGROUND = 1;  // played once
constexpr int PLAY_LOOP = 3;        // played over and over until stopped

// Loads a WAV or Ogg Vorbis file. bufferCount and reserved: callers pass 3 and
// -1; ignored. Returns the sound handle, or -1.
int LoadSoundFile(const char* path, int bufferCount = 3, int reserved = -1);

// Starts a sound with a play type. fromStart true restarts it when it is
// already playing; false leaves a playing sound alone. Returns 0, or -1.
int PlaySoundHandle(int handle, int playType, bool fromStart = true);

// Stops a sound. Returns 0, or -1 for a handle that is not a live sound.
int StopSoundHandle(int handle);

// 1 while the sound plays, 0 when it does not, -1 for a handle that is not a
// live sound.
int IsSoundPlaying(int handle);

// Sets the volume of a sound, 0 (silent) to 255 (full, the default); applies
// at once, also while playing. Returns 0, or -1.
int SetSoundVolume(int volume, int handle);

// Stops and frees every sound. Returns 0.
int DeleteAllSounds();
