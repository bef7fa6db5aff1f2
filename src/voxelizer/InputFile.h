#pragma once
// Opening the converter's input files with a reason a user can act on when it fails: the
// path does not exist, is a folder, is not a regular file, or cannot be read.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Kelvane {

class InputFile {
public:
    // The size of a readable regular file; empty and a reason ("cannot read 'PATH': ...")
    // otherwise.
    static std::optional<std::uintmax_t> Check(const std::string& path, std::string& error);
    static std::optional<std::vector<std::uint8_t>> Read(const std::string& path, std::string& error);
};

}  // namespace Kelvane
