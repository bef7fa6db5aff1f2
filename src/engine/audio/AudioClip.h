#pragma once
// A decoded sound: 16-bit signed stereo samples at 44100 Hz, whatever the file held, so every
// backend plays the same data and the length is known without an audio device.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip;
using AudioClipPtr = std::shared_ptr<const AudioClip>;

class AudioClip {
public:
    static constexpr int kFrequency = 44100;
    static constexpr int kChannels = 2;

    // Decodes a WAV or OGG (Vorbis) file, chosen by its content. Null, with an error in the
    // log naming the file, when it is missing, unreadable or not a supported sound.
    static AudioClipPtr Load(const std::string& path);
    // A clip loaded from the application data folder ("paint.wav" -> <assets>/paint.wav).
    static AudioClipPtr LoadAsset(const std::string& fileName);
    // A clip made from interleaved stereo samples (generated sounds, tests).
    static AudioClipPtr FromSamples(std::string name, std::vector<std::int16_t> interleavedStereo);

    const std::string& Name() const { return name_; }
    // Length in seconds.
    float Length() const;
    std::size_t FrameCount() const { return samples_.size() / kChannels; }
    const std::vector<std::int16_t>& Samples() const { return samples_; }

private:
    AudioClip(std::string name, std::vector<std::int16_t> samples);

    std::string name_;
    std::vector<std::int16_t> samples_;  // interleaved left, right
};

}  // namespace engine
