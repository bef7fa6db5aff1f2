/*
 * Writes newly painted cubes of the open model to a text file by remembering how far into the
 * player's painted list it has already read. An end-of-frame hook calls the recorder, which resets
 * that position when the model changes and flushes what it wrote.
 */
#include "AutoplayPaintLog.h"

#include <cerrno>
#include <chrono>
#include <cstring>

#include "catalogue/CharacterManager.h"
#include "game/GameManager.h"
#include "painting/PlayerController.h"

namespace Kelvane {

std::shared_ptr<AutoplayPaintLog> AutoplayPaintLog::Open(const std::string& path, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) {
        error = "cannot write the paint log " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    return std::shared_ptr<AutoplayPaintLog>(new AutoplayPaintLog(file));
}

AutoplayPaintLog::~AutoplayPaintLog() {
    std::fclose(file_);
}

void AutoplayPaintLog::Attach(const std::shared_ptr<AutoplayPaintLog>& log, engine::Runtime& runtime) {
    // The hook's copy of the pointer shares ownership, so the file stays open for as long as the
    // hook exists.
    runtime.AddHook(engine::FramePhase::EndOfFrame, [log] { log->Record(); });
}

void AutoplayPaintLog::Record() {
    const PlayerController* player = GameManager::Player();
    if (player == nullptr) {
        return;
    }
    // Another model starts its own painting order.
    if (PlayerController::currentModel != model_) {
        model_ = PlayerController::currentModel;
        logged_ = 0;
    }
    const auto& painted = player->coloredObject;
    // The list can shrink, and the position then drops with it: after 10 logged cubes, a list cut
    // to 7 lets the next one painted, at index 7, be logged.
    if (painted.size() <= logged_) {
        logged_ = painted.size();
        return;
    }
    // Counted from 1, as in the save file's name.
    const int pack = CharacterManager::CurrentCharacterPackIndex() + 1;
    const int model = CharacterManager::CurrentCharacterIndex() + 1;
    const double now =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    for (; logged_ < painted.size(); ++logged_) {
        const engine::Node* cube = painted[logged_].Get();
        if (cube != nullptr && cube->Parent() != nullptr) {
            std::fprintf(file_, "%.6f %d %d %d %d\n", now, pack, model, cube->Parent()->GetSiblingIndex(),
                         cube->GetSiblingIndex());
        }
    }
    std::fflush(file_);
}

}  // namespace Kelvane
