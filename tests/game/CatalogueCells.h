#pragma once
// The cells of the catalogue screen of a built game scene, found the way the player sees
// them: the cell in view at an index of one of the screen's lists.
#include "catalogue/CharacterSelectManager.h"
#include "catalogue/ModelCallBack.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollList.h"

// The list of `key` (-1 all models, -2 coloured models, else a pack); null before the build.
inline engine::ScrollList* CatalogueList(int key) {
    Kelvane::CharacterSelectManager* screen = Kelvane::CharacterSelectManager::Instance;
    if (screen == nullptr) {
        return nullptr;
    }
    engine::Node* node = key == -2 ? screen->coloredObjectTab.Get() : nullptr;
    if (const auto found = screen->modelScrollTab.find(key);
        key != -2 && found != screen->modelScrollTab.end()) {
        node = found->second.Get();
    }
    return node != nullptr ? node->GetComponent<engine::ScrollList>() : nullptr;
}

// The model cell in view at `index` of the list of `key`; null when there is none.
inline Kelvane::ModelCallBack* CatalogueCell(int key, int index) {
    engine::ScrollList* list = CatalogueList(key);
    engine::Node* cell = list != nullptr ? list->CellAt(index) : nullptr;
    return cell != nullptr ? cell->GetComponent<Kelvane::ModelCallBack>() : nullptr;
}
