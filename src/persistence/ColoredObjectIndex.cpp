/*
 * Writes a cube's address as a JSON object with two integer keys, the group's first.
 */
#include "persistence/ColoredObjectIndex.h"

namespace Kelvane {

void to_json(nlohmann::ordered_json& j, const ColoredObjectIndex& index) {
    j = nlohmann::ordered_json{{"parentSiblingIndex", index.parentSiblingIndex},
                               {"currentSiblingIndex", index.currentSiblingIndex}};
}

}  // namespace Kelvane
