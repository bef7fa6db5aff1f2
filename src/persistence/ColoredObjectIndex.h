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

// Records are read by SaveRecordReader.
void to_json(nlohmann::ordered_json& j, const ColoredObjectIndex& index);

}  // namespace Kelvane
