#include "SoundRecipes.h"

#include <array>

namespace soundgen {

namespace {

// Peaks well below full scale: effects overlap (up to seven copies of one) and sit under
// the music, and a phone speaker at full volume should stay pleasant.
constexpr double kEffectPeak = 0.3;
constexpr double kPaintPeak = 0.22;
constexpr double kMusicPeak = 0.18;

// A soft rising blip, short so that many can follow each other while dragging.
Synth Paint() {
    Synth s(0.12);
    s.Add(Tone{.duration = 0.12, .frequency = 900, .endFrequency = 1350, .attack = 0.004, .decay = 0.035});
    s.Add(Tone{.duration = 0.1, .frequency = 1800, .endFrequency = 2700, .amplitude = 0.15, .decay = 0.02});
    s.Normalise(kPaintPeak);
    return s;
}

// A low thump with a puff of dark noise.
Synth BombPaint() {
    Synth s(0.45);
    s.Add(Tone{.duration = 0.45, .frequency = 120, .endFrequency = 42, .attack = 0.003, .decay = 0.12});
    s.Add(Noise{
        .duration = 0.25, .amplitude = 0.5, .attack = 0.004, .centre = 600, .endCentre = 150, .q = 0.8});
    s.Normalise(kEffectPeak);
    return s;
}

// Air rushing past: band-passed noise sweeping upwards.
Synth Magnifiers() {
    Synth s(0.6);
    s.Add(Noise{.duration = 0.6, .attack = 0.3, .centre = 350, .endCentre = 2600, .q = 2.5, .seed = 7});
    s.Add(Noise{.duration = 0.6,
                .amplitude = 0.5,
                .attack = 0.35,
                .centre = 700,
                .endCentre = 4000,
                .q = 4.0,
                .seed = 11});
    s.Normalise(kEffectPeak);
    return s;
}

Synth Button() {
    Synth s(0.06);
    s.Add(Tone{.duration = 0.06, .frequency = 1500, .endFrequency = 1100, .attack = 0.001, .decay = 0.012});
    s.Add(Noise{
        .duration = 0.015, .amplitude = 0.3, .attack = 0.001, .centre = 3000, .endCentre = 3000, .q = 1.5});
    s.Normalise(kEffectPeak);
    return s;
}

Synth Tick() {
    Synth s(0.03);
    s.Add(Tone{.duration = 0.03, .frequency = 2200, .attack = 0.001, .decay = 0.006});
    s.Normalise(kEffectPeak * 0.7);
    return s;
}

// Two bright notes, the second higher.
Synth Coin() {
    Synth s(0.35);
    s.Add(Tone{.duration = 0.09, .frequency = 987.77, .attack = 0.002, .decay = 0.2, .wave = Wave::Triangle});
    s.Add(Tone{.start = 0.08,
               .duration = 0.27,
               .frequency = 1318.5,
               .attack = 0.002,
               .decay = 0.09,
               .release = 0.05,
               .wave = Wave::Triangle});
    s.Normalise(kEffectPeak);
    return s;
}

// Bell notes rising through a major chord, the last one left to ring.
Synth Arpeggio(const double* notes, int count, double step, double ring, double seconds) {
    Synth s(seconds);
    for (int i = 0; i < count; ++i) {
        const bool last = i == count - 1;
        s.Add(Tone{.start = step * i,
                   .duration = seconds - step * i,
                   .frequency = notes[i],
                   .attack = 0.004,
                   .decay = last ? ring : ring * 0.5,
                   .release = 0.1,
                   .wave = Wave::Bell});
    }
    s.Normalise(kEffectPeak);
    return s;
}

Synth GameOver() {
    static constexpr std::array notes{523.25, 659.25, 783.99, 1046.5};
    return Arpeggio(notes.data(), static_cast<int>(notes.size()), 0.14, 0.45, 1.4);
}

Synth Rewarded() {
    static constexpr std::array notes{783.99, 987.77, 1174.66, 1567.98, 1975.53};
    return Arpeggio(notes.data(), static_cast<int>(notes.size()), 0.08, 0.3, 1.0);
}

// Two bells a fifth apart, struck together.
Synth Unlock() {
    Synth s(0.9);
    s.Add(Tone{.duration = 0.9,
               .frequency = 1318.5,
               .attack = 0.003,
               .decay = 0.3,
               .release = 0.2,
               .wave = Wave::Bell});
    s.Add(Tone{.start = 0.06,
               .duration = 0.84,
               .frequency = 1975.5,
               .amplitude = 0.7,
               .attack = 0.003,
               .decay = 0.25,
               .release = 0.2,
               .wave = Wave::Bell});
    s.Normalise(kEffectPeak);
    return s;
}

// Eight seconds of C - Am - F - G: soft pads under a slow bell arpeggio. Every note that
// runs past the end wraps to the start, so the file loops without a seam.
Synth Background() {
    constexpr double kChord = 2.0;
    constexpr int kChords = 4;
    static constexpr std::array<std::array<double, 4>, kChords> chords{{
        {130.81, 261.63, 329.63, 392.00},  // C
        {110.00, 220.00, 261.63, 329.63},  // Am
        {87.31, 174.61, 220.00, 261.63},   // F
        {98.00, 196.00, 246.94, 293.66},   // G
    }};
    Synth s(kChord * kChords);
    for (int c = 0; c < kChords; ++c) {
        const double start = c * kChord - 0.3;
        for (std::size_t n = 0; n < chords[c].size(); ++n) {
            s.AddLooping(Tone{.start = start,
                              .duration = kChord + 0.6,
                              .frequency = chords[c][n],
                              .amplitude = n == 0 ? 0.5 : 0.3,
                              .attack = 0.6,
                              .release = 0.6,
                              .wave = n == 0 ? Wave::Sine : Wave::Triangle});
        }
        static constexpr std::array<int, 4> pattern{1, 2, 3, 2};
        for (std::size_t k = 0; k < pattern.size(); ++k) {
            s.AddLooping(Tone{.start = c * kChord + 0.5 * static_cast<double>(k),
                              .duration = 0.9,
                              .frequency = chords[c][static_cast<std::size_t>(pattern[k])] * 2.0,
                              .amplitude = 0.18,
                              .attack = 0.005,
                              .decay = 0.3,
                              .release = 0.2,
                              .wave = Wave::Bell});
        }
    }
    s.Normalise(kMusicPeak);
    return s;
}

}  // namespace

const std::vector<SoundRecipe>& AllRecipes() {
    static const std::vector<SoundRecipe> recipes{
        {"paint", &Paint},
        {"bombPaint", &BombPaint},
        {"magnifiers", &Magnifiers},
        {"button", &Button},
        {"gameOver", &GameOver},
        {"unlock", &Unlock},
        {"coin", &Coin},
        {"tick", &Tick},
        {"rewarded", &Rewarded},
        {"background", &Background},
    };
    return recipes;
}

}  // namespace soundgen
