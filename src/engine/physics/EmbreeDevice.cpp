/*
 * Sets up the one Embree device, with its errors sent to the log, and turns meshes into triangle
 * geometries on it. The geometry comes back uncommitted so that the caller can still set a filter;
 * the caller commits and releases it.
 */
#include "engine/physics/EmbreeDevice.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsBackend.h"

namespace engine {
namespace {

void ReportError(void*, RTCError code, const char* message) {
    Log::Error("Embree error " + std::to_string(static_cast<int>(code)) + ": " + (message ? message : ""));
}

}  // namespace

RTCDevice SharedEmbreeDevice() {
    // A static local is initialised once even when several threads arrive together.
    static const RTCDevice device = [] {
        RTCDevice d = rtcNewDevice(nullptr);
        rtcSetDeviceErrorFunction(d, ReportError, nullptr);
        return d;
    }();
    return device;
}

RTCGeometry NewTriangleGeometry(const Mesh& mesh) {
    const std::size_t vertexCount = mesh.positions.size();
    const std::size_t triangleCount = mesh.TriangleCount();
    RTCGeometry geometry = rtcNewGeometry(SharedEmbreeDevice(), RTC_GEOMETRY_TYPE_TRIANGLE);
    // Copied rather than shared: Embree reads a few bytes past the last vertex.
    auto* vertices = static_cast<float*>(rtcSetNewGeometryBuffer(
        geometry, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3, sizeof(Vec3), vertexCount));
    for (std::size_t i = 0; i < vertexCount; ++i) {
        vertices[3 * i] = mesh.positions[i].x;
        vertices[3 * i + 1] = mesh.positions[i].y;
        vertices[3 * i + 2] = mesh.positions[i].z;
    }
    auto* indices = static_cast<std::uint32_t*>(rtcSetNewGeometryBuffer(
        geometry, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3, 3 * sizeof(std::uint32_t), triangleCount));
    for (std::size_t i = 0; i < 3 * triangleCount; i += 3) {
        const bool inRange = TriangleInRange(mesh, i / 3);
        for (std::size_t k = 0; k < 3; ++k) {
            // One bad index zeroes all three: (4, 5, 99) in a mesh of 10 vertices becomes (0, 0,
            // 0), which has no area, and triangle i keeps its number i.
            indices[i + k] = inRange ? mesh.indices[i + k] : 0;
        }
    }
    return geometry;
}

}  // namespace engine
