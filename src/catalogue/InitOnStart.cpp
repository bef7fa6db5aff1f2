/*
 * Settles a list's cell count when it starts and has its ScrollList fill from cell 0. With
 * isAllTab set, totalCount must already have been written by whoever built the list; otherwise it
 * is counted from CharacterManager's packs, giving 0 when there is no manager.
 */
#include "catalogue/InitOnStart.h"

#include "catalogue/CharacterManager.h"
#include "engine/ui/ScrollList.h"

namespace Kelvane {

void InitOnStart::Start() {
    if (!isAllTab) {
        static const std::vector<CharacterPack> kNoPacks;
        const CharacterManager* manager = CharacterManager::Instance;
        const std::vector<CharacterPack>& packs = manager != nullptr ? manager->characterPacks : kNoPacks;
        if (isCharacterPacks) {
            // Three packs give four cells, the extra one being the all tab.
            totalCount = static_cast<int>(packs.size()) + 1;
        } else if (packIndex >= 0 && static_cast<std::size_t>(packIndex) < packs.size()) {
            totalCount = static_cast<int>(packs[static_cast<std::size_t>(packIndex)].charactersInPack.size());
        } else {
            totalCount = 0;
        }
    }
    if (auto* list = GetNode()->GetComponent<engine::ScrollList>()) {
        list->totalCount = totalCount;
        list->RefillCells(0);
    }
}

}  // namespace Kelvane
