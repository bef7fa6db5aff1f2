/*
 * Turns a sound file into samples of one fixed format. Load reads the whole file, picks a decoder
 * by its leading bytes, passes the decoded data through Convert and wraps the result in an
 * immutable shared clip. Each step reports failure as an empty optional plus an error text, and
 * Load alone logs it. FromSamples skips decoding and takes samples that must already be in the
 * clip format.
 */
#include "engine/audio/AudioClip.h"

#include <SDL.h>
#include <vorbis/vorbisfile.h>

#include <cstring>
#include <optional>

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

using Bytes = std::vector<unsigned char>;

// Raw sample bytes together with the format they are in; Convert depends on spec to interpret
// data.
struct Decoded {
    SDL_AudioSpec spec{};
    Bytes data;
};

bool StartsWith(const Bytes& bytes, std::size_t offset, const char* tag) {
    const std::size_t n = std::strlen(tag);
    // The length is tested first, so a file shorter than the tag is a mismatch and memcmp never
    // reads past the end.
    return bytes.size() >= offset + n && std::memcmp(bytes.data() + offset, tag, n) == 0;
}

std::optional<Decoded> DecodeWav(const Bytes& bytes, std::string& error) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    Decoded out;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // The argument 1 makes SDL close rw itself, on failure too, so no path here has to free it.
    if (rw == nullptr || SDL_LoadWAV_RW(rw, 1, &out.spec, &buffer, &length) == nullptr) {
        error = std::string("bad WAV data: ") + SDL_GetError();
        return std::nullopt;
    }
    // SDL owns the buffer, so the bytes are copied out before SDL_FreeWAV returns it.
    out.data.assign(buffer, buffer + length);
    SDL_FreeWAV(buffer);
    return out;
}

// vorbisfile reads through these callbacks from a buffer in memory.
struct MemoryReader {
    const Bytes* bytes;
    std::size_t position = 0;

    static std::size_t Read(void* dst, std::size_t size, std::size_t count, void* self) {
        auto* r = static_cast<MemoryReader*>(self);
        const std::size_t left = r->bytes->size() - r->position;
        // Counts whole items only, as fread does: with 30 bytes left, a request for 10 items of 4
        // bytes yields 7 items and moves the position by 28. The size test avoids a division by
        // zero.
        const std::size_t n = size == 0 ? 0 : std::min(count, left / size);
        std::memcpy(dst, r->bytes->data() + r->position, n * size);
        r->position += n * size;
        return n;
    }
    static int Seek(void* self, ogg_int64_t offset, int whence) {
        auto* r = static_cast<MemoryReader*>(self);
        const auto size = static_cast<ogg_int64_t>(r->bytes->size());
        ogg_int64_t base = 0;
        if (whence == SEEK_CUR) {
            base = static_cast<ogg_int64_t>(r->position);
        } else if (whence == SEEK_END) {
            base = size;
        }
        const ogg_int64_t target = base + offset;
        // A target equal to size is allowed, because vorbisfile seeks to the end to learn the
        // length. Anything outside is refused with the position unchanged, which keeps position <=
        // size and stops the subtraction in Read from wrapping.
        if (target < 0 || target > size) {
            return -1;
        }
        r->position = static_cast<std::size_t>(target);
        return 0;
    }
    static long Tell(void* self) { return static_cast<long>(static_cast<MemoryReader*>(self)->position); }
};

std::optional<Decoded> DecodeOgg(const Bytes& bytes, std::string& error) {
    MemoryReader reader{&bytes};
    // The null entry is the close callback: the reader lives on this stack frame and owns nothing
    // that needs closing.
    const ov_callbacks callbacks{&MemoryReader::Read, &MemoryReader::Seek, nullptr, &MemoryReader::Tell};
    OggVorbis_File file;
    if (ov_open_callbacks(&reader, &file, nullptr, 0, callbacks) != 0) {
        error = "bad OGG data: not a Vorbis stream";
        return std::nullopt;
    }
    const vorbis_info* info = ov_info(&file, -1);
    Decoded out;
    out.spec.freq = static_cast<int>(info->rate);
    out.spec.channels = static_cast<Uint8>(info->channels);
    // Has to agree with the ov_read arguments below: 2-byte words, signed, in the machine's own
    // byte order.
    out.spec.format = AUDIO_S16SYS;
    char chunk[8192];
    int section = 0;
    for (;;) {
        // One call may return less than a full chunk, so reading goes on until 0 marks the end. A
        // negative result discards the whole sound, including what was decoded so far.
        const long n = ov_read(&file, chunk, sizeof chunk, SDL_BYTEORDER == SDL_BIG_ENDIAN, 2, 1, &section);
        if (n == 0) {
            break;
        }
        if (n < 0) {
            ov_clear(&file);
            error = "bad OGG data: the stream is damaged";
            return std::nullopt;
        }
        out.data.insert(out.data.end(), chunk, chunk + n);
    }
    ov_clear(&file);
    return out;
}

