#pragma once
// What the bomb and magnifier inventories share: a count kept in the preferences store under
// one key, a badge on the booster's button that shows the count while it is above 0, the
// button's highlight, and the single global instance.
//
//   creation        a second instance destroys its own node at once; the first becomes
//                   Instance (kept across scene loads when it is a root) and copies its
//                   initial count from the game manager
//   before frame 0  the count is read back (the initial count when the key is absent) and
//                   shown; the highlight is off
//   afterwards      the count changes only through the derived add, remove and Unlock, each
//                   of which stores the new value at once (the store writes it at the end of
//                   the frame)
//
// Derived supplies Reset() (reads the stored count) and CopyInitialCount().
#include <string>

#include "ads/UnlockAction.h"
#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Preferences.h"
#include "engine/core/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Kelvane {

template <class Derived>
class BoosterInventory : public engine::ComponentT<Derived>, public UnlockAction {
public:
    static inline Derived* Instance = nullptr;

    engine::Handle<engine::Node> countContainer;  // the badge; visible only while the count is above 0
    engine::Handle<engine::Text> countText;       // the count, in decimal
    engine::Handle<engine::Image> highlightImg;   // the button's highlight

    void UpdateCountText(int count) {
        if (engine::Text* text = countText.Get()) {
            text->text = std::to_string(count);
        }
        engine::SetActive(countContainer, count > 0);
    }
    void DisplayHighLight(bool isHightLight) {
        if (engine::Image* image = highlightImg.Get()) {
            image->SetEnabled(isHightLight);
        }
    }

    void Awake() override {
        Derived& self = static_cast<Derived&>(*this);
        self.CopyInitialCount();
        if (Instance != nullptr && Instance != &self) {
            engine::DestroyImmediate(this->GetNode());
            return;
        }
        Instance = &self;
        if (this->GetNode()->Parent() == nullptr) {  // only a root is kept across loads
            engine::DontDestroyOnLoad(this->GetNode());
        }
    }
    void Start() override {
        Derived& self = static_cast<Derived&>(*this);
        self.Reset();
        UpdateCountText(self.Count());
        DisplayHighLight(false);
    }
    void OnDestroy() override {
        if (Instance == this) {
            Instance = nullptr;
        }
    }
    void RemapReferences(const engine::CloneMap& map) override {
        countContainer = map.Map(countContainer);
        countText = map.Map(countText);
        highlightImg = map.Map(highlightImg);
    }

protected:
    // The count stored under `key`, or `initial` while the key is absent.
    static int StoredCount(const char* key, int initial) { return engine::Preferences::GetInt(key, initial); }
    // Adds `amount` (negative: removes) to `count`, stores it under `key` and shows it.
    void ChangeCount(int& count, const char* key, int amount) {
        count += amount;
        engine::Preferences::SetInt(key, count);
        UpdateCountText(count);
    }
};

}  // namespace Kelvane
