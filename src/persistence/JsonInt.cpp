/*
 * Checks a JSON number against int's range before converting it, and throws when it does not fit.
 * The key and list forms both go through the single-value form, so one bad element fails the whole
 * list.
 */
#include "persistence/JsonInt.h"

#include <climits>
#include <cstdint>

namespace Kelvane {

int JsonInt(const nlohmann::ordered_json& value) {
    bool fits = true;
    if (value.is_number_float()) {
        const double v = value.get<double>();
        fits = v >= INT_MIN && v <= INT_MAX;
    } else if (value.is_number_unsigned()) {
        // This branch must come before the signed one, whose test is true for unsigned values as
        // well: 18446744073709551615 read as int64 would be -1 and pass.
        fits = value.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT_MAX);
    } else if (value.is_number_integer()) {
        const auto v = value.get<std::int64_t>();
        fits = v >= INT_MIN && v <= INT_MAX;
    }
    if (!fits) {
        throw nlohmann::ordered_json::out_of_range::create(
            406, "number " + value.dump() + " is outside int's range", &value);
    }
    return value.get<int>();
}

int JsonInt(const nlohmann::ordered_json& object, const char* key, int fallback) {
    if (!object.is_object()) {
        return object.value(key, fallback);  // throws the library's type error
    }
    const auto it = object.find(key);
    // A key that holds null is present, so it throws instead of giving the fallback.
    return it == object.end() ? fallback : JsonInt(*it);
}

std::vector<int> JsonInts(const nlohmann::ordered_json& list) {
    if (!list.is_array()) {
        return list.get<std::vector<int>>();  // throws the library's type error
    }
    std::vector<int> out;
    out.reserve(list.size());
    for (const auto& value : list) {
        out.push_back(JsonInt(value));
    }
    return out;
}

}  // namespace Kelvane
