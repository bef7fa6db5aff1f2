/*
 * Renders tones and noise bursts sample by sample and mixes them into one buffer whose length is
 * fixed at construction. Both kinds sum into what is already there through AddAt, which drops or
 * wraps samples past the end. Sums may exceed full scale in between, so Normalise belongs after
 * the last Add; anything added later would be out of proportion.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace soundgen {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Noise bursts fade out over at least this long so none ends in a click.
constexpr double kRelease = 0.012;

// Level at `t` seconds, as the product of rise, decay and release, which may overlap. The decay
// starts once the attack is over and reaches 1/e, about 0.37, one `decay` later.
double Envelope(double t, double duration, double attack, double decay, double release) {
    double e = attack > 0.0 ? std::min(1.0, t / attack) : 1.0;
    if (decay > 0.0) {
        e *= std::exp(-std::max(0.0, t - attack) / decay);
    }
    const double left = duration - t;
    if (release > 0.0 && left < release) {
        e *= std::max(0.0, left / release);
    }
    return e;
}

double Shape(Wave wave, double phase) {
    switch (wave) {
        case Wave::Sine:
            return std::sin(phase);
        case Wave::Triangle:
            return 2.0 / std::numbers::pi * std::asin(std::sin(phase));
        case Wave::Bell:
            // A few inharmonic partials give a soft metallic ring.
            return 0.72 * std::sin(phase) + 0.2 * std::sin(2.76 * phase) + 0.08 * std::sin(5.4 * phase);
    }
    return 0.0;
}

}  // namespace

Synth::Synth(double seconds) : samples_(static_cast<std::size_t>(std::lround(seconds * kSampleRate)), 0.0f) {}

void Synth::AddAt(std::size_t index, double value, bool wrap) {
    if (wrap) {
        index %= samples_.size();
    } else if (index >= samples_.size()) {
        return;
    }
    samples_[index] += static_cast<float>(value);
}

void Synth::AddTone(const Tone& tone, bool wrap) {
    // A looping tone may start before zero; it then begins near the end of the buffer.
    const double total = static_cast<double>(samples_.size()) / kSampleRate;
    // The inner fmod keeps the sign, so a start of -0.3 in an 8 second buffer becomes 7.7 once the
    // total is added; the outer one folds 2 + 8 back to 2.
    const double start = wrap ? std::fmod(std::fmod(tone.start, total) + total, total) : tone.start;
    const auto first = static_cast<std::size_t>(std::lround(std::max(0.0, start) * kSampleRate));
    const auto count = static_cast<std::size_t>(std::lround(tone.duration * kSampleRate));
    // Equal times give equal frequency ratios: a glide from 900 to 1350 Hz is at about 1102 Hz
    // halfway, not 1125.
    const double glide = tone.endFrequency > 0.0 ? std::log(tone.endFrequency / tone.frequency) : 0.0;
    double phase = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double frequency = tone.frequency * std::exp(glide * t / tone.duration);
        AddAt(first + i,
              tone.amplitude * Envelope(t, tone.duration, tone.attack, tone.decay, tone.release) *
                  Shape(tone.wave, phase),
              wrap);
        // The phase is accumulated because multiplying a changing frequency by `t` would miss the
        // wanted pitch.
        phase += kTwoPi * frequency / kSampleRate;
    }
}

void Synth::Add(const Tone& tone) {
    AddTone(tone, false);
}

void Synth::AddLooping(const Tone& tone) {
    AddTone(tone, true);
}

void Synth::Add(const Noise& noise) {
    const auto first = static_cast<std::size_t>(std::lround(noise.start * kSampleRate));
    const auto count = static_cast<std::size_t>(std::lround(noise.duration * kSampleRate));
    // Xorshift never leaves zero, so a zero seed would give a constant instead of noise.
    std::uint32_t state = noise.seed == 0 ? 1u : noise.seed;
    // Chamberlin state-variable filter, band-pass output.
    double low = 0.0;
    double band = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        const double white = static_cast<double>(state) / 4294967295.0 * 2.0 - 1.0;
        const double t = static_cast<double>(i) / kSampleRate;
        const double centre = noise.centre * std::pow(noise.endCentre / noise.centre, t / noise.duration);
        // Capping the centre at a sixth of the sample rate (7350 Hz) holds f to 2 * sin(pi / 6) =
        // 1, since a large coefficient makes this filter unstable.
        const double f = 2.0 * std::sin(std::numbers::pi * std::min(centre, kSampleRate / 6.0) / kSampleRate);
        const double high = white - low - band / noise.q;
        band += f * high;
        low += f * band;
        // The rise and fall are raised-cosine halves: a whoosh has no hard edges.
        const double up = noise.attack > 0.0 ? std::min(1.0, t / noise.attack) : 1.0;
        // Stays at 1 until the fall begins, normally when the attack ends: 0.3 s of rise in a 0.6
        // s burst leaves 0.3 s of fall.
        const double down =
            std::min(1.0, (noise.duration - t) / std::max(kRelease, noise.duration - noise.attack));
        const double env = std::sin(0.5 * std::numbers::pi * up) * std::sin(0.5 * std::numbers::pi * down);
        AddAt(first + i, noise.amplitude * env * band, false);
    }
}

void Synth::Normalise(double peak) {
    float loudest = 0.0f;
    for (float s : samples_) {
        loudest = std::max(loudest, std::abs(s));
    }
    // A silent buffer has no peak to scale from and would divide by zero.
    if (loudest <= 0.0f) {
        return;
    }
    const auto scale = static_cast<float>(peak / static_cast<double>(loudest));
    for (float& s : samples_) {
        s *= scale;
    }
}

}  // namespace soundgen
