#pragma once
// Where the tool writes: never over a folder, and a missing folder is made and said so, since
// a mistyped folder name would otherwise leave a model somewhere nobody looks.
#include <string>

namespace Kelvane {

class OutputFile {
public:
    // True, with a message on standard error, when `path` is a folder.
    static bool IsFolder(const std::string& path);
    // Makes the output's folder when it is missing; false, with a message, when it cannot.
    static bool Prepare(const std::string& path);
};

}  // namespace Kelvane
