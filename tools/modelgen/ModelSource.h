#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "modelgen/VoxelGrid.h"

namespace modelgen {

/// A fault in a model description; what() reads "line N: message".
class ParseError : public std::runtime_error {
public:
    ParseError(int line, const std::string& message);
    int Line() const { return line_; }
    const std::string& Message() const { return message_; }

private:
    int line_;
    std::string message_;
};

/// Builds a voxel grid from a model description (the language of
/// docs/model-source.md). Statements run in order, so later shapes override
/// earlier ones.
class ModelSource {
public:
    /// Throws ParseError on the first faulty statement.
    static VoxelGrid Parse(std::string_view text);
    /// Reads and parses a file; a read failure throws std::runtime_error.
    static VoxelGrid ParseFile(const std::filesystem::path& path);
};

}  // namespace modelgen
