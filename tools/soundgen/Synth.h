#pragma once
// A tiny additive synthesiser for the game's sounds: mono float samples at 44100 Hz, built by
// adding tones and filtered noise bursts, then scaled to a chosen peak.
#include <cstdint>
#include <vector>

namespace soundgen {

constexpr int kSampleRate = 44100;

enum class Wave { Sine, Triangle, Bell };

struct Tone {
    double start = 0.0;     // seconds
    double duration = 0.1;  // seconds, the release included
    double frequency = 440.0;
    double endFrequency = 0.0;  // > 0: glides exponentially to it over the duration
    double amplitude = 1.0;
    double attack = 0.005;   // seconds of linear rise
    double decay = 0.0;      // > 0: exponential fall with this time constant (seconds)
    double release = 0.012;  // seconds of linear fade at the end, so no tone ends in a click
    Wave wave = Wave::Sine;
};

struct Noise {
    double start = 0.0;
    double duration = 0.2;
    double amplitude = 1.0;
    double attack = 0.01;
    double centre = 800.0;  // band-pass centre, Hz, gliding to endCentre
    double endCentre = 800.0;
    double q = 1.0;  // higher is narrower
    std::uint32_t seed = 1;
};

class Synth {
public:
    explicit Synth(double seconds);

    void Add(const Tone& tone);
    void Add(const Noise& noise);
    // Adds a tone that may run past the end of the buffer; what runs over wraps to the start,
    // so the buffer loops without a seam.
    void AddLooping(const Tone& tone);
    // Scales so the loudest sample is `peak` (0..1).
    void Normalise(double peak);

    const std::vector<float>& Samples() const { return samples_; }

private:
    void AddAt(std::size_t index, double value, bool wrap);
    void AddTone(const Tone& tone, bool wrap);

    std::vector<float> samples_;
};

}  // namespace soundgen
