/*
 * Expands a pattern in one pass from left to right, copying plain text and replacing each numbered
 * placeholder with an argument. The arguments arrive already turned into text, so zero padding
 * counts characters and knows nothing of number types. Inserted text is not scanned again, so
 * braces inside an argument come out as they are.
 */
#include "engine/core/Format.h"

#include <cstdio>
#include <cstdlib>

namespace engine::detail {

namespace {

std::string Pad(const std::string& text, std::string_view spec) {
    // Only zero padding ("00", "000") is supported; other specs leave the text alone.
    if (spec.empty() || spec.find_first_not_of('0') != std::string_view::npos) {
        return text;
    }
    // The sign stays in front and does not count towards the width: "-5" with "000" has one digit,
    // so two zeros go in and the result is "-005".
    const bool negative = !text.empty() && text[0] == '-';
    const std::size_t digits = text.size() - (negative ? 1 : 0);
    if (digits >= spec.size()) {
        return text;
    }
    std::string out = negative ? "-" : "";
    out.append(spec.size() - digits, '0');
    out.append(text, negative ? 1 : 0, std::string::npos);
    return out;
}

}  // namespace

std::string FormatArgs(std::string_view pattern, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(pattern.size() + 16);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '{' && i + 1 < pattern.size() && pattern[i + 1] == '{') {
            out += '{';
            ++i;
            continue;
        }
        if (c == '}' && i + 1 < pattern.size() && pattern[i + 1] == '}') {
            out += '}';
            ++i;
            continue;
        }
        if (c != '{') {
            out += c;
            continue;
        }
        // An opening brace that is never closed is no error: the rest of the pattern is copied as
        // it stands.
        const std::size_t close = pattern.find('}', i);
        if (close == std::string_view::npos) {
            out.append(pattern.substr(i));
            break;
        }
        std::string_view inner = pattern.substr(i + 1, close - i - 1);
        std::string_view spec;
        if (auto colon = inner.find(':'); colon != std::string_view::npos) {
            spec = inner.substr(colon + 1);
            inner = inner.substr(0, colon);
        }
        // atoi gives 0 for text without a leading number, so "{}" means argument 0. A negative
        // number wraps to a huge index and falls to the branch that writes the placeholder back.
        const std::size_t index = static_cast<std::size_t>(std::atoi(std::string(inner).c_str()));
        if (index < args.size()) {
            out += Pad(args[index], spec);
        } else {
            // Appended piece by piece: GCC 12 at -O3 reports a false -Wrestrict on "{" + text.
            out += '{';
            out += inner;
            out += '}';
        }
        // The loop's own increment then steps past the closing brace.
        i = close;
    }
    return out;
}

std::string ToText(const Color& c) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "RGBA(%.3f, %.3f, %.3f, %.3f)", static_cast<double>(c.r),
                  static_cast<double>(c.g), static_cast<double>(c.b), static_cast<double>(c.a));
    return buf;
}

std::string ToText(const Vec3& v) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", static_cast<double>(v.x), static_cast<double>(v.y),
                  static_cast<double>(v.z));
    return buf;
}

}  // namespace engine::detail
