/*
 * Loads one file in two ways and compares the results in a fixed order: outcome and error, then
 * the meshes, then the log. Each comparison returns a description of the first difference it
 * finds, or "" to let the next one run. The order matters, since the meshes can be read only once
 * both loads are known to have produced one.
 */
#include "ObjComparison.h"

#include <cstring>
#include <sstream>

#include "engine/core/Log.h"
#include "voxelizer/MeshImporter.h"

namespace Kelvane::test {

namespace {

// What one load gave; mesh is empty when it failed.
struct Loaded {
    std::optional<SourceMesh> mesh;
    std::string error;
    std::vector<engine::LogEntry> log;
};

// The capture lasts for one call, so the two loads' messages stay apart. It has to exist before
// the load starts, and its entries are copied out before it ends.
template <typename Load>
Loaded LoadLogged(const std::string& path, Load load) {
    Loaded out;
    engine::LogCapture capture;
    out.mesh = load(path, out.error, MeshImportSettings{});
    out.log = capture.Entries();
    return out;
}

// Bit for bit: -0 and NaN payloads count.
template <typename T>
bool SameBits(const std::vector<T>& a, const std::vector<T>& b) {
    // An empty vector may have a null data(), which memcmp must not be given. T must have no
    // padding, as padding bytes would be compared too.
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

bool SameTexture(const std::shared_ptr<const engine::Texture>& a,
                 const std::shared_ptr<const engine::Texture>& b) {
    // Two absent textures are equal and one absent is a difference. Otherwise the contents count,
    // not the pointers.
    if (!a || !b) {
        return !a && !b;
    }
    return a->Width() == b->Width() && a->Height() == b->Height() && a->Pixels() == b->Pixels();
}

std::string MaterialDifference(const SurfaceMaterial& a, const SurfaceMaterial& b) {
    // The name is compared first, so the messages below can use a's name for both materials.
    if (a.name != b.name) {
        return "name '" + a.name + "' vs '" + b.name + "'";
    }
    if (std::memcmp(&a.diffuse, &b.diffuse, sizeof a.diffuse) != 0) {
        return "diffuse of " + a.name;
    }
    if (!SameTexture(a.baseColorTexture, b.baseColorTexture)) {
        return "texture of " + a.name;
    }
    if (a.vertexColors != b.vertexColors || a.alphaMode != b.alphaMode || a.alphaCutoff != b.alphaCutoff) {
        return "colour source or alpha of " + a.name;
    }
    return "";
}

std::string MeshDifference(const SourceMesh& a, const SourceMesh& b) {
    if (!SameBits(a.mesh.positions, b.mesh.positions)) {
        return "positions (" + std::to_string(a.mesh.positions.size()) + " vs " +
               std::to_string(b.mesh.positions.size()) + ")";
    }
    if (!SameBits(a.mesh.uvs, b.mesh.uvs)) {
        return "uvs";
    }
    if (a.mesh.indices != b.mesh.indices || !SameBits(a.mesh.normals, b.mesh.normals)) {
        return "indices or normals";
    }
    if (a.triangleMaterial != b.triangleMaterial) {
        return "triangle materials";
    }
    if (!SameBits(a.vertexColors, b.vertexColors)) {
        return "vertex colours";
    }
    // The counts must match before the loop, which reads b's materials by a's indices.
    if (a.materials.size() != b.materials.size()) {
        return "material count " + std::to_string(a.materials.size()) + " vs " +
               std::to_string(b.materials.size());
    }
    for (std::size_t i = 0; i < a.materials.size(); ++i) {
        if (std::string d = MaterialDifference(a.materials[i], b.materials[i]); !d.empty()) {
            return "material " + std::to_string(i) + ": " + d;
        }
    }
    return "";
}

// Level and message make up the text, one line per entry, so the order of the messages counts as
// well.
std::string LogText(const std::vector<engine::LogEntry>& log) {
    std::ostringstream out;
    for (const engine::LogEntry& e : log) {
        out << engine::ToString(e.level) << ": " << e.message << "\n";
    }
    return out.str();
}

}  // namespace

std::string DifferenceFromAssimp(const std::string& path) {
    const Loaded fast = LoadLogged(path, MeshImporter::Load);
    const Loaded assimp = LoadLogged(path, MeshImporter::LoadWithAssimp);
    // After this, either both loads have a mesh or neither has, so testing one of them is enough
    // below.
    if (fast.mesh.has_value() != assimp.mesh.has_value() || fast.error != assimp.error) {
        return "outcome: '" + fast.error + "' vs '" + assimp.error + "'";
    }
    if (fast.mesh) {
        if (std::string d = MeshDifference(*fast.mesh, *assimp.mesh); !d.empty()) {
            return d;
        }
    }
    const std::string fastLog = LogText(fast.log);
    const std::string assimpLog = LogText(assimp.log);
    if (fastLog != assimpLog) {
        return "log:\n" + fastLog + "vs\n" + assimpLog;
    }
    return "";
}

}  // namespace Kelvane::test
