#include "persistence/ColoredObject.h"

#include <algorithm>
#include <cmath>

namespace Kelvane {

namespace {

// A colour component as the file holds it: in 0..1 and never an infinity or NaN, which JSON
// cannot hold (the writer would put null there, and the record would not read back).
float Writable(float v) {
    return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}

}  // namespace

void to_json(nlohmann::ordered_json& j, const ColoredObject& entry) {
    const engine::Color& c = entry.paintedColor;
    j = nlohmann::ordered_json{
        {"siblingIndex", entry.siblingIndex},
        {"paintedColor",
         nlohmann::ordered_json{
             {"r", Writable(c.r)}, {"g", Writable(c.g)}, {"b", Writable(c.b)}, {"a", Writable(c.a)}}},
    };
    if (entry.listColored) {
        j["listColored"] = *entry.listColored;
    } else {
        j["listColored"] = nullptr;
    }
}

}  // namespace Kelvane
