// The preferences file on any bytes: the store loads what it can (a damaged file starts empty)
// and saves again without crashing.
#include "FuzzSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Preferences.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::SilenceLog();
    engine::FileSystem::SetPersistentDataPath(fuzz::ScratchFolder());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::WriteInput(engine::Preferences::FilePath(), data, size);
    engine::Preferences::Reload();
    engine::Preferences::GetInt("QORDA_BOMBS", 3);
    engine::Preferences::HasKey("FirstLoadGameKey");
    FUZZ_CHECK(engine::Preferences::Save());
    fuzz::ClearScratchFolder();
    return 0;
}
