#pragma once
// What every fuzz target shares: a silent engine log (a million refused inputs would
// otherwise be a million lines) and a scratch folder for readers that take a path.
#include <cstddef>
#include <cstdint>
#include <string>

// An invariant of the code under test. A broken one aborts, which libFuzzer reports as a
// finding and keeps the input of.
#define FUZZ_CHECK(condition) ((condition) ? void(0) : ::fuzz::Broken(#condition, __FILE__, __LINE__))

namespace fuzz {

[[noreturn]] void Broken(const char* condition, const char* file, int line);

// Drops every log message; call once, before the first input.
void SilenceLog();

// A fresh folder under the system's temporary folder, made once per process.
const std::string& ScratchFolder();
// Replaces `path` with the input's bytes.
void WriteInput(const std::string& path, const std::uint8_t* data, std::size_t size);
// Removes whatever a reader left in the scratch folder (set-aside copies, temporary files).
void ClearScratchFolder();

}  // namespace fuzz
