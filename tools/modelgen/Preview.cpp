/*
 * Draws a voxel grid as a shaded picture without perspective. Render builds a camera from the view
 * angles, shifts it so the whole grid fits, then splits each exposed face that is turned to the
 * eye into two triangles. FillTriangle paints these through a depth buffer, so faces need no
 * sorting. RenderViews sets several such pictures side by side.
 */
#include "modelgen/Preview.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "modelgen/Surface.h"

namespace modelgen {
namespace {

struct V3 {
    double x, y, z;
};

double Dot(const V3& a, const V3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

const Rgb kBackground{236, 238, 242};

struct Camera {
    V3 right, up, toEye;
    double offsetX = 0, offsetY = 0, scale = 1;

    // Screen y is negated because picture rows count downwards. Depth grows away from the eye and
    // is in voxel units, not pixels.
    void Project(const V3& p, double& sx, double& sy, double& depth) const {
        sx = Dot(p, right) * scale + offsetX;
        sy = -Dot(p, up) * scale + offsetY;
        depth = -Dot(p, toEye);
    }
};

// The three axes have unit length and stand at right angles. Yaw 0 and pitch 0 put the eye towards
// -z, with right along +x and up along +y; a positive pitch lifts the eye. Scale and offsets are
// left for Render.
Camera MakeCamera(const Preview::View& view) {
    double yaw = view.yawDegrees * std::numbers::pi / 180, pitch = view.pitchDegrees * std::numbers::pi / 180;
    Camera c;
    c.toEye = {std::sin(yaw) * std::cos(pitch), std::sin(pitch), -std::cos(yaw) * std::cos(pitch)};
    c.right = {std::cos(yaw), 0, std::sin(yaw)};
    c.up = {-std::sin(yaw) * std::sin(pitch), std::cos(pitch), std::cos(yaw) * std::sin(pitch)};
    return c;
}

void FillTriangle(Image& img, std::vector<double>& zbuf, const std::array<std::array<double, 3>, 3>& t,
                  Rgb color) {
    double minX = std::min({t[0][0], t[1][0], t[2][0]}), maxX = std::max({t[0][0], t[1][0], t[2][0]});
    double minY = std::min({t[0][1], t[1][1], t[2][1]}), maxY = std::max({t[0][1], t[1][1], t[2][1]});
    // Clamping to the picture keeps Put and the depth buffer index in range.
    int x0 = std::max(0, static_cast<int>(std::floor(minX))),
        x1 = std::min(img.width - 1, static_cast<int>(std::ceil(maxX)));
    int y0 = std::max(0, static_cast<int>(std::floor(minY))),
        y1 = std::min(img.height - 1, static_cast<int>(std::ceil(maxY)));
    auto edge = [](const std::array<double, 3>& a, const std::array<double, 3>& b, double px, double py) {
        return (b[0] - a[0]) * (py - a[1]) - (b[1] - a[1]) * (px - a[0]);
    };
    double area = edge(t[0], t[1], t[2][0], t[2][1]);
    if (std::abs(area) < 1e-12) {
        return;
    }
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            double px = x + 0.5, py = y + 0.5;
            // Dividing by the signed area makes the weights positive inside for either winding.
            // For (0, 0), (4, 0), (0, 4) the area term is 16, and pixel (1, 1), sampled at (1.5,
            // 1.5), gets weights 0.25, 0.375 and 0.375.
            double w0 = edge(t[1], t[2], px, py) / area, w1 = edge(t[2], t[0], px, py) / area;
            double w2 = 1 - w0 - w1;
            if (w0 < 0 || w1 < 0 || w2 < 0) {
                continue;
            }
            double depth = w0 * t[0][2] + w1 * t[1][2] + w2 * t[2][2];
            double& z = zbuf[static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) +
                             static_cast<std::size_t>(x)];
            // On equal depth the face drawn first keeps the pixel.
            if (depth < z) {
                z = depth;
                img.Put(x, y, color);
            }
        }
    }
}

Rgb Shade(Rgb c, double k) {
    auto ch = [k](std::uint8_t v) { return static_cast<std::uint8_t>(std::clamp(v * k, 0.0, 255.0)); };
    return {ch(c.r), ch(c.g), ch(c.b)};
}

}  // namespace

