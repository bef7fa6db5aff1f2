#pragma once
// What sampling a source (a mesh or a voxel file) yields: the cubes in the order they were
// created, before they are sorted into colour groups. Everything after sampling (grouping,
// blocks, the asset) is a pure function of this, so both sources share it.
#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "voxelizer/FaceList.h"

namespace Kelvane {

// A colour quantised to 8 bits per channel; equal quantised colours compare equal exactly.
struct Rgba8 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    static Rgba8 Quantise(const engine::Color& c) {
        return {engine::ToByte(c.r), engine::ToByte(c.g), engine::ToByte(c.b), engine::ToByte(c.a)};
    }
    engine::Color ToColor() const { return engine::Color::FromBytes(r, g, b, a); }
    std::uint32_t Packed() const {
        return std::uint32_t{r} | std::uint32_t{g} << 8 | std::uint32_t{b} << 16 | std::uint32_t{a} << 24;
    }
    friend bool operator==(const Rgba8&, const Rgba8&) = default;
};

struct SampledCube {
    engine::Vec3 position{0.0f};  // centre, world units after normalisation
    Rgba8 color;
    // The side the cube was first found from (a unit axis vector pointing out of the model).
    engine::Vec3 visibleFace{0.0f};
    // Every side it was found from, in the order the sweeps found them; starts with visibleFace.
    FaceList visibleFaces;
    // Seen from below only: painted for the player when a model is opened the first time.
    bool bottom = false;
};

struct SampledModel {
    float cubeSize = 0.0f;
    engine::Vec3 min{0.0f};  // bounds of the normalised source
    engine::Vec3 max{0.0f};
    float sizeX = 0.0f;  // width and depth of those bounds
    float sizeZ = 0.0f;
    std::vector<SampledCube> cubes;  // creation order
};

}  // namespace Kelvane
