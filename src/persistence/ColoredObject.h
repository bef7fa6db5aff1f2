#pragma once
// One root child's entry in the save record: which of its cubes are painted, in painting
// order, and the colour the group is shown in.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Color.h"

namespace Kelvane {

struct ColoredObject {
    int siblingIndex = 0;  // equals the entry's position in JsonData::listColorObject
    // (0, 0, 0, 0): never set; (0, 0, 0, 1) is read back as the group's true colour.
    engine::Color paintedColor;
    // Cube sibling indices in painting order; absent only when a file left the key out.
    std::optional<std::vector<int>> listColored;

    ColoredObject() = default;
    ColoredObject(std::vector<int> colored, int index, engine::Color color)
        : siblingIndex(index), paintedColor(color), listColored(std::move(colored)) {}

    void SetColor(engine::Color color) { paintedColor = color; }

    friend bool operator==(const ColoredObject&, const ColoredObject&) = default;
};

// Colour components are written clamped to 0..1 (NaN as 0). Records are read by
// SaveRecordReader.
void to_json(nlohmann::ordered_json& j, const ColoredObject& entry);

}  // namespace Kelvane
