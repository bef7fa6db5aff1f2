#pragma once
// The length fields of a binary glTF (.glb, versions 1 and 2) checked against the file before
// the mesh library reads it: it allocates what the header claims, so a header claiming 4 GB
// costs seconds and gigabytes before the file is found to be short.
#include <cstdint>
#include <string>

namespace Kelvane {

class GlbHeader {
public:
    // True for any file that does not start with the binary glTF signature, and for a binary
    // glTF whose lengths fit the file; false and a reason otherwise.
    static bool Check(const std::string& path, std::uintmax_t fileSize, std::string& error);
};

}  // namespace Kelvane
