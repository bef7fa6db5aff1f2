#pragma once
// Turns a save record's JSON into a JsonData, mending what a record can survive instead of
// throwing the player's progress away:
//   - a number outside int's range (a record number, a pair's index, a cube index) is not
//     converted (that would wrap or be undefined): a record number reads as 0, a pair or a
//     cube index holding one is skipped, an entry's siblingIndex becomes its position;
//   - a pair or a cube index listed again is dropped (painting lists each cube once);
//   - a colour component outside 0..1 is clamped into it.
// A value of the wrong type (text for a number, a number for a list) still fails the read
// with the JSON library's exception: such a file is no record at all.
#include <cstddef>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "persistence/JsonData.h"

namespace Kelvane {

class SaveRecordReader {
public:
    JsonData Read(const nlohmann::ordered_json& j);
    // One line for each kind of mending, with its count; empty when the record was sound.
    std::vector<std::string> Notes() const;

private:
    int RecordNumber(const nlohmann::ordered_json& j, const char* key);
    std::vector<ColoredObjectIndex> Pairs(const nlohmann::ordered_json& list);
    ColoredObject Entry(const nlohmann::ordered_json& j, int position);
    std::vector<int> CubeIndices(const nlohmann::ordered_json& list);
    engine::Color Colour(const nlohmann::ordered_json& j);
    float Component(const nlohmann::ordered_json& j, const char* key);

    std::size_t numbersOutOfRange_ = 0;
    std::size_t pairsOutOfRange_ = 0;
    std::size_t pairsRepeated_ = 0;
    std::size_t indicesOutOfRange_ = 0;
    std::size_t entryIndicesOutOfRange_ = 0;
    std::size_t indicesRepeated_ = 0;
    std::size_t componentsClamped_ = 0;
};

}  // namespace Kelvane
