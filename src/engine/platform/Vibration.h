#pragma once
// Device vibration. Game code asks for a vibration of some milliseconds; a platform with a
// vibrator installs a motor that carries the requests out. Desktop and headless builds have
// none, so there a request is only recorded (tests read the record).
#include <functional>

namespace engine {

class Vibration {
public:
    using Motor = std::function<void(int milliseconds)>;

    // Records the request and hands it to the motor when one is installed.
    static void Vibrate(int milliseconds);
    // Requests since the last Reset, and the length of the latest one (0 before any).
    static int RequestCount();
    static int LastRequest();
    static bool HasMotor();
    // Replaces the motor; an empty one means the device has no vibrator.
    static void SetMotor(Motor motor);
    // Forgets the recorded requests (the motor stays).
    static void Reset();
};

}  // namespace engine
