/*
 * Builds three test meshes from parametric patches and writes them as OBJ with a material file.
 * Each shape describes its surfaces as functions over the unit square, and AddPatch samples these,
 * appends the vertices and winds the triangles by the patch's outward direction. Round bodies go
 * through AddRevolved, which makes one patch per profile segment. Patches only append to the mesh,
 * so one mesh can take several in turn, but its colour list must match the indices the patches
 * hand out.
 */
#include "modelgen/SmoothMesh.h"

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>

namespace modelgen {
namespace {

constexpr double kPi = 3.14159265358979323846;

Vec3 operator-(Vec3 a, Vec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// A surface patch over (s, t) in [0, 1]^2: its point and outward direction.
struct Patch {
    std::function<Vec3(double, double)> point;
    // Only the direction matters: AddPatch uses the sign of a dot product, so the vector need not
    // have length 1, though a very short one would fall under the no-area threshold.
    std::function<Vec3(double, double)> outward;
};

void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    // The stream buffers its output, so a full disk may show only on flush. A failed open also
    // ends here, since the stream then stays in its failed state.
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

// Tessellates a patch into columns x rows quads, each triangle wound to face outward;
// triangles of no area (at a pole) are left out.
void AddPatch(SmoothMesh& mesh, const Patch& patch, int columns, int rows,
              const std::function<int(double)>& colorAt) {
    // Vertices of earlier patches come first, so this patch's indices start after them.
    const int base = static_cast<int>(mesh.positions.size());
    std::vector<Vec3> points;
    for (int j = 0; j <= rows; ++j) {
        for (int i = 0; i <= columns; ++i) {
            // Both borders are sampled, giving columns + 1 points a row. On a closed surface the
            // first and last columns coincide but stay separate vertices.
            points.push_back(patch.point(static_cast<double>(i) / columns, static_cast<double>(j) / rows));
        }
    }
    mesh.positions.insert(mesh.positions.end(), points.begin(), points.end());
    // Row by row: with base 0 and 4 columns, at(1, 2) is 2 * 5 + 1 = 11.
    auto at = [&](int i, int j) { return base + j * (columns + 1) + i; };
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < columns; ++i) {
            // Direction and colour are taken at the middle of the quad, away from poles and colour
            // borders, and serve both of its triangles.
            const double s = (i + 0.5) / columns, t = (j + 0.5) / rows;
            const Vec3 out = patch.outward(s, t);
            const int color = colorAt(t);
            for (const std::array<int, 3>& tri :
                 {std::array<int, 3>{at(i, j), at(i + 1, j), at(i + 1, j + 1)},
                  std::array<int, 3>{at(i, j), at(i + 1, j + 1), at(i, j + 1)}}) {
                const Vec3& p0 = mesh.positions[static_cast<std::size_t>(tri[0])];
                const Vec3 n = Cross(mesh.positions[static_cast<std::size_t>(tri[1])] - p0,
                                     mesh.positions[static_cast<std::size_t>(tri[2])] - p0);
                const double side = Dot(n, out);
                // A tolerance is needed rather than a test for 0: at the sphere's far pole sin(pi)
                // comes out as about 1e-16, leaving slivers instead of exact zeros.
                if (std::abs(side) < 1e-14) {
                    continue;
                }
                // Swapping the last two corners reverses the winding, so a patch may run its
                // parameters in either sense.
                mesh.triangles.push_back(side > 0 ? tri : std::array<int, 3>{tri[0], tri[2], tri[1]});
                mesh.triangleColor.push_back(color);
            }
        }
    }
}

// The surface swept by turning the profile (radius, height) about the y axis. The profile
// runs with the solid on its left in the (radius, height) plane, which gives the outward side.
void AddRevolved(SmoothMesh& mesh, const std::vector<std::array<double, 2>>& profile, int segments,
                 const std::function<int(double)>& colorOfHeight) {
    for (std::size_t k = 0; k + 1 < profile.size(); ++k) {
        // Each segment gets its own vertices, so neighbouring segments share positions but no
        // indices.
        const auto a = profile[k], b = profile[k + 1];
        const double dr = b[0] - a[0], dy = b[1] - a[1];
        Patch p;
        p.point = [=](double s, double t) {
            const double angle = 2 * kPi * s, r = a[0] + t * dr;
            return Vec3{r * std::cos(angle), a[1] + t * dy, r * std::sin(angle)};
        };
        p.outward = [=](double s, double) {
            const double angle = 2 * kPi * s;
            // The segment's direction (dr, dy) turned a quarter clockwise is (dy, -dr). A wall
            // going up has dr = 0 and dy > 0 and faces away from the axis; a base running outwards
            // has dy = 0 and faces down.
            return Vec3{dy * std::cos(angle), -dr, dy * std::sin(angle)};
        };
        // One colour per segment, chosen at its middle height, so a colour change needs a profile
        // point at its border. The mug's segment from 0.6 to 1.0 asks at 0.8 and gets the band.
        const double height = (a[1] + b[1]) / 2;
        AddPatch(mesh, p, segments, 1, [&](double) { return colorOfHeight(height); });
    }
}

}  // namespace

