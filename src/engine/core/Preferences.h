#pragma once
// The key-value preferences store of integers, kept in "preferences.json" in the persistent
// data folder. Values are held in memory and written by Save (atomically); the store is loaded
// the first time it is used after the folder was chosen.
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
    // Forgets what is in memory; the next call reads the file again (after the data folder
    // changed, or in tests).
    static void Reload();
    static std::string FilePath();
};

}  // namespace engine
