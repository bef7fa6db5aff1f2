#pragma once
// File access and the two data folders:
//   persistent data folder - the player's files (saves, thumbnails, preferences).
//       --data-dir DIR, else $CUBEPAINT_DATA_DIR, else $XDG_DATA_HOME/cubepaint,
//       else ~/.local/share/cubepaint.
//   application data folder - the installed or built assets (read-only).
//       $CUBEPAINT_ASSETS_DIR, else the folder the build configured.
// Every call reports failure through its result and the log; none throws.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class FileSystem {
public:
    static const std::string& PersistentDataPath();
    static void SetPersistentDataPath(std::string path);
    static const std::string& ApplicationDataPath();
    static void SetApplicationDataPath(std::string path);

    static bool Exists(const std::string& path);
    static bool IsDirectory(const std::string& path);
    static bool CreateDirectories(const std::string& path);
    // Removes a file; false (and a warning) when it existed but could not be removed.
    static bool Remove(const std::string& path);
    static bool Rename(const std::string& from, const std::string& to);
    static std::optional<std::string> ReadText(const std::string& path);
    static std::optional<std::vector<unsigned char>> ReadBytes(const std::string& path);
    enum class KeepBackup { No, Yes };
    // Writes to a temporary file "<path>.tmpXXXXXX" in the same folder, flushes it and renames
    // it over `path`, so a crash or a full disk never leaves a truncated file behind. With
    // KeepBackup::Yes the file it replaces stays as "<path>.bak" (hard-linked, then renamed
    // over the older backup), so the previous version is always whole as well.
    static bool WriteAtomic(const std::string& path, const void* data, std::size_t size,
                            KeepBackup keep = KeepBackup::No);
    // The same for a file made in pieces: `produce` hands each piece to the writer it is
    // given, which returns false once a write has failed (`produce` may stop then). Nothing
    // replaces `path` unless every piece was written. Large files need not be held whole.
    using PieceWriter = std::function<bool(const void* data, std::size_t size)>;
    static bool WriteAtomic(const std::string& path, const std::function<void(const PieceWriter&)>& produce,
                            KeepBackup keep = KeepBackup::No);
    static bool WriteTextAtomic(const std::string& path, const std::string& text,
                                KeepBackup keep = KeepBackup::No) {
        return WriteAtomic(path, text.data(), text.size(), keep);
    }
    // Whether a file name has the pattern of WriteAtomic's temporary files.
    static bool IsLeftoverTemporary(const std::string& fileName);
    // Removes the temporary files that an interrupted WriteAtomic left in `directory` (not in
    // its subfolders); returns how many.
    static int RemoveLeftoverTemporaries(const std::string& directory);
    // Renames `path` to "<path><suffix>", or "<path><suffix>.1", ".2", ... when that is taken,
    // so no earlier copy is replaced. The new name, or "" when the rename failed (logged).
    static std::string Quarantine(const std::string& path, const std::string& suffix);
    static std::vector<std::string> ListFiles(const std::string& directory);

    // Called after each write, rename or removal that changed something in the persistent
    // data folder: the browser build copies the folder into the page's storage then, so a
    // save survives a reload. Empty: none (the default).
    static void SetPersistentChangeListener(std::function<void()> listener);
};

}  // namespace engine
