#include "ProgressBar.h"

#include <unistd.h>

#include <cstdio>

namespace Kelvane {

ProgressBar::ProgressBar(std::string label) : label_(std::move(label)) {}

ProgressBar::~ProgressBar() {
    if (drawn_) {
        std::fputs("\r\033[K", stderr);
    }
}

bool ProgressBar::OnTerminal() {
    return isatty(STDERR_FILENO) != 0;
}

void ProgressBar::Show(int done, int total) {
    if (!OnTerminal() || total <= 0) {
        return;
    }
    constexpr int kWidth = 30;
    const int filled = done * kWidth / total;
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.append(static_cast<std::size_t>(kWidth - filled), '.');
    std::fprintf(stderr, "\r%s [%s] %d/%d", label_.c_str(), bar.c_str(), done, total);
    std::fflush(stderr);
    drawn_ = true;
}

}  // namespace Kelvane