SmoothMesh SmoothMesh::Sphere(int segments, int rings) {
    SmoothMesh mesh;
    mesh.colors = {{"north", 0.85, 0.25, 0.2}, {"middle", 0.95, 0.8, 0.2}, {"south", 0.2, 0.45, 0.85}};
    Patch p;
    p.point = [](double s, double t) {
        const double theta = kPi * t, phi = 2 * kPi * s;
        // t runs from the pole at y = -1 up to the one at y = 1.
        return Vec3{std::sin(theta) * std::cos(phi), -std::cos(theta), std::sin(theta) * std::sin(phi)};
    };
    // On a unit sphere about the origin the point is its own outward normal.
    p.outward = p.point;
    // t is a row's middle. With 32 rings, row 10 gives 10.5 / 32 = 0.328 and is still south, while
    // row 11 gives 0.359 and is middle.
    AddPatch(mesh, p, segments, rings, [](double t) { return t < 0.35 ? 2 : t < 0.65 ? 1 : 0; });
    return mesh;
}

SmoothMesh SmoothMesh::OffGridBox() {
    SmoothMesh mesh;
    mesh.colors = {{"east", 0.9, 0.3, 0.2},   {"west", 0.3, 0.7, 0.3},  {"top", 0.95, 0.9, 0.3},
                   {"bottom", 0.4, 0.3, 0.2}, {"north", 0.2, 0.4, 0.9}, {"south", 0.7, 0.3, 0.8}};
    const double half[3] = {1.37 / 2, 0.91 / 2, 1.13 / 2};
    const double turn = 17 * kPi / 180, c = std::cos(turn), s = std::sin(turn);
    // Turns about the y axis, then lifts by half the height so that the box stands on y = 0.
    auto place = [&](Vec3 v) { return Vec3{c * v.x + s * v.z, v.y + half[1], -s * v.x + c * v.z}; };
    for (int face = 0; face < 6; ++face) {
        const int axis = face / 2;
        const double sign = face % 2 == 0 ? 1.0 : -1.0;
        // The two axes that span the face: face 3 has axis 1 and sign -1, so u is 2 and v is 0.
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        Patch p;
        p.point = [=](double a, double b) {
            double q[3];
            q[axis] = sign * half[axis];
            // Maps 0..1 onto the full width from -half to +half.
            q[u] = (2 * a - 1) * half[u];
            q[v] = (2 * b - 1) * half[v];
            return place({q[0], q[1], q[2]});
        };
        p.outward = [=](double, double) {
            double q[3] = {0, 0, 0};
            q[axis] = sign;
            const Vec3 o = place({q[0], q[1], q[2]});
            // A direction must turn with the box but not move with it, so the lift added by place
            // is taken off again.
            return Vec3{o.x, o.y - half[1], o.z};
        };
        // The colours are listed in face order: +x, -x, +y, -y, +z, -z.
        const int color = axis == 0   ? (sign > 0 ? 0 : 1)
                          : axis == 1 ? (sign > 0 ? 2 : 3)
                                      : (sign > 0 ? 4 : 5);
        AddPatch(mesh, p, 4, 4, [=](double) { return color; });
    }
    return mesh;
}

