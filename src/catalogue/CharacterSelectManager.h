#pragma once
// The catalogue screen. So far the flag that blocks a second model selection while one is
// loading and the latest thumbnail capture; the screen itself is built with the catalogue.
#include "engine/core/Component.h"
#include "engine/core/Texture.h"

namespace Kelvane {

class CharacterSelectManager final : public engine::ComponentT<CharacterSelectManager> {
public:
    // The global instance: the latest one created, until it is destroyed.
    static inline CharacterSelectManager* Instance = nullptr;
    // True from the moment a model starts opening until it is shown; taps on model cells are
    // ignored meanwhile.
    static inline bool hasSelect = false;

    // The most recent thumbnail capture.
    engine::TexturePtr currentTexture;

    void Awake() override { Instance = this; }
    void OnDestroy() override {
        if (Instance == this) {
            Instance = nullptr;
        }
    }
};

}  // namespace Kelvane
