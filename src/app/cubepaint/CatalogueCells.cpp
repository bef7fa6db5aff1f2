/*
 * Locates a model's cell in the catalogue's scrolling lists and verifies that a thumbnail reached
 * both the disk and the screen. ShownModelList picks the active list; CellInView searches that
 * list for a wholly visible cell, and ForwardDrag gives the stroke that scrolls it on when there
 * is none. CheckThumbnail then takes the cell found and compares it with the file at ThumbnailPath
 * and with the texture the catalogue screen holds. Nothing is stored here: each call reads the
 * live nodes again.
 */
#include "CatalogueCells.h"

#include <algorithm>
#include <cmath>

#include "catalogue/CharacterSelectManager.h"
#include "catalogue/ModelCallBack.h"
#include "catalogue/ThumbnailFile.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Format.h"
#include "engine/core/Texture.h"
#include "engine/render/Png.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace Kelvane::autoplay {

namespace {

engine::UiRect PixelRect(const engine::Node& node) {
    const auto* rect = node.GetComponent<engine::RectTransform>();
    return rect != nullptr ? rect->PixelRect() : engine::UiRect{};
}

bool Inside(const engine::UiRect& inner, const engine::UiRect& outer) {
    // Touching edges count as inside. The size test is needed because a collapsed card of zero
    // width or height could pass the four bounds tests.
    return inner.min.x >= outer.min.x && inner.min.y >= outer.min.y && inner.max.x <= outer.max.x &&
           inner.max.y <= outer.max.y && inner.Size().x > 0.0f && inner.Size().y > 0.0f;
}

// A picture counts as showing a model when a fair share of its pixels differ clearly from
// its corner, which is background.
bool ShowsSomething(const engine::Texture& picture) {
    const engine::Color corner = picture.GetPixel(0, 0);
    int differing = 0;
    for (int y = 0; y < picture.Height(); y += 4) {
        for (int x = 0; x < picture.Width(); x += 4) {
            const engine::Color c = picture.GetPixel(x, y);
            // The three channel differences are added up, so 0.04 + 0.04 + 0.03 = 0.11 counts
            // although no single channel changed much.
            if (std::abs(c.r - corner.r) + std::abs(c.g - corner.g) + std::abs(c.b - corner.b) > 0.1f) {
                ++differing;
            }
        }
    }
    // Rounded up to match the loops: a width of 10 visits x = 0, 4 and 8, and (10 + 3) / 4 is 3.
    const int samples = ((picture.Width() + 3) / 4) * ((picture.Height() + 3) / 4);
    // At least 5% must differ: a 64 x 64 picture has 256 samples, so 13 are enough (260 >= 256)
    // and 12 are not (240).
    return differing * 20 >= samples;
}

}  // namespace

engine::Node* ShownModelList() {
    const CharacterSelectManager* screen = CharacterSelectManager::Instance;
    if (screen == nullptr) {
        return nullptr;
    }
    for (engine::Node* list :
         {CharacterSelectManager::currentModelTabObject.Get(), screen->coloredObjectTab.Get()}) {
        if (list != nullptr && list->ActiveInHierarchy()) {
            return list;
        }
    }
    return nullptr;
}

ModelCallBack* CellInView(const engine::Node& list, int pack, int model) {
    if (list.ChildCount() == 0) {
        return nullptr;
    }
    const engine::UiRect view = PixelRect(list);
    // The list's first child holds the cells; the list's own rectangle is the window they scroll
    // through.
    const engine::Node& content = *list.GetChild(0);
    for (std::size_t i = 0; i < content.ChildCount(); ++i) {
        engine::Node& cell = *content.GetChild(i);
        auto* callback = cell.GetComponent<ModelCallBack>();
        if (callback != nullptr && cell.ActiveInHierarchy() && callback->thisPackIndex == pack &&
            callback->thisModelIndex == model && Inside(PixelRect(cell), view)) {
            return callback;
        }
    }
    return nullptr;
}

Drag ForwardDrag(const engine::Node& list) {
    const engine::UiRect view = PixelRect(list);
    const engine::Vec2 centre = view.Center();
    // Window pixels count up from the bottom: a finger moving up brings later rows into view.
    const float sweep = view.Size().y * 0.35f;
    // The stroke is centred and covers 35% of the view's height: in a view 1000 pixels high it
    // runs from 175 below the centre to 175 above.
    return {centre - engine::Vec2{0.0f, sweep * 0.5f}, centre + engine::Vec2{0.0f, sweep * 0.5f}};
}

std::string ThumbnailPath(int pack, int model) {
    return engine::Format("{0}/Resources/screenshots/pack{1}model{2}.png",
                          engine::FileSystem::PersistentDataPath(), pack, model);
}

std::string CheckThumbnail(const ModelCallBack& cell, int pack, int model, int side) {
    const std::string path = ThumbnailPath(pack, model);
    const engine::TexturePtr picture = engine::LoadPng(path, kMaxThumbnailSide);
    if (!picture) {
        return "no thumbnail file at " + path;
    }
    if (picture->Width() != side || picture->Height() != side ||
        picture->Format() != engine::TextureFormat::RGB8) {
        return engine::Format("the thumbnail {0} is {1} x {2} with {3} channels, not {4} x {4} RGB", path,
                              picture->Width(), picture->Height(), picture->Channels(), side);
    }
    if (!ShowsSomething(*picture)) {
        return "the thumbnail " + path + " is one flat colour";
    }
    const CharacterSelectManager* screen = CharacterSelectManager::Instance;
    const engine::Image* image = cell.modelImg.Get();
    const engine::TexturePtr shown = image != nullptr && image->sprite ? image->sprite->texture : nullptr;
    // Textures are compared by identity, not by pixels. The null test on currentTexture comes
    // first because an empty cell would otherwise equal a missing capture and pass.
    if (screen == nullptr || !screen->currentTexture || shown != screen->currentTexture) {
        return "the model's cell does not show the new thumbnail";
    }
    return {};
}

}  // namespace Kelvane::autoplay
