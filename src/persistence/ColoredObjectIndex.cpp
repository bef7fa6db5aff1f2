#include "persistence/ColoredObjectIndex.h"

#include "persistence/JsonInt.h"

namespace Kelvane {

void to_json(nlohmann::ordered_json& j, const ColoredObjectIndex& index) {
    j = nlohmann::ordered_json{{"parentSiblingIndex", index.parentSiblingIndex},
                               {"currentSiblingIndex", index.currentSiblingIndex}};
}

void from_json(const nlohmann::ordered_json& j, ColoredObjectIndex& index) {
    index.parentSiblingIndex = JsonInt(j, "parentSiblingIndex", 0);
    index.currentSiblingIndex = JsonInt(j, "currentSiblingIndex", 0);
}

}  // namespace Kelvane
