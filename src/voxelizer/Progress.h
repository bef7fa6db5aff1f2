#pragma once
// How a conversion tells how far it has come and where its time went.
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Kelvane {

// A long step's name, the work done so far and the whole of it. Empty when nobody watches.
using Progress = std::function<void(std::string_view step, std::size_t done, std::size_t total)>;

// Named phases and their wall-clock seconds, in the order they ended.
class PhaseTimes {
public:
    // Ends the running phase under `name` and starts the next one.
    void Lap(std::string name) {
        const auto now = std::chrono::steady_clock::now();
        phases_.emplace_back(std::move(name), std::chrono::duration<double>(now - since_).count());
        since_ = now;
    }
    // Starts timing afresh without recording what passed since the last lap.
    void Restart() { since_ = std::chrono::steady_clock::now(); }
    void Add(std::string name, double seconds) { phases_.emplace_back(std::move(name), seconds); }
    const std::vector<std::pair<std::string, double>>& Phases() const { return phases_; }
    double Total() const {
        double sum = 0;
        for (const auto& p : phases_) {
            sum += p.second;
        }
        return sum;
    }

private:
    std::chrono::steady_clock::time_point since_ = std::chrono::steady_clock::now();
    std::vector<std::pair<std::string, double>> phases_;
};

}  // namespace Kelvane
