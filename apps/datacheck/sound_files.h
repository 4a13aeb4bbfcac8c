// What the data check knows of sound files: whether bytes are a WAV file
// the mixer can play or an MP3 stream, checked by their headers (this
// program links no sound library), and where the sound system finds a
// sound by its name.
//
// Main thread only, like the checks; no state.
#pragma once

#include <string>
#include <vector>

namespace datacheck {

// Empty when the bytes are a PCM WAV file with a format and a data chunk
// inside the file; else why not.
std::string WavProblem(const std::vector<unsigned char>& bytes);

// Empty when the bytes start an MP3 stream (an ID3 tag or an MPEG audio
// frame header); else why not.
std::string Mp3Problem(const std::vector<unsigned char>& bytes);

// The install folder's file that the sound system registers under name, as
// the messages show it ("Sfx/<name>.wav", "Music/<name>.mp3" or
// "Event Music/<name>.mp3", the first that exists, any letter case), or
// empty when none does. musicOnly: the music folder alone.
std::string FindSoundFile(const std::string& installFolder, const std::string& name, bool musicOnly);

// Empty when the shown file (a FindSoundFile result) holds what its
// extension says; else why not.
std::string SoundFileProblem(const std::string& installFolder, const std::string& shown);

}  // namespace datacheck
