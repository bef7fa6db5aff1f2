// The save record reader on any file: it reads a record (a damaged file reads as a new one)
// without crashing, and whatever it read can be written out again.
#include "FuzzSupport.h"
#include "persistence/JsonData.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::SilenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::ScratchFolder() + "/savedata1PACK1.json";
    fuzz::WriteInput(path, data, size);
    const std::shared_ptr<Kelvane::JsonData> record = Kelvane::JsonData::ReadFromFile(path);
    FUZZ_CHECK(record != nullptr);
    record->ToString();
    record->ToJsonText();
    fuzz::ClearScratchFolder();
    return 0;
}
