#pragma once
// The command line of one cubepaint-model command: positional arguments, options with a
// value and flags; and numbers read from option values, with messages naming the option.
#include <charconv>
#include <limits>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Format.h"

namespace Kelvane {

struct Parsed {
    std::vector<std::string> positional;
    std::map<std::string, std::string> values;
    std::map<std::string, bool> flags;
    std::string error;
};

// `withValue` lists the options that take a value; `flags` those that do not.
Parsed Parse(const std::vector<std::string>& args, const std::vector<std::string>& withValue,
             const std::vector<std::string>& flags);

bool WantsHelp(const std::vector<std::string>& args);

// Reads an option's number into `out` when it is given; false and a message naming the option
// when its value is no number of the kind or outside [min, max].
template <class T>
bool Number(const Parsed& p, const std::string& option, T& out, T min, T max, std::string& error) {
    auto found = p.values.find(option);
    if (found == p.values.end()) {
        return true;
    }
    const std::string& text = found->second;
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    const bool whole = ec == std::errc() && end == text.data() + text.size();
    if (whole && value >= min && value <= max) {  // also false for a NaN
        out = value;
        return true;
    }
    const std::string kind = std::is_integral_v<T> ? "a whole number" : "a number";
    const std::string range = max == std::numeric_limits<T>::max()
                                  ? engine::Format("{0} or more", min)
                                  : engine::Format("from {0} to {1}", min, max);
    error = engine::Format("{0} needs {1} {2}, not '{3}'", option, kind, range, text);
    return false;
}

// As Number, for a finite value above zero.
bool PositiveNumber(const Parsed& p, const std::string& option, float& out, std::string& error);

}  // namespace Kelvane
