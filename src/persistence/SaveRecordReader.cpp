/*
 * Reads a save record from parsed JSON and mends what it can instead of failing. Read walks the
 * two numbers, the pair list and the entries; the helpers skip, replace or clamp a bad value and
 * count it, and Notes turns the counts into messages once reading is done. A value of the wrong
 * type is not mended: it throws and ends the read. Read does not reset the counts, so a reader
 * must be used for one record if its notes are to describe that record alone.
 */
#include "persistence/SaveRecordReader.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <optional>
#include <unordered_set>

#include "engine/core/Format.h"

namespace Kelvane {

namespace {

using Json = nlohmann::ordered_json;

// The value as int; no value when it is a number outside int's range. A value that is no
// number throws the library's type error.
std::optional<int> CheckedInt(const Json& value) {
    // is_number_integer is true for unsigned values too, so the unsigned branch has to come before
    // it; else a value above int64's range would wrap and could pass.
    if (value.is_number_float()) {
        const double v = value.get<double>();
        // Written as a negation so that a NaN, for which both comparisons are false, is turned
        // away as well.
        if (!(v >= INT_MIN && v <= INT_MAX)) {
            return std::nullopt;
        }
    } else if (value.is_number_unsigned()) {
        if (value.get<std::uint64_t>() > static_cast<std::uint64_t>(INT_MAX)) {
            return std::nullopt;
        }
    } else if (value.is_number_integer()) {
        const auto v = value.get<std::int64_t>();
        if (v < INT_MIN || v > INT_MAX) {
            return std::nullopt;
        }
    }
    // A fraction is cut towards zero: 2.9 gives 2 and -2.9 gives -2.
    return value.get<int>();
}

// The key's value, when the object has it and it is not null.
const Json* Field(const Json& object, const char* key) {
    if (!object.is_object()) {
        object.at(key);  // throws the library's type error
    }
    const auto it = object.find(key);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

// Callers loop over the result, and the library would also loop over an object's values or treat a
// plain number as one element, so other types have to be stopped here.
const Json& ArrayOf(const Json& value) {
    if (!value.is_array()) {
        throw Json::type_error::create(302, "type must be array, but is " + std::string(value.type_name()),
                                       &value);
    }
    return value;
}

// Packs the group into the high 32 bits and the cube into the low: (1, 2) gives 4294967298. The
// casts to unsigned keep a negative cube's sign bits out of the group's half.
std::uint64_t PairKey(int group, int cube) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(group)) << 32U) |
           static_cast<std::uint32_t>(cube);
}

}  // namespace

JsonData SaveRecordReader::Read(const Json& j) {
    JsonData data;
    data.modelIndex = RecordNumber(j, "modelIndex");
    data.packModelIndex = RecordNumber(j, "packModelIndex");
    if (const Json* pairs = Field(j, "listColoredObjectIndex")) {
        data.listColoredObjectIndex = Pairs(*pairs);
    }
    if (const Json* entries = Field(j, "listColorObject")) {
        data.listColorObject.emplace();
        for (const Json& entry : ArrayOf(*entries)) {
            data.listColorObject->push_back(Entry(entry, static_cast<int>(data.listColorObject->size())));
        }
    }
    return data;
}

int SaveRecordReader::RecordNumber(const Json& j, const char* key) {
    const Json* value = Field(j, key);
    if (value == nullptr) {
        return 0;
    }
    const std::optional<int> number = CheckedInt(*value);
    numbersOutOfRange_ += number ? 0 : 1;
    return number.value_or(0);
}

std::vector<ColoredObjectIndex> SaveRecordReader::Pairs(const Json& list) {
    std::vector<ColoredObjectIndex> out;
    out.reserve(ArrayOf(list).size());
    // Keeps the first of equal pairs, so painting order holds: (1, 4), (2, 0), (1, 4) leaves the
    // first two.
    std::unordered_set<std::uint64_t> seen;
    seen.reserve(list.size());
    for (const Json& pair : list) {
        const Json* group = Field(pair, "parentSiblingIndex");
        const Json* cube = Field(pair, "currentSiblingIndex");
        // A missing or null key reads as 0 and is not counted: a pair with just
        // currentSiblingIndex 5 becomes (0, 5).
        const std::optional<int> g = group != nullptr ? CheckedInt(*group) : 0;
        const std::optional<int> c = cube != nullptr ? CheckedInt(*cube) : 0;
        // One bad index drops the whole pair, as the other alone addresses no cube.
        if (!g || !c) {
            ++pairsOutOfRange_;
        } else if (!seen.insert(PairKey(*g, *c)).second) {
            ++pairsRepeated_;
        } else {
            out.emplace_back(*g, *c);
        }
    }
    return out;
}

ColoredObject SaveRecordReader::Entry(const Json& j, int position) {
    ColoredObject entry;
    if (const Json* index = Field(j, "siblingIndex")) {
        const std::optional<int> checked = CheckedInt(*index);
        // The entry's place in the list is what ties it to its group.
        entry.siblingIndex = checked.value_or(position);
        entryIndicesOutOfRange_ += checked ? 0 : 1;
    }
    if (const Json* colour = Field(j, "paintedColor")) {
        entry.paintedColor = Colour(*colour);
    }
    if (const Json* colored = Field(j, "listColored")) {
        entry.listColored = CubeIndices(*colored);
    }
    return entry;
}

// Repeats are judged within one entry; the same index in two entries is kept, as each call has its
// own set.
std::vector<int> SaveRecordReader::CubeIndices(const Json& list) {
    std::vector<int> out;
    out.reserve(ArrayOf(list).size());
    std::unordered_set<int> seen;
    for (const Json& value : list) {
        const std::optional<int> index = CheckedInt(value);
        if (!index) {
            ++indicesOutOfRange_;
        } else if (!seen.insert(*index).second) {
            ++indicesRepeated_;
        } else {
            out.push_back(*index);
        }
    }
    return out;
}

engine::Color SaveRecordReader::Colour(const Json& j) {
    return engine::Color(Component(j, "r"), Component(j, "g"), Component(j, "b"), Component(j, "a"));
}

float SaveRecordReader::Component(const Json& j, const char* key) {
    const Json* value = Field(j, key);
    if (value == nullptr) {
        return 0.0f;
    }
    // Read wide: a number past float's range must not turn into an infinity on the way.
    const double v = value->get<double>();
    // A NaN fails this test and ends as 0; 1.5 gives 1 and -0.2 gives 0, each counted as clamped.
    if (v >= 0.0 && v <= 1.0) {
        return static_cast<float>(v);
    }
    ++componentsClamped_;
    return v > 1.0 ? 1.0f : 0.0f;
}

// An empty result means nothing was counted. Two clamped components give "2 colour component(s)
// outside 0..1 clamped".
std::vector<std::string> SaveRecordReader::Notes() const {
    std::vector<std::string> notes;
    const auto note = [&notes](std::size_t count, const char* what) {
        if (count > 0) {
            notes.push_back(engine::Format("{0} {1}", count, what));
        }
    };
    note(numbersOutOfRange_, "record number(s) outside int's range read as 0");
    note(pairsOutOfRange_, "painted cube pair(s) with an index outside int's range skipped");
    note(pairsRepeated_, "painted cube pair(s) listed again dropped");
    note(entryIndicesOutOfRange_, "entry siblingIndex value(s) outside int's range replaced by the position");
    note(indicesOutOfRange_, "cube index(es) outside int's range skipped");
    note(indicesRepeated_, "cube index(es) listed again in their entry dropped");
    note(componentsClamped_, "colour component(s) outside 0..1 clamped");
    return notes;
}

}  // namespace Kelvane
