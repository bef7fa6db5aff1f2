#pragma once
// A one-line progress bar on standard error, drawn only when standard error is a terminal.
// One bar follows a whole conversion: a new step's name ends the line of the step before.
#include <string>
#include <string_view>

namespace Kelvane {

class ProgressBar {
public:
    explicit ProgressBar(std::string label = "");
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void Show(int done, int total);
    // Shows `step`; a step other than the last one shown starts a new line.
    void Show(std::string_view step, std::size_t done, std::size_t total);
    static bool OnTerminal();

private:
    std::string label_;
    bool drawn_ = false;
    int lastFilled_ = -1;
    std::size_t lastDone_ = 0;
};

}  // namespace Kelvane
