#pragma once
// The key-value preferences store of integers, kept in "preferences.json" in the persistent
// data folder; the store is loaded the first time it is used after the folder was chosen.
//
// Values are held in memory and persist on their own: the Runtime writes the store at the end
// of every frame in which a key got a new value or was deleted (one atomic write, however many
// keys changed) and when the program quits. Save writes at once.
#include <map>
#include <string>

namespace engine {

class Preferences {
public:
    static bool HasKey(const std::string& key);
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetInt(const std::string& key, int value);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    static bool Save();
    // Writes the store when a key changed since the last write (end of frame), or when
    // `atQuit` and the last write failed. True when nothing needed writing or it was written.
    static bool SaveIfChanged(bool atQuit = false);
    // Forgets what is in memory, unsaved changes included; the next call reads the file
    // again (after the data folder changed, or in tests).
    static void Reload();
    static std::string FilePath();
};

}  // namespace engine
