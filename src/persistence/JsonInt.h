#pragma once
// Whole numbers of a save record, read as int. A number outside int's range fails like a value
// of the wrong type (the JSON library's out_of_range error) instead of being converted, which
// wraps an integer and is undefined behaviour for a number with a fraction or exponent.
#include <vector>

#include <nlohmann/json.hpp>

namespace Kelvane {

int JsonInt(const nlohmann::ordered_json& value);
// The key's value, or `fallback` when the object has no such key.
int JsonInt(const nlohmann::ordered_json& object, const char* key, int fallback);
std::vector<int> JsonInts(const nlohmann::ordered_json& list);

}  // namespace Kelvane
