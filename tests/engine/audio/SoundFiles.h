#pragma once
// Writes small sound files for the loader tests: a sine tone as 16-bit PCM WAV or Vorbis OGG.
#include <string>
#include <vector>

namespace audiotest {

std::vector<unsigned char> WavBytes(int frequency, int channels, double seconds);
std::vector<unsigned char> OggBytes(int frequency, int channels, double seconds);
void WriteFile(const std::string& path, const std::vector<unsigned char>& bytes);

}  // namespace audiotest
