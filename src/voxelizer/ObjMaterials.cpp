/*
 * Appends materials to a list and maps each name to its position there.
 */
#include "voxelizer/ObjMaterials.h"

#include <assimp/material.h>

namespace Kelvane {

ObjMaterials::ObjMaterials() {
    // Takes index 0, which Parser::Finish gives to meshes without a material.
    Add(AI_DEFAULT_MATERIAL_NAME);
}

std::uint32_t ObjMaterials::Find(const std::string& name) const {
    const auto found = byName_.find(name);
    return found == byName_.end() ? kNone : found->second;
}

std::uint32_t ObjMaterials::Add(const std::string& name) {
    const auto index = static_cast<std::uint32_t>(list_.size());
    list_.push_back(ObjMaterial{name, {0.6f, 0.6f, 0.6f}, {}, 1});
    // For a repeated name, emplace would keep the first index.
    byName_.emplace(name, index);
    return index;
}

}  // namespace Kelvane
