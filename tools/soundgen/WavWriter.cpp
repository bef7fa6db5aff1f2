/*
 * Writes the file in one forward pass: the header's sizes are worked out from the sample count
 * first, so nothing is patched afterwards.
 */
#include "WavWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

namespace soundgen {

namespace {

// Emits the lowest byte first whatever the host's byte order, as WAV requires: 0x0102 in two bytes
// goes out as 02 01.
void Put(std::ofstream& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.put(static_cast<char>((value >> (8 * i)) & 0xFFu));
    }
}

}  // namespace

bool WriteWav(const std::string& path, const std::vector<float>& samples, int sampleRate) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        return false;
    }
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // Counts what follows this field: 4 for "WAVE", 24 for the format chunk, 8 for the data
    // chunk's header, then the samples.
    Put(out, 36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    Put(out, 16, 4);  // format chunk size
    Put(out, 1, 2);   // PCM
    Put(out, 1, 2);   // mono
    Put(out, static_cast<std::uint32_t>(sampleRate), 4);
    Put(out, static_cast<std::uint32_t>(sampleRate) * 2, 4);  // bytes per second
    Put(out, 2, 2);                                           // bytes per frame
    Put(out, 16, 2);                                          // bits per sample
    out.write("data", 4);
    Put(out, dataBytes, 4);
    for (float s : samples) {
        // Clamping first keeps the result within 16 bits: 1.5 becomes 32767 and -1 becomes -32767.
        const auto v = static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
        Put(out, static_cast<std::uint16_t>(v), 2);
    }
    out.flush();
    return static_cast<bool>(out);
}

}  // namespace soundgen
