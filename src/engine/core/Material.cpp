/*
 * Builds materials and stores colour overrides by property name. "_Color" goes to inline fields,
 * other names to a map made when the first one is set, so every accessor branches on the name
 * first.
 */
#include "engine/core/Material.h"

namespace engine {

std::shared_ptr<Material> Material::Create(std::string name, Color color, TexturePtr texture) {
    auto m = std::make_shared<Material>();
    m->name = std::move(name);
    m->color = color;
    m->texture = std::move(texture);
    return m;
}

// Copies the map itself, not the pointer, so changing one block leaves the other alone.
MaterialPropertyBlock::MaterialPropertyBlock(const MaterialPropertyBlock& other)
    : hasColor_(other.hasColor_),
      color_(other.color_),
      others_(other.others_ ? std::make_unique<Others>(*other.others_) : nullptr) {}

MaterialPropertyBlock& MaterialPropertyBlock::operator=(const MaterialPropertyBlock& other) {
    if (this != &other) {
        hasColor_ = other.hasColor_;
        color_ = other.color_;
        others_ = other.others_ ? std::make_unique<Others>(*other.others_) : nullptr;
    }
    return *this;
}

void MaterialPropertyBlock::SetColor(std::string_view property, Color value) {
    if (property == kColorProperty) {
        hasColor_ = true;
        color_ = value;
        return;
    }
    if (!others_) {
        others_ = std::make_unique<Others>();
    }
    // The map compares with std::less<>, so the lookup needs no temporary string; only a new name
    // builds one.
    if (auto it = others_->find(property); it != others_->end()) {
        it->second = value;
    } else {
        others_->emplace(std::string(property), value);
    }
}

bool MaterialPropertyBlock::HasColor(std::string_view property) const {
    if (property == kColorProperty) {
        return hasColor_;
    }
    return others_ && others_->find(property) != others_->end();
}

Color MaterialPropertyBlock::GetColor(std::string_view property) const {
    if (property == kColorProperty) {
        // An unset property reads as clear, just like one set to clear; HasColor tells them apart.
        return hasColor_ ? color_ : Color::Clear();
    }
    if (!others_) {
        return Color::Clear();
    }
    auto it = others_->find(property);
    return it == others_->end() ? Color::Clear() : it->second;
}

void MaterialPropertyBlock::Clear() {
    hasColor_ = false;
    others_.reset();
}

}  // namespace engine
