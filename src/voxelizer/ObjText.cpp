#include "voxelizer/ObjText.h"

#include <assimp/fast_atof.h>

namespace Kelvane {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Longer integer parts overflow Assimp's 64-bit reader (which warns), longer exponents are
// no number anyone writes.
constexpr std::size_t kIntegerDigits = 18;
constexpr std::size_t kExponentDigits = 4;
// Assimp's strings hold 1023 bytes and drop longer ones.
constexpr std::size_t kNameLength = 1000;

// What Assimp's parser would throw for a malformed number; IsNumber keeps those out, and the
// library does not export the constructor of its own error type.
struct NumberRefused {
    template <typename... Parts>
    explicit NumberRefused(Parts&&...) {}
};

}  // namespace

const char* ObjText::TokenEnd(const char* p, const char* end) {
    while (p < end && !IsBlank(*p) && !IsLineEnd(*p)) {
        ++p;
    }
    return p;
}

const char* ObjText::NumberEnd(const char* c, const char* end, bool leadingDot) {
    if (c == end || (!leadingDot && *c == '.')) {
        return nullptr;
    }
    if (*c == '-' || *c == '+') {
        ++c;
    }
    const char* digits = c;
    while (c < end && IsDigit(*c)) {
        ++c;
    }
    const auto integer = static_cast<std::size_t>(c - digits);
    if (integer > kIntegerDigits || (integer == 0 && !(c + 1 < end && *c == '.' && IsDigit(c[1])))) {
        return nullptr;
    }
    if (c < end && *c == '.') {
        ++c;
        while (c < end && IsDigit(*c)) {
            ++c;
        }
    }
    if (c < end && (*c == 'e' || *c == 'E')) {
        ++c;
        if (c < end && (*c == '-' || *c == '+')) {
            ++c;
        }
        const char* exponent = c;
        while (c < end && IsDigit(*c)) {
            ++c;
        }
        const auto length = static_cast<std::size_t>(c - exponent);
        if (length == 0 || length > kExponentDigits) {
            return nullptr;
        }
    }
    return c;
}

bool ObjText::IsNumber(std::string_view token, bool leadingDot) {
    const char* end = token.data() + token.size();
    return NumberEnd(token.data(), end, leadingDot) == end;
}

ai_real ObjText::Number(const char* token) {
    ai_real value = 0;
    Assimp::fast_atoreal_move<ai_real, NumberRefused>(token, value);
    return value;
}

bool ObjText::IsName(std::string_view token) {
    if (token.empty() || token.size() > kNameLength) {
        return false;
    }
    for (const char c : token) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= ' ' || u == 0x7f) {
            return false;
        }
    }
    return token.back() != '\\';
}

}  // namespace Kelvane
