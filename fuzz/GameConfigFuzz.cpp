// The game configuration on any text: it loads or fails with the file's name and a reason,
// and a configuration it loads has the packs and models the catalogue needs.
#include "FuzzSupport.h"
#include "game/GameConfig.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::SilenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const auto config = Kelvane::GameConfig::Parse(std::string(reinterpret_cast<const char*>(data), size),
                                                   "game.json", error);
    FUZZ_CHECK(config.has_value() == error.empty());
    if (!config) {
        FUZZ_CHECK(error.starts_with("game.json: "));
        return 0;
    }
    const auto& packs = config->characterManager.characterPacks;
    FUZZ_CHECK(!packs.empty() && config->screenShots.size() == packs.size());
    for (std::size_t p = 0; p < packs.size(); ++p) {
        FUZZ_CHECK(!packs[p].charactersInPack.empty());
        FUZZ_CHECK(config->screenShots[p].size() == packs[p].charactersInPack.size());
    }
    return 0;
}
