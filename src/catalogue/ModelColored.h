#pragma once
// One model of the packs, by its zero-based pack index and model index.

namespace Kelvane {

struct ModelColored {
    int packIndex = 0;
    int modelIndex = 0;

    friend bool operator==(const ModelColored&, const ModelColored&) = default;
};

}  // namespace Kelvane
