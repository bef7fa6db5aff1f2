#include "engine/physics/EmbreeDevice.h"

#include <string>

#include "engine/core/Log.h"

namespace engine {
namespace {

void ReportError(void*, RTCError code, const char* message) {
    Log::Error("Embree error " + std::to_string(static_cast<int>(code)) + ": " + (message ? message : ""));
}

}  // namespace

RTCDevice SharedEmbreeDevice() {
    static const RTCDevice device = [] {
        RTCDevice d = rtcNewDevice(nullptr);
        rtcSetDeviceErrorFunction(d, ReportError, nullptr);
        return d;
    }();
    return device;
}

}  // namespace engine
