#include "modelgen/ObjWriter.h"

#include <array>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "modelgen/Image.h"
#include "modelgen/Surface.h"

namespace modelgen {
namespace {

constexpr const char* kMaterial = "palette";

// Corners of face `face` of the unit cube at (x, y, z) in grid axes, counter-clockwise
// seen from outside: the in-plane axes u, v follow the face axis cyclically, so
// u x v points along +axis; negative faces run the loop backwards.
std::array<std::array<int, 3>, 4> FaceCorners(int x, int y, int z, int face) {
    int axis = face / 2;
    bool positive = face % 2 == 0;
    int u = (axis + 1) % 3, v = (axis + 2) % 3;
    std::array<std::array<int, 2>, 4> loop = {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
    if (!positive) {
        std::swap(loop[1], loop[3]);
    }
    std::array<std::array<int, 3>, 4> out{};
    for (std::size_t i = 0; i < 4; ++i) {
        std::array<int, 3> p = {x, y, z};
        p[static_cast<std::size_t>(axis)] += positive ? 1 : 0;
        p[static_cast<std::size_t>(u)] += loop[i][0];
        p[static_cast<std::size_t>(v)] += loop[i][1];
        out[i] = p;
    }
    return out;
}

// OBJ files are right-handed with the front towards +z; the grid is left-handed with the
// front towards -z. Mirroring z maps one onto the other and turns the winding over, so
// the corners are also written in reverse.
std::array<int, 3> ToFile(const std::array<int, 3>& p) {
    return {p[0], p[1], -p[2]};
}

void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

}  // namespace

std::string ObjWriter::MeshText(const VoxelGrid& grid, const std::string& mtlName, double voxelSize) {
    Surface surface(grid);
    std::map<std::array<int, 3>, int> vertexIndex;
    std::ostringstream vertices, faces;
    vertices.precision(9);
    auto vertex = [&](const std::array<int, 3>& p) {
        auto [it, added] = vertexIndex.emplace(p, static_cast<int>(vertexIndex.size()) + 1);
        if (added) {
            vertices << "v " << p[0] * voxelSize << ' ' << p[1] * voxelSize << ' ' << p[2] * voxelSize
                     << '\n';
        }
        return it->second;
    };
    for (const Voxel& vx : surface.VisibleVoxels()) {
        int color = grid.At(vx.x, vx.y, vx.z);
        for (int f = 0; f < 6; ++f) {
            if (!surface.FaceVisible(vx.x, vx.y, vx.z, f)) {
                continue;
            }
            faces << 'f';
            auto corners = FaceCorners(vx.x, vx.y, vx.z, f);
            for (auto it = corners.rbegin(); it != corners.rend(); ++it) {
                faces << ' ' << vertex(ToFile(*it)) << '/' << color << '/' << f + 1;
            }
            faces << '\n';
        }
    }
    std::ostringstream out;
    out << "# Voxel model surface: " << surface.VisibleVoxels().size() << " visible cubes, "
        << grid.palette.size() << " colours\n";
    out << "mtllib " << mtlName << "\n";
    out << vertices.str();
    int textureWidth = static_cast<int>(grid.palette.size());
    for (int i = 0; i < textureWidth; ++i) {
        out << "vt " << (i + 0.5) / textureWidth << " 0.5\n";
    }
    for (const auto& n : kFaceNormals) {
        out << "vn " << n[0] << ' ' << n[1] << ' ' << -n[2] << '\n';
    }
    out << "usemtl " << kMaterial << "\n" << faces.str();
    return out.str();
}

void ObjWriter::Write(const VoxelGrid& grid, const std::filesystem::path& objPath, double voxelSize) {
    std::string stem = objPath.stem().string();
    std::filesystem::path dir = objPath.parent_path();
    std::string mtlName = stem + ".mtl";
    std::string pngName = stem + ".png";
    WriteFile(objPath, MeshText(grid, mtlName, voxelSize));
    std::ostringstream mtl;
    mtl << "newmtl " << kMaterial << "\nKa 0 0 0\nKd 1 1 1\nKs 0 0 0\nd 1\nillum 1\nmap_Kd " << pngName
        << "\n";
    WriteFile(dir / mtlName, mtl.str());
    Image texture(static_cast<int>(grid.palette.size()), 1, Rgb{});
    for (std::size_t i = 0; i < grid.palette.size(); ++i) {
        texture.Put(static_cast<int>(i), 0, grid.palette[i].rgb);
    }
    texture.WritePng(dir / pngName);
}

}  // namespace modelgen