SmoothMesh SmoothMesh::Mug(int segments) {
    SmoothMesh mesh;
    mesh.colors = {{"glaze", 0.2, 0.55, 0.8},
                   {"band", 0.95, 0.95, 0.9},
                   {"inside", 0.9, 0.5, 0.2},
                   {"handle", 0.85, 0.2, 0.3}};
    constexpr double kOuter = 1.0, kInner = 0.88, kHeight = 1.6, kFloor = 0.12;
    // Outer wall in glaze with a band round its middle; rim, inner wall and floor inside.
    AddRevolved(mesh, {{0, 0}, {kOuter, 0}, {kOuter, 0.6}, {kOuter, 1.0}, {kOuter, kHeight}}, segments,
                [](double y) { return y > 0.6 && y < 1.0 ? 1 : 0; });
    // Carries on from the outer rim inwards, down the inner wall and along the floor to the axis.
    // Going down makes the wall face the axis, and going inwards makes rim and floor face up.
    AddRevolved(mesh, {{kOuter, kHeight}, {kInner, kHeight}, {kInner, kFloor}, {0, kFloor}}, segments,
                [](double) { return 2; });
    // The handle: a ring in the x-y plane standing out from the wall, dipping into it.
    constexpr double kRing = 0.45, kThick = 0.09;
    // Its inner edge lies within the wall, so the ring and the wall meet without a gap.
    const Vec3 centre{kOuter + kRing - 0.02, kHeight / 2, 0};
    Patch p;
    // Must be set before point, whose lambda copies p as it is at that moment; an outward set
    // later would be missing from the copy and calling it would throw.
    p.outward = [](double s, double t) {
        const double psi = 2 * kPi * s, phi = 2 * kPi * t;
        return Vec3{std::cos(phi) * std::cos(psi), std::cos(phi) * std::sin(psi), std::sin(phi)};
    };
    p.point = [=](double s, double t) {
        const Vec3 n = p.outward(s, t);
        const double psi = 2 * kPi * s;
        // The ring's centre line plus the tube's thickness along the normal. Nearest the axis this
        // reaches 1.43 - 0.45 - 0.09 = 0.89, just short of the hollow that begins at 0.88.
        return Vec3{centre.x + kRing * std::cos(psi) + kThick * n.x,
                    centre.y + kRing * std::sin(psi) + kThick * n.y, centre.z + kThick * n.z};
    };
    AddPatch(mesh, p, segments, 12, [](double) { return 3; });
    return mesh;
}

SmoothMesh SmoothMesh::Named(const std::string& name) {
    if (name == "sphere") {
        return Sphere(48, 32);
    }
    if (name == "box") {
        return OffGridBox();
    }
    if (name == "mug") {
        return Mug(48);
    }
    throw std::invalid_argument("no mesh named '" + name + "' (sphere, box or mug)");
}

// Needs one triangleColor entry per triangle, each a valid index into colors. Both texts are built
// in memory first; if the material file fails, the OBJ is not touched.
void SmoothMesh::WriteObj(const std::filesystem::path& objPath) const {
    const std::filesystem::path mtl = std::filesystem::path(objPath).replace_extension(".mtl");
    std::ostringstream materials, mesh;
    for (const Color& c : colors) {
        materials << "newmtl " << c.name << "\nKd " << c.r << ' ' << c.g << ' ' << c.b << "\n";
    }
    // The default of 6 digits would round the positions more coarsely.
    mesh.precision(9);
    mesh << "mtllib " << mtl.filename().string() << "\no " << objPath.stem().string() << "\n";
    for (const Vec3& p : positions) {
        mesh << "v " << p.x << ' ' << p.y << ' ' << p.z << "\n";
    }
    // No colour has index -1, so the first triangle always names its material; after that only a
    // change of colour does.
    int current = -1;
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        if (triangleColor[i] != current) {
            current = triangleColor[i];
            mesh << "usemtl " << colors[static_cast<std::size_t>(current)].name << "\n";
        }
        // OBJ counts vertices from 1, the mesh from 0.
        mesh << "f " << triangles[i][0] + 1 << ' ' << triangles[i][1] + 1 << ' ' << triangles[i][2] + 1
             << "\n";
    }
    WriteText(mtl, materials.str());
    WriteText(objPath, mesh.str());
}

}  // namespace modelgen
