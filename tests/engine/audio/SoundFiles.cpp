/*
 * Builds sound files in memory from one 440 Hz sine, so that tests need no recorded assets. The
 * WAV path writes the header by hand and then the samples; the OGG path pushes the same tone
 * through the Vorbis encoder and gathers the Ogg pages it yields. Both put the same signal in each
 * channel, which lets a test compare left with right after decoding. Writing to disk is a separate
 * step.
 */
#include "engine/audio/SoundFiles.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace audiotest {

namespace {

// Frame over frequency is the time in seconds; the cast keeps that division from being done in
// integers. The pitch is therefore the same at any sample rate.
double ToneAt(std::size_t frame, int frequency) {
    return 0.3 * std::sin(2.0 * 3.14159265358979 * 440.0 * static_cast<double>(frame) / frequency);
}

// Lowest byte first, as RIFF requires: 44100 is 0xAC44 and goes out in four bytes as 44 AC 00 00.
void Put(std::vector<unsigned char>& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<unsigned char>((v >> (8 * i)) & 0xFFu));
    }
}

void Append(std::vector<unsigned char>& out, const unsigned char* data, long size) {
    out.insert(out.end(), data, data + size);
}

}  // namespace

// Two bytes per sample: half a second of mono at 22050 Hz is 11025 frames and 22050 data bytes.
std::vector<unsigned char> WavBytes(int frequency, int channels, double seconds) {
    const auto frames = static_cast<std::size_t>(std::lround(seconds * frequency));
    const auto data = static_cast<std::uint32_t>(frames * static_cast<std::size_t>(channels) * 2);
    std::vector<unsigned char> out;
    for (const char c : std::string("RIFF")) {
        out.push_back(static_cast<unsigned char>(c));
    }
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36, plus the samples.
    Put(out, 36 + data, 4);
    for (const char c : std::string("WAVEfmt ")) {
        out.push_back(static_cast<unsigned char>(c));
    }
    // The format chunk is 16 bytes long: format 1 (PCM), channels, sample rate, bytes per second,
    // bytes per frame and bits per sample, in this fixed order.
    Put(out, 16, 4);
    Put(out, 1, 2);
    Put(out, static_cast<std::uint32_t>(channels), 2);
    Put(out, static_cast<std::uint32_t>(frequency), 4);
    Put(out, static_cast<std::uint32_t>(frequency * channels * 2), 4);
    Put(out, static_cast<std::uint32_t>(channels * 2), 2);
    Put(out, 16, 2);
    for (const char c : std::string("data")) {
        out.push_back(static_cast<unsigned char>(c));
    }
    Put(out, data, 4);
    for (std::size_t f = 0; f < frames; ++f) {
        const auto v = static_cast<std::int16_t>(std::lround(ToneAt(f, frequency) * 32767.0));
        for (int c = 0; c < channels; ++c) {
            // Going through uint16_t keeps the two's complement bits of a negative sample: -1 is
            // written as FF FF.
            Put(out, static_cast<std::uint16_t>(v), 2);
        }
    }
    return out;
}

// Throws when the encoder does not support the combination of rate, channels and quality.
std::vector<unsigned char> OggBytes(int frequency, int channels, double seconds) {
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, frequency, 0.3f) != 0) {
        throw std::runtime_error("vorbis encoder refused the format");
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);

    std::vector<unsigned char> out;
    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    ogg_page page;
    // Flushing here ends the page after the three header packets, because Vorbis in Ogg requires
    // audio to start on a fresh page.
    while (ogg_stream_flush(&stream, &page) != 0) {
        Append(out, page.header, page.header_len);
        Append(out, page.body, page.body_len);
    }

    const auto frames = static_cast<std::size_t>(std::lround(seconds * frequency));
    constexpr std::size_t kBlock = 1024;
    // The <= gives one extra pass with n == 0, which tells the encoder that the input is over. For
    // 6615 frames the passes take six times 1024, then 471, then 0; the last adds 1 to done and so
    // ends the loop.
    for (std::size_t done = 0; done <= frames;) {
        const std::size_t n = std::min(kBlock, frames - done);
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            for (std::size_t i = 0; i < n; ++i) {
                for (int c = 0; c < channels; ++c) {
                    buffer[c][i] = static_cast<float>(ToneAt(done + i, frequency));
                }
            }
        }
        vorbis_analysis_wrote(&dsp, static_cast<int>(n));  // 0 marks the end of the stream
        done += n == 0 ? 1 : n;
        // A write may complete no block or several, so everything ready is drained before more
        // input. The page points into the stream's memory and is copied out before the next call.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    Append(out, page.header, page.header_len);
                    Append(out, page.body, page.body_len);
                }
            }
        }
    }
    // Pages may still be part-filled when the input ends; flush forces them out.
    while (ogg_stream_flush(&stream, &page) != 0) {
        Append(out, page.header, page.header_len);
        Append(out, page.body, page.body_len);
    }
    // Cleared in the reverse order of their setup, since the block depends on the dsp state and
    // that on the info.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

// Replaces an existing file. The directory must already be there.
void WriteFile(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace audiotest
