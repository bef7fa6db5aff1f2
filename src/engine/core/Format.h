#pragma once
// Message formatting with numbered placeholders: Format("saved {0} in {1}", path, n).
// "{0:00}" pads an integer to two digits; "{{" and "}}" write braces.
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Math.h"

namespace engine {

namespace detail {
std::string FormatArgs(std::string_view pattern, const std::vector<std::string>& args);

template <class T>
std::string ToText(const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        return value ? "True" : "False";
    } else if constexpr (std::is_convertible_v<T, std::string_view>) {
        return std::string(std::string_view(value));
    } else {
        std::ostringstream out;
        out << value;
        return out.str();
    }
}
std::string ToText(const Color& c);
std::string ToText(const Vec3& v);
}  // namespace detail

template <class... Args>
std::string Format(std::string_view pattern, const Args&... args) {
    return detail::FormatArgs(pattern, {detail::ToText(args)...});
}

}  // namespace engine
