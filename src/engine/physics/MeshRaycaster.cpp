#include "engine/physics/MeshRaycaster.h"

#include <cassert>

#include "engine/physics/EmbreeDevice.h"

namespace engine {

namespace {

void FrontFacesOnly(const RTCFilterFunctionNArguments* args) {
    assert(args->N == 1);
    if (args->valid[0] == 0) {
        return;
    }
    const RTCRay ray = rtcGetRayFromRayN(args->ray, args->N, 0);
    const RTCHit hit = rtcGetHitFromHitN(args->hit, args->N, 0);
    if (hit.Ng_x * ray.dir_x + hit.Ng_y * ray.dir_y + hit.Ng_z * ray.dir_z >= 0.0f) {
        args->valid[0] = 0;
    }
}

RTCRay MakeRay(const Vec3& origin, const Vec3& direction, float maxDistance) {
    RTCRay ray{};
    ray.org_x = origin.x;
    ray.org_y = origin.y;
    ray.org_z = origin.z;
    ray.dir_x = direction.x;
    ray.dir_y = direction.y;
    ray.dir_z = direction.z;
    ray.tnear = 0.0f;
    ray.tfar = maxDistance;
    ray.mask = 0xFFFFFFFFu;
    return ray;
}

}  // namespace

MeshRaycaster::MeshRaycaster(const Mesh& mesh) {
    RTCGeometry geometry = NewTriangleGeometry(mesh);
    rtcSetGeometryIntersectFilterFunction(geometry, FrontFacesOnly);
    rtcSetGeometryOccludedFilterFunction(geometry, FrontFacesOnly);
    rtcCommitGeometry(geometry);
    scene_ = rtcNewScene(SharedEmbreeDevice());
    rtcAttachGeometry(scene_, geometry);
    rtcReleaseGeometry(geometry);
    rtcCommitScene(scene_);
}

MeshRaycaster::~MeshRaycaster() {
    rtcReleaseScene(scene_);
}

bool MeshRaycaster::Nearest(const Vec3& origin, const Vec3& direction, float maxDistance, Hit& hit) const {
    RTCRayHit rayHit{};
    rayHit.ray = MakeRay(origin, direction, maxDistance);
    rayHit.hit.geomID = RTC_INVALID_GEOMETRY_ID;
    rayHit.hit.instID[0] = RTC_INVALID_GEOMETRY_ID;
    RTCIntersectContext context;
    rtcInitIntersectContext(&context);
    rtcIntersect1(scene_, &context, &rayHit);
    if (rayHit.hit.geomID == RTC_INVALID_GEOMETRY_ID) {
        return false;
    }
    hit.distance = rayHit.ray.tfar;
    hit.triangle = rayHit.hit.primID;
    hit.barycentric = {rayHit.hit.u, rayHit.hit.v};
    return true;
}

bool MeshRaycaster::Any(const Vec3& origin, const Vec3& direction, float maxDistance) const {
    RTCRay ray = MakeRay(origin, direction, maxDistance);
    RTCIntersectContext context;
    rtcInitIntersectContext(&context);
    rtcOccluded1(scene_, &context, &ray);
    return ray.tfar < 0.0f;  // Embree marks an occluded ray with tfar = -inf
}

}  // namespace engine
