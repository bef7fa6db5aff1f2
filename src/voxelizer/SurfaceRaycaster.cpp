#include "voxelizer/SurfaceRaycaster.h"

#include <embree3/rtcore.h>

#include <cstring>
#include <limits>
#include <vector>

namespace Kelvane {

struct SurfaceRaycaster::Impl {
    RTCDevice device = nullptr;
    RTCScene scene = nullptr;
    std::vector<engine::Vec3> frontNormals;  // per triangle, unnormalised
};

namespace {

void FrontFacesOnly(const RTCFilterFunctionNArguments* args) {
    const auto* normals = static_cast<const std::vector<engine::Vec3>*>(args->geometryUserPtr);
    for (unsigned i = 0; i < args->N; ++i) {
        if (args->valid[i] != -1) {
            continue;
        }
        const unsigned prim = RTCHitN_primID(args->hit, args->N, i);
        const engine::Vec3 dir{RTCRayN_dir_x(args->ray, args->N, i), RTCRayN_dir_y(args->ray, args->N, i),
                               RTCRayN_dir_z(args->ray, args->N, i)};
        if (glm::dot((*normals)[prim], dir) >= 0.0f) {
            args->valid[i] = 0;
        }
    }
}

}  // namespace

SurfaceRaycaster::SurfaceRaycaster(const engine::Mesh& mesh) : impl_(std::make_unique<Impl>()) {
    impl_->device = rtcNewDevice("threads=1");
    impl_->scene = rtcNewScene(impl_->device);
    // Grid rays of voxel-shaped meshes meet triangle edges exactly; the robust mode keeps
    // them from slipping between two triangles.
    rtcSetSceneFlags(impl_->scene, RTC_SCENE_FLAG_ROBUST);
    rtcSetSceneBuildQuality(impl_->scene, RTC_BUILD_QUALITY_HIGH);
    RTCGeometry geometry = rtcNewGeometry(impl_->device, RTC_GEOMETRY_TYPE_TRIANGLE);
    auto* vertices = static_cast<float*>(rtcSetNewGeometryBuffer(
        geometry, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3, 3 * sizeof(float), mesh.positions.size()));
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
        std::memcpy(vertices + 3 * i, &mesh.positions[i], 3 * sizeof(float));
    }
    auto* triangles = static_cast<unsigned*>(rtcSetNewGeometryBuffer(
        geometry, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3, 3 * sizeof(unsigned), mesh.TriangleCount()));
    std::memcpy(triangles, mesh.indices.data(), mesh.indices.size() * sizeof(unsigned));
    impl_->frontNormals.reserve(mesh.TriangleCount());
    for (std::size_t t = 0; t < mesh.TriangleCount(); ++t) {
        const engine::Vec3& p0 = mesh.positions[mesh.indices[3 * t]];
        const engine::Vec3& p1 = mesh.positions[mesh.indices[3 * t + 1]];
        const engine::Vec3& p2 = mesh.positions[mesh.indices[3 * t + 2]];
        impl_->frontNormals.push_back(glm::cross(p1 - p0, p2 - p0));
    }
    rtcSetGeometryUserData(geometry, &impl_->frontNormals);
    rtcSetGeometryIntersectFilterFunction(geometry, FrontFacesOnly);
    rtcCommitGeometry(geometry);
    rtcAttachGeometry(impl_->scene, geometry);
    rtcReleaseGeometry(geometry);
    rtcCommitScene(impl_->scene);
}

SurfaceRaycaster::~SurfaceRaycaster() {
    rtcReleaseScene(impl_->scene);
    rtcReleaseDevice(impl_->device);
}

std::optional<SurfaceHit> SurfaceRaycaster::Cast(engine::Vec3 origin, engine::Vec3 direction,
                                                 float maxDistance) const {
    RTCIntersectContext context;
    rtcInitIntersectContext(&context);
    RTCRayHit rh{};
    rh.ray.org_x = origin.x;
    rh.ray.org_y = origin.y;
    rh.ray.org_z = origin.z;
    rh.ray.dir_x = direction.x;
    rh.ray.dir_y = direction.y;
    rh.ray.dir_z = direction.z;
    rh.ray.tnear = 0.0f;
    rh.ray.tfar = maxDistance;
    rh.ray.mask = std::numeric_limits<unsigned>::max();
    rh.hit.geomID = RTC_INVALID_GEOMETRY_ID;
    rh.hit.instID[0] = RTC_INVALID_GEOMETRY_ID;
    rtcIntersect1(impl_->scene, &context, &rh);
    if (rh.hit.geomID == RTC_INVALID_GEOMETRY_ID) {
        return std::nullopt;
    }
    SurfaceHit hit;
    hit.distance = rh.ray.tfar;
    hit.point = origin + direction * rh.ray.tfar;
    hit.triangle = rh.hit.primID;
    hit.barycentric = {rh.hit.u, rh.hit.v};
    return hit;
}

}  // namespace Kelvane
