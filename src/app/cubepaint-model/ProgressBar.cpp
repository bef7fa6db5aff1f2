#include "ProgressBar.h"

#include <unistd.h>

#include <cstdio>

namespace Kelvane {

namespace {
constexpr int kWidth = 30;
}  // namespace

ProgressBar::ProgressBar(std::string label) : label_(std::move(label)) {}

ProgressBar::~ProgressBar() {
    if (drawn_) {
        std::fputs("\n", stderr);  // the last step keeps its line, as the earlier ones do
    }
}

bool ProgressBar::OnTerminal() {
    return isatty(STDERR_FILENO) != 0;
}

void ProgressBar::Show(int done, int total) {
    Show(label_, static_cast<std::size_t>(done), static_cast<std::size_t>(total));
}

void ProgressBar::Show(std::string_view step, std::size_t done, std::size_t total) {
    if (!OnTerminal() || total == 0) {
        return;
    }
    if (step != label_) {
        if (drawn_) {
            std::fputs("\n", stderr);  // the finished step keeps its line
        }
        label_ = step;
        lastFilled_ = -1;
    }
    const int filled = static_cast<int>(std::min(done, total) * kWidth / total);
    if (filled == lastFilled_ && done != total && done - lastDone_ < total / 100) {
        return;  // nothing a reader would see changed
    }
    lastFilled_ = filled;
    lastDone_ = done;
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.append(static_cast<std::size_t>(kWidth - filled), '.');
    std::fprintf(stderr, "\r\033[K%s [%s] %zu/%zu", label_.c_str(), bar.c_str(), done, total);
    std::fflush(stderr);
    drawn_ = true;
}

}  // namespace Kelvane
