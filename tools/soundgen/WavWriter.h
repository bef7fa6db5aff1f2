#pragma once
// Writes mono float samples (-1..1) as a 16-bit PCM WAV file.
#include <string>
#include <vector>

namespace soundgen {

bool WriteWav(const std::string& path, const std::vector<float>& samples, int sampleRate);

}  // namespace soundgen