Image Preview::Render(const VoxelGrid& grid, const View& view, int pixelsPerVoxel) {
    Camera cam = MakeCamera(view);
    cam.scale = pixelsPerVoxel;
    double minX = std::numeric_limits<double>::max(), minY = minX, maxX = -minX, maxY = -minX;
    for (int i = 0; i < 8; ++i) {
        // The bits of i pick the low or high end of each axis: 5 gives (SizeX, 0, SizeZ).
        V3 p{(i & 1) ? double(grid.SizeX()) : 0, (i & 2) ? double(grid.SizeY()) : 0,
             (i & 4) ? double(grid.SizeZ()) : 0};
        double sx, sy, d;
        cam.Project(p, sx, sy, d);
        minX = std::min(minX, sx), maxX = std::max(maxX, sx), minY = std::min(minY, sy),
        maxY = std::max(maxY, sy);
    }
    int margin = 2 * pixelsPerVoxel;
    // The corners were projected with zero offsets, so this shift puts the leftmost one at the
    // margin. An 8x8x8 grid at yaw 0, pitch 0 and 10 pixels per voxel spans x from 0 to 80; with a
    // margin of 20 the picture is 120 wide.
    cam.offsetX = margin - minX;
    cam.offsetY = margin - minY;
    Image img(static_cast<int>(maxX - minX) + 2 * margin, static_cast<int>(maxY - minY) + 2 * margin,
              kBackground);
    std::vector<double> zbuf(static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height),
                             std::numeric_limits<double>::max());
    const V3 light{0.45, 0.8, -0.4};
    double lightLen = std::sqrt(Dot(light, light));
    Surface surface(grid);
    for (const Voxel& v : surface.VisibleVoxels()) {
        // Cell values count colours from 1, so the palette index is one less.
        Rgb base = grid.palette[grid.At(v.x, v.y, v.z) - 1u].rgb;
        for (int f = 0; f < 6; ++f) {
            const auto& n = kFaceNormals[static_cast<std::size_t>(f)];
            V3 normal{double(n[0]), double(n[1]), double(n[2])};
            if (Dot(normal, cam.toEye) <= 0 || !surface.FaceVisible(v.x, v.y, v.z, f)) {
                continue;
            }
            // A face turned from the light keeps 0.55 of its colour; a normal of (0, 1, 0) gets
            // about 0.95.
            Rgb color = Shade(base, 0.55 + 0.5 * std::max(0.0, Dot(normal, light) / lightLen));
            // Faces come in pairs per axis: f = 2 gives axis 1, u = 2 and w = 0.
            int axis = f / 2, u = (axis + 1) % 3, w = (axis + 2) % 3;
            std::array<std::array<double, 3>, 4> q{};
            const int loop[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (int i = 0; i < 4; ++i) {
                double p[3] = {double(v.x), double(v.y), double(v.z)};
                p[axis] += n[static_cast<std::size_t>(axis)] > 0 ? 1 : 0;
                p[u] += loop[i][0];
                p[w] += loop[i][1];
                cam.Project({p[0], p[1], p[2]}, q[static_cast<std::size_t>(i)][0],
                            q[static_cast<std::size_t>(i)][1], q[static_cast<std::size_t>(i)][2]);
            }
            // The corners run around the square, so the two triangles share the diagonal from
            // corner 0 to corner 2.
            FillTriangle(img, zbuf, {q[0], q[1], q[2]}, color);
            FillTriangle(img, zbuf, {q[0], q[2], q[3]}, color);
        }
    }
    return img;
}

Image Preview::RenderViews(const VoxelGrid& grid, const std::vector<View>& views, int pixelsPerVoxel) {
    std::vector<Image> parts;
    int width = 0, height = 0;
    for (const View& v : views) {
        parts.push_back(Render(grid, v, pixelsPerVoxel));
        width += parts.back().width;
        height = std::max(height, parts.back().height);
    }
    // The size is known only once all parts are rendered. Shorter parts sit at the top, and the
    // space below them keeps the background.
    Image out(width, height, kBackground);
    int at = 0;
    for (const Image& p : parts) {
        for (int y = 0; y < p.height; ++y) {
            for (int x = 0; x < p.width; ++x) {
                out.Put(at + x, y, p.Get(x, y));
            }
        }
        at += p.width;
    }
    return out;
}

}  // namespace modelgen
