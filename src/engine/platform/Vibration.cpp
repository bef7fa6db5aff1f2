/*
 * Holds one process-wide record of requests and an optional motor; a request is recorded before
 * the motor is looked at, so the record is the same with or without one.
 */
#include "engine/platform/Vibration.h"

#include <utility>

namespace engine {

namespace {

struct VibrationState {
    int count = 0;
    int last = 0;
    Vibration::Motor motor;
};

// Built on first use, so a call made while another static object is being constructed finds it
// ready.
VibrationState& State() {
    static VibrationState s;
    return s;
}

}  // namespace

void Vibration::Vibrate(int milliseconds) {
    ++State().count;
    State().last = milliseconds;
    if (State().motor) {
        State().motor(milliseconds);
    }
}

int Vibration::RequestCount() {
    return State().count;
}

int Vibration::LastRequest() {
    return State().last;
}

bool Vibration::HasMotor() {
    return static_cast<bool>(State().motor);
}

void Vibration::SetMotor(Motor motor) {
    State().motor = std::move(motor);
}

void Vibration::Reset() {
    State().count = 0;
    State().last = 0;
}

}  // namespace engine
