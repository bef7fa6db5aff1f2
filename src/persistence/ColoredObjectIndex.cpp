#include "persistence/ColoredObjectIndex.h"

namespace Kelvane {

void to_json(nlohmann::ordered_json& j, const ColoredObjectIndex& index) {
    j = nlohmann::ordered_json{{"parentSiblingIndex", index.parentSiblingIndex},
                               {"currentSiblingIndex", index.currentSiblingIndex}};
}

void from_json(const nlohmann::ordered_json& j, ColoredObjectIndex& index) {
    index.parentSiblingIndex = j.value("parentSiblingIndex", 0);
    index.currentSiblingIndex = j.value("currentSiblingIndex", 0);
}

}  // namespace Kelvane
