#pragma once
// A value that must never reach a log, the screen or a file: an API key, a password. It has
// no conversion to a string and no stream output; the one way to read it is Reveal(), so
// every use that hands it on is visible where it happens.
#include <string>
#include <utility>

namespace engine {

class Secret {
public:
    Secret() = default;
    explicit Secret(std::string value) : value_(std::move(value)) {}

    bool Empty() const { return value_.empty(); }
    // For the one place that sends it (a request field); never for text meant for people.
    const std::string& Reveal() const { return value_; }

private:
    std::string value_;
};

}  // namespace engine
