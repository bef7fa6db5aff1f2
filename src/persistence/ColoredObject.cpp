#include "persistence/ColoredObject.h"

#include "persistence/JsonInt.h"

namespace Kelvane {

void to_json(nlohmann::ordered_json& j, const ColoredObject& entry) {
    const engine::Color& c = entry.paintedColor;
    j = nlohmann::ordered_json{
        {"siblingIndex", entry.siblingIndex},
        {"paintedColor", nlohmann::ordered_json{{"r", c.r}, {"g", c.g}, {"b", c.b}, {"a", c.a}}},
    };
    if (entry.listColored) {
        j["listColored"] = *entry.listColored;
    } else {
        j["listColored"] = nullptr;
    }
}

void from_json(const nlohmann::ordered_json& j, ColoredObject& entry) {
    entry.siblingIndex = JsonInt(j, "siblingIndex", 0);
    entry.paintedColor = {};
    if (auto it = j.find("paintedColor"); it != j.end() && !it->is_null()) {
        entry.paintedColor = engine::Color(it->value("r", 0.0f), it->value("g", 0.0f), it->value("b", 0.0f),
                                           it->value("a", 0.0f));
    }
    entry.listColored.reset();
    if (auto it = j.find("listColored"); it != j.end() && !it->is_null()) {
        entry.listColored = JsonInts(*it);
    }
}

}  // namespace Kelvane
