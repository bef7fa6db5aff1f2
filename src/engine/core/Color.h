#pragma once
// Colours are four floats in 0..1. (0, 0, 0, 0) means "no colour set" where a caller says so.
#include <cstdint>

namespace engine {

struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    constexpr Color() = default;
    constexpr Color(float red, float green, float blue, float alpha = 1.0f)
        : r(red), g(green), b(blue), a(alpha) {}

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static Color FromBytes(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha = 255);

    // Each channel times 255, rounded half to even and clamped to 0..255.
    std::uint8_t R8() const;
    std::uint8_t G8() const;
    std::uint8_t B8() const;
    std::uint8_t A8() const;

    friend constexpr bool operator==(const Color&, const Color&) = default;
};

std::uint8_t ToByte(float channel);

}  // namespace engine
