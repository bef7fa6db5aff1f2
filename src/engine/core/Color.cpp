/*
 * Converts colour channels between floats and bytes, with ToByte as the one rounding rule.
 */
#include "engine/core/Color.h"

#include <algorithm>
#include <cmath>

namespace engine {

// 0.5 scales to 127.5 and becomes 128; 1.7 is clamped first, as 433.5 would not fit a byte.
std::uint8_t ToByte(float channel) {
    const float scaled = std::clamp(channel, 0.0f, 1.0f) * 255.0f;
    return static_cast<std::uint8_t>(std::nearbyint(scaled));  // default rounding mode: ties to even
}

// Inverse of ToByte: 51 becomes 0.2, which turns back into 51.
Color Color::FromBytes(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha) {
    return {static_cast<float>(red) / 255.0f, static_cast<float>(green) / 255.0f,
            static_cast<float>(blue) / 255.0f, static_cast<float>(alpha) / 255.0f};
}

std::uint8_t Color::R8() const {
    return ToByte(r);
}
std::uint8_t Color::G8() const {
    return ToByte(g);
}
std::uint8_t Color::B8() const {
    return ToByte(b);
}
std::uint8_t Color::A8() const {
    return ToByte(a);
}

}  // namespace engine
