/*
 * Describes a model asset as a short text or as JSON. The JSON comes in two ways that must give
 * the same text: Json builds the whole tree, while WriteJson streams it and holds only small
 * pieces at a time. Both draw on the same helpers for cubes, blocks, levels of detail and the
 * small members, so a change in a helper reaches both. The group object and the top-level order
 * are written out separately in each, and must be kept in step by hand.
 */
#include "voxelizer/ModelInfo.h"

#include <map>
#include <ostream>
#include <sstream>

#include "engine/core/Format.h"

namespace Kelvane {

namespace {

// Three plain numbers in braces become a JSON array; the library makes an object only when every
// element is a pair that starts with a string.
nlohmann::json Vec(const engine::Vec3& v) {
    return {v.x, v.y, v.z};
}
nlohmann::json Colour(const engine::Color& c) {
    return {c.r, c.g, c.b, c.a};
}

// Gives #rrggbbaa, the high half of each byte first: 200 is 12 * 16 + 8 and is written c8.
std::string Hex(const engine::Color& c) {
    static const char* digits = "0123456789abcdef";
    std::string out = "#";
    for (std::uint8_t b : {c.R8(), c.G8(), c.B8(), c.A8()}) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

nlohmann::json CubeJson(const AssetCube& c) {
    // Started as an array so that a cube with no visible faces gives [] and not null.
    nlohmann::json faces = nlohmann::json::array();
    for (const engine::Vec3& f : c.visibleFaces) {
        faces.push_back(Vec(f));
    }
    nlohmann::json kept = nlohmann::json::array();
    for (std::size_t i = 0; i < kFaceQuads.size(); ++i) {
        // Bit i stands for entry i of kFaceQuads: a mask of 5 lists the names of entries 0 and 2.
        if (c.keptFaces & (1u << i)) {
            kept.push_back(kFaceQuads[i].name);
        }
    }
    return {{"position", Vec(c.position)},
            {"color", Colour(c.color)},
            {"colorIndex", c.colorIndex},
            {"visibleFace", Vec(c.visibleFace)},
            {"visibleFaces", faces},
            {"faceQuads", kept},
            {"block", c.block}};
}

}  // namespace

std::string ModelInfo::Summary(const ModelAsset& m) {
    std::ostringstream out;
    out << engine::Format(
        "{0}: {1} cubes in {2} colour groups, {3} blocks, {4} bottom cubes, cube size {5}\n", m.name,
        m.CubeCount(), m.groups.size(), m.BlockCount(), m.coloredBotCubeIndex.size(), m.cubeSize);
    for (std::size_t g = 0; g < m.groups.size(); ++g) {
        const AssetGroup& group = m.groups[g];
        // Groups are numbered from 1 here, though colour indices and the JSON count from 0.
        out << engine::Format("  {0} {1}: {2} cubes, {3} blocks, colour {4}\n", g + 1, group.name,
                              group.cubes.size(), group.blocks.size(), Hex(group.originalColor));
    }
    return out.str();
}

namespace {

nlohmann::json LodJson(const AssetGroup& group) {
    return {{"LODObjectOrg", {{"material", group.numberMaterial}}},
            {"LODObject", {{"material", group.lodMaterial}}},
            {"levelHeights", {group.lodHeights[0], group.lodHeights[1], group.lodHeights[2]}}};
}

// Blocks of all groups share one list in the JSON, so each carries the index of its group. The
// cube numbers inside are relative to that group.
nlohmann::json BlockJson(std::size_t group, const AssetBlock& b) {
    return {{"group", group}, {"name", b.name}, {"cubeInBlock", b.cubeInBlock}};
}

nlohmann::json BottomJson(const ModelAsset& m) {
    nlohmann::json bottom = nlohmann::json::array();
    for (const CubeAddress& a : m.coloredBotCubeIndex) {
        // Pushes one two-number array per pair: (0, 3) and (1, 0) give [[0,3],[1,0]].
        bottom.push_back({a.colorIndex, a.cubeIndex});
    }
    return bottom;
}

// The members of the model object that are not lists of groups or blocks, by key.
std::map<std::string, nlohmann::json> SmallMembers(const ModelAsset& m) {
    // Json and WriteJson both start from this map, so a member added here appears in both outputs.
    return {{"name", m.name},
            {"cubeSize", m.cubeSize},
            {"numberOfCubeEachSetting", m.numberOfCubeEachSetting},
            {"delayTime", m.delayTime},
            {"bounds", {{"min", Vec(m.boundsMin)}, {"max", Vec(m.boundsMax)}}},
            {"footprint", {m.sizeX, m.sizeZ}},
            {"bottomCubes", BottomJson(m)},
            {"groundQuad", {{"position", Vec(m.ground.position)}, {"scale", Vec(m.ground.scale)}}}};
}

// Must match the group object in Json: a key added there needs its sorted place here too, or the
// two outputs differ.
void WriteGroup(std::ostream& out, const AssetGroup& group) {
    // Keys in the order a JSON object keeps them: sorted.
    out << "{\"colorIndex\":" << nlohmann::json(group.colorIndex).dump() << ",\"cubes\":[";
    for (std::size_t c = 0; c < group.cubes.size(); ++c) {
        // Each cube's tree is dropped as soon as its text is written.
        out << (c > 0 ? "," : "") << CubeJson(group.cubes[c]).dump();
    }
    out << "],\"listCubeRemains\":" << nlohmann::json(group.listCubeRemains).dump()
        << ",\"lod\":" << LodJson(group).dump() << ",\"name\":" << nlohmann::json(group.name).dump()
        << ",\"numberMaterial\":" << nlohmann::json(group.numberMaterial).dump()
        << ",\"originalColor\":" << Colour(group.originalColor).dump() << "}";
}

}  // namespace

nlohmann::json ModelInfo::Json(const ModelAsset& m) {
    nlohmann::json groups = nlohmann::json::array();
    nlohmann::json blocks = nlohmann::json::array();
    for (std::size_t g = 0; g < m.groups.size(); ++g) {
        const AssetGroup& group = m.groups[g];
        nlohmann::json cubes = nlohmann::json::array();
        for (const AssetCube& c : group.cubes) {
            cubes.push_back(CubeJson(c));
        }
        groups.push_back({{"name", group.name},
                          {"colorIndex", group.colorIndex},
                          {"originalColor", Colour(group.originalColor)},
                          {"numberMaterial", group.numberMaterial},
                          {"lod", LodJson(group)},
                          {"listCubeRemains", group.listCubeRemains},
                          {"cubes", cubes}});
        for (const AssetBlock& b : group.blocks) {
            blocks.push_back(BlockJson(g, b));
        }
    }
    // Parentheses matter: with braces the library could take the map as the single element of an
    // array.
    nlohmann::json model(SmallMembers(m));
    model["groups"] = std::move(groups);
    model["blocks"] = std::move(blocks);
    return model;
}

void ModelInfo::WriteJson(const ModelAsset& m, std::ostream& out) {
    // Json(m).dump() piece by piece, keys sorted as a JSON object keeps them, so that no tree
    // of the whole model is held: a million cubes made gigabytes of it.
    std::map<std::string, nlohmann::json> members = SmallMembers(m);
    // Null placeholders that only claim the sorted places of the two long lists; the loop below
    // writes the lists themselves instead of the nulls.
    members.emplace("blocks", nullptr);
    members.emplace("groups", nullptr);
    out << "{";
    bool first = true;
    for (const auto& [key, value] : members) {
        out << (first ? "" : ",") << nlohmann::json(key).dump() << ":";
        first = false;
        if (key == "blocks") {
            out << "[";
            // Kept across groups, because the first groups may have no blocks: a comma chosen by
            // the group index could then open the list.
            bool firstBlock = true;
            for (std::size_t g = 0; g < m.groups.size(); ++g) {
                for (const AssetBlock& b : m.groups[g].blocks) {
                    out << (firstBlock ? "" : ",") << BlockJson(g, b).dump();
                    firstBlock = false;
                }
            }
            out << "]";
        } else if (key == "groups") {
            out << "[";
            for (std::size_t g = 0; g < m.groups.size(); ++g) {
                out << (g > 0 ? "," : "");
                WriteGroup(out, m.groups[g]);
            }
            out << "]";
        } else {
            out << value.dump();
        }
    }
    out << "}";
}

}  // namespace Kelvane
