/*
 * Generates a textured test model on disk and returns the path of its OBJ, or just returns the
 * path when that OBJ is already there. The texture and material are written before the OBJ that
 * leads to them. The mesh is a grid of rings and segments whose vertices go out first, in the
 * order the face indices count on.
 */
#pragma once
// The textured sphere the conversion benchmarks sample: 250 segments x 200 rings, two
// triangles per quad (100,000 triangles), radius 1, with a 256 x 256 texture of eight colour
// bands and a checker. Written once as sphere.obj, .mtl and .png into a folder.
#include <png.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

namespace Kelvane {

inline std::filesystem::path SphereMesh(const std::filesystem::path& folder) {
    const std::filesystem::path obj = folder / "sphere.obj";
    // The OBJ alone decides whether anything is written, so after a change to the generator the
    // old file must be deleted.
    if (std::filesystem::exists(obj)) {
        return obj;
    }
    std::vector<std::uint8_t> pixels(256 * 256 * 3);
    const std::uint8_t bands[8][3] = {{230, 60, 50},  {240, 200, 40},  {60, 170, 80}, {40, 120, 220},
                                      {150, 70, 200}, {250, 250, 250}, {30, 30, 30},  {250, 140, 20}};
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            // At y 40, x 70 this is 1 + 1, band 2; at y 255, x 64 it is 8, which wraps to 0.
            const int band = ((y / 32) + ((x / 64) % 2)) % 8;
            for (int c = 0; c < 3; ++c) {
                pixels[static_cast<std::size_t>((y * 256 + x) * 3 + c)] = bands[band][c];
            }
        }
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 256;
    image.height = 256;
    image.format = PNG_FORMAT_RGB;
    png_image_write_to_file(&image, (folder / "sphere.png").c_str(), 0, pixels.data(), 0, nullptr);
    std::ofstream(folder / "sphere.mtl") << "newmtl skin\nmap_Kd sphere.png\n";
    std::ofstream out(obj);
    out << "mtllib sphere.mtl\nusemtl skin\n";
    constexpr int kSegments = 250, kRings = 200;
    constexpr double kPi = 3.14159265358979323846;
    for (int r = 0; r <= kRings; ++r) {
        const double theta = kPi * r / kRings;
        // The last segment repeats the first one's position with u 1 instead of 0, so the texture
        // closes without running backwards.
        for (int s = 0; s <= kSegments; ++s) {
            const double phi = 2 * kPi * s / kSegments;
            out << "v " << std::sin(theta) * std::cos(phi) << ' ' << std::cos(theta) << ' '
                << std::sin(theta) * std::sin(phi) << '\n';
            out << "vt " << static_cast<double>(s) / kSegments << ' ' << 1.0 - static_cast<double>(r) / kRings
                << '\n';
        }
    }
    // OBJ indices start at 1 and a ring holds 251 vertices: id(1, 0) is 252.
    auto id = [](int r, int s) { return r * (kSegments + 1) + s + 1; };
    for (int r = 0; r < kRings; ++r) {
        for (int s = 0; s < kSegments; ++s) {
            // Both triangles run a, d, c and a, c, b, counter-clockwise seen from outside.
            const int a = id(r, s), b = id(r + 1, s), c = id(r + 1, s + 1), d = id(r, s + 1);
            out << "f " << a << '/' << a << ' ' << d << '/' << d << ' ' << c << '/' << c << '\n';
            out << "f " << a << '/' << a << ' ' << c << '/' << c << ' ' << b << '/' << b << '\n';
        }
    }
    return obj;
}

}  // namespace Kelvane
