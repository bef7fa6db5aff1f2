#pragma once
// A one-line progress bar on standard error, drawn only when standard error is a terminal.
#include <string>

namespace Kelvane {

class ProgressBar {
public:
    explicit ProgressBar(std::string label);
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void Show(int done, int total);
    static bool OnTerminal();

private:
    std::string label_;
    bool drawn_ = false;
};

}  // namespace Kelvane
