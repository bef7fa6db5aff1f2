#pragma once
// The per-model save record and its file form (pretty-printed JSON, keys in field order).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "persistence/ColoredObject.h"
#include "persistence/ColoredObjectIndex.h"

namespace Kelvane {

class JsonData {
public:
    static constexpr int DEFAULT_MODELINDEX = 0;
    static constexpr int DEFAULT_PACKINDEX = 0;
    static constexpr int DEFAULT_COUNT = 0;

    int modelIndex = DEFAULT_MODELINDEX;     // model index + 1; 0 in a record never saved
    int packModelIndex = DEFAULT_PACKINDEX;  // pack index + 1; 0 in a record never saved
    // Painted cubes in painting order. Absent (not empty) in a record that was never filled.
    std::optional<std::vector<ColoredObjectIndex>> listColoredObjectIndex;
    // One entry per root child in sibling order, the ground quad's last. Absent likewise.
    std::optional<std::vector<ColoredObject>> listColorObject;

    // True exactly when both numbers are 0 and both lists are absent.
    bool IsDefault() const;
    // A multi-line diagnostic text of the record and its entries.
    std::string ToString() const;

    std::string ToJsonText() const;
    // Writes atomically (temporary file in the same folder, then rename), keeping the file it
    // replaces as BackupPath(filePath); false on failure, which the file system has logged.
    bool WriteToFile(const std::string& filePath) const;
    // A missing, empty or unreadable file reads as a new, empty record. A file that is no
    // record is logged and moved aside as "<file name>.corrupt" (".corrupt.1", ".2", ... when
    // taken: every copy is kept); the backup is then read in its place, put back and logged
    // as a warning, or, when it fails as well, a new, empty record is returned. What a record
    // can survive (SaveRecordReader) is mended with a warning.
    static std::shared_ptr<JsonData> ReadFromFile(const std::string& filePath);
    // "<file>.bak": the previous version of the record, kept by WriteToFile.
    static std::string BackupPath(const std::string& filePath);

    friend bool operator==(const JsonData&, const JsonData&) = default;
};

void to_json(nlohmann::ordered_json& j, const JsonData& data);
void from_json(const nlohmann::ordered_json& j, JsonData& data);

}  // namespace Kelvane
