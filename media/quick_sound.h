// The game's sound output: one process-wide mixer behind a small "quick"
// interface — start the output, load a file and play it once or looping,
// halt, resume from a millisecond position, set volume and pan, ask the
// status. The sound system and, later, the movie player sit on top of it.
//
// Output: SDL's audio device (the SDL_AUDIODRIVER environment variable picks
// the driver; "dummy" plays to nowhere in real time), or the null output,
// where nothing plays until the caller pulls samples with
// RenderNullOutput — how tests run every sound path without a sound card
// and read exactly what would have been heard.
//
// Threads: the game calls these from its main thread; the device mixes on
// SDL's audio thread under the mixer's own lock. Calls made before
// QuickStartup or after QuickShutdown fail quietly (no handle, status 0).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "media/mixer.h"
#include "platform/win_types.h"

namespace media {

enum class OutputKind { Device, Null };

// Which output the next QuickStartup opens (Device unless a test says so).
void SetOutputKind(OutputKind kind);
OutputKind GetOutputKind();

// Starts the output at rate with 16-bit stereo. false (reason in
// QuickLastError) when the device cannot be opened. Starting twice is a no-op.
bool QuickStartup(int rate);
void QuickShutdown();
bool QuickIsStarted();

SoundHandle QuickLoad(const char* gamePath);
// loopCount 0 loops for ever, n plays n times. kNoSound on failure.
SoundHandle QuickLoadAndPlay(const char* gamePath, int loopCount);
// 1 when playing starts, 0 for an unknown handle.
int QuickPlay(SoundHandle handle, int loopCount);
void QuickHalt(SoundHandle handle);
void QuickUnload(SoundHandle handle);
int QuickStatus(SoundHandle handle);  // kSoundPlaying (3) while it plays
void QuickSetVolume(SoundHandle handle, float volume, float pan);
LONG QuickMsPosition(SoundHandle handle);
void QuickSetMsPosition(SoundHandle handle, LONG ms);
LONG QuickMsLength(SoundHandle handle);
// The plays started on the output since the program began (any sound, any
// output) and the game path of the last one: what a test counts on the
// null output.
std::uint64_t QuickPlaysStarted();
std::string QuickLastPlayedPath();
// Text of the last failure; valid until the next call on this thread.
const char* QuickLastError();

// Frames the output has mixed since it started.
std::uint64_t QuickFramesMixed();

// The null output only: mixes the next frames into out (2 × frames samples).
// Returns the frames written, 0 when the null output is not running.
std::size_t RenderNullOutput(std::int16_t* out, std::size_t frames);
// The null output only: mixes the next frames and drops them, as a sound
// card would play them to nobody, so sounds end and streams drain on the
// caller's clock. Returns the frames mixed, 0 when the null output is not
// running.
std::size_t AdvanceNullOutput(std::size_t frames);

// The opened output as a movie player sees it. Open returns the same driver
// while the output runs, null (reason in QuickLastError) when it does not.
struct DigitalDriver {
  int rate = 0;
  int bits = 0;
  int channels = 0;
};
DigitalDriver* OpenDigitalDriver(int rate, int bits, int channels);
void CloseDigitalDriver(DigitalDriver* driver);
// A movie's sound on the driver: 16-bit stereo frames at the driver's rate
// (Mixer::OpenStream). kNoSound when the driver is not the running one.
SoundHandle DriverOpenStream(DigitalDriver* driver);
bool DriverWriteStream(SoundHandle stream, const std::int16_t* samples, std::size_t frames);
void DriverClearStream(SoundHandle stream);
std::size_t DriverStreamQueued(SoundHandle stream);

// Where codec plug-ins would be looked for. libsndfile carries its codecs
// built in, so the folder is only kept (for the report), never searched.
void SetRedistDirectory(const char* folder);
const char* GetRedistDirectory();

}  // namespace media
