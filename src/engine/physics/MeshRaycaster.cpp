#include "engine/physics/MeshRaycaster.h"

#include <algorithm>
#include <vector>

#include "engine/physics/EmbreeDevice.h"

namespace engine {

namespace {

constexpr std::size_t kPacket = 16;  // rays per rtcIntersect16 call

// Rays cast together arrive here several at a time.
void FrontFacesOnly(const RTCFilterFunctionNArguments* args) {
    for (unsigned i = 0; i < args->N; ++i) {
        if (args->valid[i] == 0) {
            continue;
        }
        const float dx = RTCRayN_dir_x(args->ray, args->N, i);
        const float dy = RTCRayN_dir_y(args->ray, args->N, i);
        const float dz = RTCRayN_dir_z(args->ray, args->N, i);
        if (RTCHitN_Ng_x(args->hit, args->N, i) * dx + RTCHitN_Ng_y(args->hit, args->N, i) * dy +
                RTCHitN_Ng_z(args->hit, args->N, i) * dz >=
            0.0f) {
            args->valid[i] = 0;
        }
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
    // A quick (Morton-ordered) hierarchy: it builds in a third of the time of the default
    // one, and the coherent batches that cast most rays find their way through it about as
    // fast.
    rtcSetGeometryBuildQuality(geometry, RTC_BUILD_QUALITY_LOW);
    rtcCommitGeometry(geometry);
    scene_ = rtcNewScene(SharedEmbreeDevice());
    rtcSetSceneBuildQuality(scene_, RTC_BUILD_QUALITY_LOW);
    rtcAttachGeometry(scene_, geometry);
    rtcReleaseGeometry(geometry);
    rtcCommitScene(scene_);
    packets_ = rtcGetDeviceProperty(SharedEmbreeDevice(), RTC_DEVICE_PROPERTY_NATIVE_RAY16_SUPPORTED) != 0;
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

void MeshRaycaster::NearestMany(const Vec3* origins, std::size_t count, const Vec3& direction,
                                float maxDistance, Hit* hits, std::uint8_t* found) const {
    if (packets_) {
        NearestPackets(origins, count, direction, maxDistance, hits, found);
    } else {
        NearestStream(origins, count, direction, maxDistance, hits, found);
    }
}

// Whole packets straight to the tracer: a stream of single rays is cut into the same packets,
// at a cost.
void MeshRaycaster::NearestPackets(const Vec3* origins, std::size_t count, const Vec3& direction,
                                   float maxDistance, Hit* hits, std::uint8_t* found) const {
    RTCIntersectContext context;
    rtcInitIntersectContext(&context);
    context.flags = RTC_INTERSECT_CONTEXT_FLAG_COHERENT;
    for (std::size_t first = 0; first < count; first += kPacket) {
        const std::size_t n = std::min(kPacket, count - first);
        alignas(64) int valid[kPacket];
        alignas(64) RTCRayHit16 packet;
        for (std::size_t k = 0; k < kPacket; ++k) {
            const Vec3& o = origins[first + std::min(k, n - 1)];  // idle lanes repeat the last ray
            valid[k] = k < n ? -1 : 0;
            packet.ray.org_x[k] = o.x;
            packet.ray.org_y[k] = o.y;
            packet.ray.org_z[k] = o.z;
            packet.ray.dir_x[k] = direction.x;
            packet.ray.dir_y[k] = direction.y;
            packet.ray.dir_z[k] = direction.z;
            packet.ray.tnear[k] = 0.0f;
            packet.ray.tfar[k] = maxDistance;
            packet.ray.time[k] = 0.0f;
            packet.ray.mask[k] = 0xFFFFFFFFu;
            packet.ray.id[k] = 0;
            packet.ray.flags[k] = 0;
            packet.hit.geomID[k] = RTC_INVALID_GEOMETRY_ID;
            packet.hit.instID[0][k] = RTC_INVALID_GEOMETRY_ID;
        }
        rtcIntersect16(valid, scene_, &context, &packet);
        for (std::size_t k = 0; k < n; ++k) {
            const bool hit = packet.hit.geomID[k] != RTC_INVALID_GEOMETRY_ID;
            found[first + k] = hit ? 1 : 0;
            if (hit) {
                hits[first + k] = {
                    packet.ray.tfar[k], packet.hit.primID[k], {packet.hit.u[k], packet.hit.v[k]}};
            }
        }
    }
}

// Where 16-ray packets are not native, the tracer cuts the stream into the packets it has.
void MeshRaycaster::NearestStream(const Vec3* origins, std::size_t count, const Vec3& direction,
                                  float maxDistance, Hit* hits, std::uint8_t* found) const {
    thread_local std::vector<RTCRayHit> batch;
    batch.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        batch[i] = {};
        batch[i].ray = MakeRay(origins[i], direction, maxDistance);
        batch[i].hit.geomID = RTC_INVALID_GEOMETRY_ID;
        batch[i].hit.instID[0] = RTC_INVALID_GEOMETRY_ID;
    }
    RTCIntersectContext context;
    rtcInitIntersectContext(&context);
    context.flags = RTC_INTERSECT_CONTEXT_FLAG_COHERENT;
    rtcIntersect1M(scene_, &context, batch.data(), static_cast<unsigned>(count), sizeof(RTCRayHit));
    for (std::size_t i = 0; i < count; ++i) {
        found[i] = batch[i].hit.geomID != RTC_INVALID_GEOMETRY_ID ? 1 : 0;
        if (found[i] != 0) {
            hits[i] = {batch[i].ray.tfar, batch[i].hit.primID, {batch[i].hit.u, batch[i].hit.v}};
        }
    }
}

// An incoherent stream: the tracer takes its rays one at a time, each exactly as Any() would
// (its 16-ray packets work out some distances in another order, and a face at exactly a ray's
// end can then fall on the other side), while rays cast one after another near each other
// find the hierarchy's nodes they meet still in the cache.
void MeshRaycaster::AnyMany(const Vec3* origins, std::size_t count, const Vec3& direction, float maxDistance,
                            std::uint8_t* hit) const {
    thread_local std::vector<RTCRay> batch;
    batch.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        batch[i] = MakeRay(origins[i], direction, maxDistance);
    }
    RTCIntersectContext context;
    rtcInitIntersectContext(&context);
    rtcOccluded1M(scene_, &context, batch.data(), static_cast<unsigned>(count), sizeof(RTCRay));
    for (std::size_t i = 0; i < count; ++i) {
        hit[i] = batch[i].tfar < 0.0f ? 1 : 0;  // Embree marks an occluded ray with tfar = -inf
    }
}

bool MeshRaycaster::Any(const Vec3& origin, const Vec3& direction, float maxDistance) const {
    RTCRay ray = MakeRay(origin, direction, maxDistance);
    RTCIntersectContext context;
    rtcInitIntersectContext(&context);
    rtcOccluded1(scene_, &context, &ray);
    return ray.tfar < 0.0f;  // Embree marks an occluded ray with tfar = -inf
}

}  // namespace engine
