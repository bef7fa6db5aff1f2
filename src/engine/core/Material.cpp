#include "engine/core/Material.h"

namespace engine {

std::shared_ptr<Material> Material::Create(std::string name, Color color, TexturePtr texture) {
    auto m = std::make_shared<Material>();
    m->name = std::move(name);
    m->color = color;
    m->texture = std::move(texture);
    return m;
}

void MaterialPropertyBlock::SetColor(const std::string& property, Color value) {
    if (property == kColorProperty) {
        hasColor_ = true;
        color_ = value;
    } else {
        others_[property] = value;
    }
}

bool MaterialPropertyBlock::HasColor(const std::string& property) const {
    return property == kColorProperty ? hasColor_ : others_.count(property) != 0;
}

Color MaterialPropertyBlock::GetColor(const std::string& property) const {
    if (property == kColorProperty) {
        return hasColor_ ? color_ : Color::Clear();
    }
    auto it = others_.find(property);
    return it == others_.end() ? Color::Clear() : it->second;
}

void MaterialPropertyBlock::Clear() {
    hasColor_ = false;
    others_.clear();
}

}  // namespace engine
