/*
 * Keeps integer preferences in one in-memory map, filled from a JSON file on first access and
 * written back as a whole. Accessors go through Loaded(), which does the reading. Edits only set a
 * flag; SaveIfChanged turns that flag into a write, while Save writes regardless. Reload drops the
 * map so that the next access reads the file again.
 */
#include "engine/core/Preferences.h"

#include <climits>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

struct Store {
    bool loaded = false;
    std::map<std::string, int> values;
    bool changed = false;  // since the last write
    bool unsaved = false;  // the last write failed
};

Store& TheStore() {
    static Store store;
    return store;
}

// A whole number of the file, when an int holds it: a larger one is not cut down to some
// other count.
std::optional<int> IntValue(const nlohmann::json& value) {
    // Unsigned values are compared as unsigned: 18446744073709551615 read as int64_t would become
    // -1 and pass the range check below. 3000000000 exceeds INT_MAX and gives nullopt.
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        return v <= static_cast<std::uint64_t>(INT_MAX) ? std::optional<int>(static_cast<int>(v))
                                                        : std::nullopt;
    }
    const auto v = value.get<std::int64_t>();
    return v >= INT_MIN && v <= INT_MAX ? std::optional<int>(static_cast<int>(v)) : std::nullopt;
}

Store& Loaded() {
    Store& s = TheStore();
    if (s.loaded) {
        return s;
    }
    // Set before reading, so a missing or invalid file is tried once and then counts as an empty
    // store until Reload.
    s.loaded = true;
    s.values.clear();
    const std::string path = Preferences::FilePath();
    const std::optional<std::string> text = FileSystem::ReadText(path);
    if (!text) {
        return s;
    }
    // With exceptions off, a syntax error yields a discarded value, which fails the is_object test
    // just as a valid array or number does.
    const nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    if (!doc.is_object()) {
        Log::Error("Preferences file " + path + " is not valid; starting with empty preferences");
        FileSystem::Quarantine(path, ".corrupt");
        return s;
    }
    for (const auto& [key, value] : doc.items()) {
        if (!value.is_number_integer()) {
            Log::Warning("Preferences: ignoring non-integer value of " + key);
        } else if (const std::optional<int> number = IntValue(value)) {
            s.values[key] = *number;
        } else {
            Log::Warning("Preferences: ignoring " + key + " = " + value.dump() +
                         ", outside the range of an integer");
        }
    }
    return s;
}

}  // namespace

std::string Preferences::FilePath() {
    return FileSystem::PersistentDataPath() + "/preferences.json";
}

bool Preferences::HasKey(const std::string& key) {
    return Loaded().values.count(key) != 0;
}

int Preferences::GetInt(const std::string& key, int defaultValue) {
    const Store& s = Loaded();
    auto it = s.values.find(key);
    return it == s.values.end() ? defaultValue : it->second;
}

void Preferences::SetInt(const std::string& key, int value) {
    Store& s = Loaded();
    // try_emplace leaves an existing value alone, so it->second still holds the old one for the
    // comparison. Setting an equal value causes no write.
    const auto [it, added] = s.values.try_emplace(key, value);
    if (added || it->second != value) {
        it->second = value;
        s.changed = true;
    }
}
void Preferences::DeleteKey(const std::string& key) {
    Store& s = Loaded();
    // The erase stands first because || short-circuits: with changed already true on the left, the
    // key would stay in the map.
    s.changed = s.values.erase(key) != 0 || s.changed;
}
void Preferences::DeleteAll() {
    Store& s = Loaded();
    // Tested before the clear, while the map still shows whether there was anything to delete.
    s.changed = !s.values.empty() || s.changed;
    s.values.clear();
}

bool Preferences::Save() {
    Store& s = Loaded();
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : s.values) {
        doc[key] = value;
    }
    const bool ok = FileSystem::WriteTextAtomic(FilePath(), doc.dump(2) + "\n");
    s.changed = false;
    // A failed write is not retried every frame (the log would fill with the same error);
    // the next change or the quit writes the whole store again.
    s.unsaved = !ok;
    return ok;
}

bool Preferences::SaveIfChanged(bool atQuit) {
    const Store& s = TheStore();
    // Uses TheStore(), not Loaded(), so a store nobody has touched is not read from disk just to
    // be checked. True also covers the case where no write was attempted.
    if (!s.loaded || !(s.changed || (atQuit && s.unsaved))) {
        return true;
    }
    return Save();
}

void Preferences::Reload() {
    // Edits not yet saved are lost, along with both flags.
    TheStore() = Store{};
}

}  // namespace engine