// Resamples and remixes to the clip format.
std::optional<std::vector<std::int16_t>> Convert(const Decoded& in, std::string& error) {
    // Protects the divisions below: frameBytes would be 0 without channels, and the length formula
    // divides by freq.
    if (in.spec.channels == 0 || in.spec.freq <= 0) {
        error = "the sound has no channels or no sample rate";
        return std::nullopt;
    }
    SDL_AudioStream* stream = SDL_NewAudioStream(in.spec.format, in.spec.channels, in.spec.freq, AUDIO_S16SYS,
                                                 AudioClip::kChannels, AudioClip::kFrequency);
    if (stream == nullptr) {
        error = std::string("unsupported sample format: ") + SDL_GetError();
        return std::nullopt;
    }
    // The resampler holds back the end of its input even after a flush, so silence is fed
    // after the sound and the output is cut to the length the input had.
    const int frameBytes = SDL_AUDIO_BITSIZE(in.spec.format) / 8 * in.spec.channels;
    const std::size_t inFrames = in.data.size() / static_cast<std::size_t>(frameBytes);
    // Output samples for the input's duration, rounded to the nearest frame. For 22050 bytes of
    // 16-bit mono at 22050 Hz, frameBytes is 2 and inFrames 11025, which gives 22050 output frames
    // and so 44100 samples.
    const auto wanted =
        static_cast<std::size_t>(static_cast<double>(inFrames) * AudioClip::kFrequency / in.spec.freq + 0.5) *
        AudioClip::kChannels;
    // A tenth of a second of silence in the input format: 22050 Hz 16-bit mono needs 2205 * 2 =
    // 4410 bytes. Unsigned 8-bit audio has its zero level at 0x80, so zero bytes would not be
    // silent there.
    const std::vector<unsigned char> tail(static_cast<std::size_t>(in.spec.freq / 10 * frameBytes),
                                          in.spec.format == AUDIO_U8 ? 0x80 : 0);
    const bool ok = in.data.empty() ||
                    (SDL_AudioStreamPut(stream, in.data.data(), static_cast<int>(in.data.size())) == 0 &&
                     SDL_AudioStreamPut(stream, tail.data(), static_cast<int>(tail.size())) == 0 &&
                     SDL_AudioStreamFlush(stream) == 0);
    std::vector<std::int16_t> out;
    std::int16_t piece[4096];
    // got starts at 1 only to enter the loop. It ends when the stream has no more data, reports an
    // error or has delivered enough.
    for (int got = 1; ok && got > 0 && out.size() < wanted;) {
        got = SDL_AudioStreamGet(stream, piece, sizeof piece);
        // SDL_AudioStreamGet returns bytes, or a negative number on error; max turns the error
        // into an empty insert, and the division converts bytes to samples.
        out.insert(out.end(), piece, piece + std::max(got, 0) / static_cast<int>(sizeof(std::int16_t)));
    }
    // Cuts off the fed silence; a shorter result is kept as it is and not padded.
    out.resize(std::min(out.size(), wanted));
    out.resize(out.size() - out.size() % AudioClip::kChannels);
    if (!ok) {
        // The message is copied before the stream is freed, as later SDL calls may change the text
        // of SDL_GetError.
        error = std::string("cannot convert the samples: ") + SDL_GetError();
    }
    SDL_FreeAudioStream(stream);
    if (!ok) {
        return std::nullopt;
    }
    return out;
}

std::string BaseName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

AudioClip::AudioClip(std::string name, std::vector<std::int16_t> samples)
    : name_(std::move(name)), samples_(std::move(samples)) {}

AudioClipPtr AudioClip::Load(const std::string& path) {
    std::string error;
    std::optional<Decoded> decoded;
    if (!FileSystem::Exists(path)) {
        error = "no such file";
    } else if (std::optional<Bytes> bytes = FileSystem::ReadBytes(path); !bytes) {
        error = "the file cannot be read";
    } else if (StartsWith(*bytes, 0, "RIFF") && StartsWith(*bytes, 8, "WAVE")) {
        // RIFF is a container for other formats as well, so the WAVE tag at byte 8 has to match
        // too.
        decoded = DecodeWav(*bytes, error);
    } else if (StartsWith(*bytes, 0, "OggS")) {
        decoded = DecodeOgg(*bytes, error);
    } else {
        error = "not a WAV or OGG sound";
    }
    std::optional<std::vector<std::int16_t>> samples;
    if (decoded) {
        samples = Convert(*decoded, error);
    }
    if (!samples) {
        Log::Error("AudioClip: cannot load '" + path + "': " + error);
        return nullptr;
    }
    // The constructor is private, so make_shared cannot reach it and the clip is created with new.
    return AudioClipPtr(new AudioClip(BaseName(path), std::move(*samples)));
}

AudioClipPtr AudioClip::LoadAsset(const std::string& fileName) {
    return Load(FileSystem::ApplicationDataPath() + "/" + fileName);
}

AudioClipPtr AudioClip::FromSamples(std::string name, std::vector<std::int16_t> interleavedStereo) {
    // Drops a trailing half frame: 5 samples become 4, so FrameCount times kChannels always equals
    // the sample count.
    interleavedStereo.resize(interleavedStereo.size() - interleavedStereo.size() % kChannels);
    return AudioClipPtr(new AudioClip(std::move(name), std::move(interleavedStereo)));
}

float AudioClip::Length() const {
    // Divides in double and narrows last, which keeps long clips accurate; 66150 frames give 1.5
    // seconds.
    return static_cast<float>(static_cast<double>(FrameCount()) / kFrequency);
}

}  // namespace engine
