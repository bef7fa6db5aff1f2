#pragma once
// A painted cube's address in the save record: (colour group sibling index, cube sibling index).
#include <nlohmann/json.hpp>

namespace Kelvane {

struct ColoredObjectIndex {
    int parentSiblingIndex = 0;   // colour index of the cube's group under the model root
    int currentSiblingIndex = 0;  // the cube's index within its group

    ColoredObjectIndex() = default;
    ColoredObjectIndex(int parent, int current) : parentSiblingIndex(parent), currentSiblingIndex(current) {}

    friend bool operator==(const ColoredObjectIndex&, const ColoredObjectIndex&) = default;
};

void to_json(nlohmann::ordered_json& j, const ColoredObjectIndex& index);
// Missing keys read as 0; a value of the wrong type throws nlohmann::json::exception.
void from_json(const nlohmann::ordered_json& j, ColoredObjectIndex& index);

}  // namespace Kelvane
