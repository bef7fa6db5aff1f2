/*
 * Capture scales the bound framebuffer down on the GPU, starts an asynchronous read into the next
 * pixel buffer and queues that slot's index; Collect takes the front of the queue once its fence
 * has passed and copies the pixels out. Slots are filled in ring order and emptied oldest first,
 * so whenever fewer than kSlots are queued, the one at nextSlot_ is free. Prepare ties all GL
 * objects to one context and makes the buffers anew when the context changes. Capture puts the
 * framebuffer bindings and the scissor test back as it found them.
 */
#include "engine/media/FrameGrabber.h"

#include "engine/render/Gl.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/GlContext.h"

namespace engine {

namespace {

// Bounds the cache of scaled targets, which gains an entry for each new size met.
constexpr std::size_t kMaxTargets = 8;

GLsync AsSync(void* fence) {
    return static_cast<GLsync>(fence);
}

// The part of a source of size (w, h) with the aspect of (tw, th), centred.
void CropToAspect(int w, int h, int tw, int th, int rect[4]) {
    // For 1920 x 1080 into 320 x 480, 1.78 exceeds 0.67, so the width is cut to 720 and rect
    // becomes 600, 0, 1320, 1080: two corners, not a corner and a size.
    const double source = static_cast<double>(w) / h;
    const double wanted = static_cast<double>(tw) / th;
    int cw = w;
    int ch = h;
    if (source > wanted) {
        cw = std::max(1, static_cast<int>(h * wanted + 0.5));
    } else {
        ch = std::max(1, static_cast<int>(w / wanted + 0.5));
    }
    rect[0] = (w - cw) / 2;
    rect[1] = (h - ch) / 2;
    rect[2] = rect[0] + cw;
    rect[3] = rect[1] + ch;
}

}  // namespace

FrameGrabber::FrameGrabber(int width, int height) : width_(width), height_(height) {
    assert(width > 0 && height > 0);
}

FrameGrabber::~FrameGrabber() {
    // Object names mean something only in their own context; deleting them under another could hit
    // unrelated objects.
    if (contextId_ == 0 || contextId_ != GlContext::CurrentId()) {
        return;  // the context, and with it every object, is gone
    }
    Reset();
    for (Slot& slot : slots_) {
        glDeleteBuffers(1, &slot.buffer);
    }
    FreeTargets();
}

void FrameGrabber::FreeTargets() {
    for (Target& target : targets_) {
        glDeleteFramebuffers(1, &target.framebuffer);
        glDeleteTextures(1, &target.texture);
    }
    targets_.clear();
}

// Deletes just the fences; the buffers stay allocated for later captures. nextSlot_ need not go
// back to 0, since with an empty queue any slot can come next.
void FrameGrabber::Reset() {
    for (int index : inFlight_) {
        glDeleteSync(AsSync(slots_[index].fence));
        slots_[index].fence = nullptr;
    }
    inFlight_.clear();
}

bool FrameGrabber::Prepare() {
    const std::uint64_t context = GlContext::CurrentId();
    if (context == 0) {
        return false;
    }
    if (contextId_ == context) {
        return true;
    }
    // First use, or the old context went away with its objects.
    targets_.clear();
    inFlight_.clear();
    contextId_ = context;
    // Four bytes a pixel: 320 x 480 takes 614,400 bytes per slot. Collect reads back exactly this
    // many.
    const auto bytes = static_cast<GLsizeiptr>(width_) * height_ * 4;
    for (Slot& slot : slots_) {
        slot.fence = nullptr;
        glGenBuffers(1, &slot.buffer);
        glBindBuffer(GL_PIXEL_PACK_BUFFER, slot.buffer);
        glBufferData(GL_PIXEL_PACK_BUFFER, bytes, nullptr, GL_STREAM_READ);
    }
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    return true;
}

// The returned reference points into targets_ and holds only until the next call, which may grow
// or clear the vector. Making a target also leaves its framebuffer bound for drawing, so the
// caller has to bind what it needs afterwards.
FrameGrabber::Target& FrameGrabber::TargetOfSize(int width, int height) {
    for (Target& target : targets_) {
        if (target.width == width && target.height == height) {
            return target;
        }
    }
    if (targets_.size() >= kMaxTargets) {
        FreeTargets();  // the screen changed size often; start over
    }
    Target target{width, height, 0, 0};
    glGenTextures(1, &target.texture);
    glBindTexture(GL_TEXTURE_2D, target.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glGenFramebuffers(1, &target.framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target.framebuffer);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.texture, 0);
    targets_.push_back(target);
    return targets_.back();
}

bool FrameGrabber::Capture(int sourceWidth, int sourceHeight) {
    if (sourceWidth <= 0 || sourceHeight <= 0 || !Prepare()) {
        return false;
    }
    // Skipping the frame here keeps drawing from waiting on a slow copy, and keeps a buffer still
    // in use from being overwritten.
    if (inFlight_.size() == kSlots) {
        Log::Warning("FrameGrabber: every read-back buffer is busy; a frame is skipped");
        return false;
    }
    GLint readBinding = 0;
    GLint drawBinding = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readBinding);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawBinding);
    // Blits are clipped by the scissor box; a clipped interface batch may have left it on.
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    glDisable(GL_SCISSOR_TEST);

    int source[4];
    CropToAspect(sourceWidth, sourceHeight, width_, height_, source);
    // Names the framebuffer the next blit reads from: the caller's at first, then the latest
    // halving target.
    GLuint read = static_cast<GLuint>(readBinding);
    // Halving steps keep every pixel of the source in the average.
    while (source[2] - source[0] > 2 * width_ && source[3] - source[1] > 2 * height_) {
        // A 720 x 1080 crop for 320 x 480 is halved once to 360 x 540; that is no longer more than
        // twice the goal, so the last blit does the rest. As both sides exceed twice the goal, a
        // halved side never falls below it.
        const int w = (source[2] - source[0]) / 2;
        const int h = (source[3] - source[1]) / 2;
        const Target& half = TargetOfSize(w, h);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, read);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, half.framebuffer);
        glBlitFramebuffer(source[0], source[1], source[2], source[3], 0, 0, w, h, GL_COLOR_BUFFER_BIT,
                          GL_LINEAR);
        read = half.framebuffer;
        // The crop offsets apply only to the caller's framebuffer; from here on the whole halved
        // picture is the source.
        source[0] = 0;
        source[1] = 0;
        source[2] = w;
        source[3] = h;
    }
    const Target& final = TargetOfSize(width_, height_);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, read);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, final.framebuffer);
    glBlitFramebuffer(source[0], source[1], source[2], source[3], 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                      GL_LINEAR);

    Slot& slot = slots_[nextSlot_];
    glBindFramebuffer(GL_READ_FRAMEBUFFER, final.framebuffer);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, slot.buffer);
    // Rows are packed without padding, to match the buffer's size and the tight copy in Collect.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // With a pack buffer bound, the last argument is an offset into it, so nullptr means its
    // start, not a missing destination.
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    // The fence has to come after glReadPixels, or it could pass before the copy is done.
    slot.fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    inFlight_.push_back(nextSlot_);
    nextSlot_ = (nextSlot_ + 1) % kSlots;

    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readBinding));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawBinding));
    if (scissor == GL_TRUE) {
        glEnable(GL_SCISSOR_TEST);
    }
    return true;
}

bool FrameGrabber::Collect(Texture& into, bool wait) {
    // The copy below writes width x height x 4 bytes into the texture, so a smaller one would be
    // overrun.
    assert(into.Width() == width_ && into.Height() == height_ && into.Format() == TextureFormat::RGBA8);
    if (inFlight_.empty() || contextId_ != GlContext::CurrentId()) {
        return false;
    }
    Slot& slot = slots_[inFlight_.front()];
#ifdef __EMSCRIPTEN__
    // WebGL allows no waiting on a fence; the read below waits for the copy instead.
    const GLenum state = wait ? GL_ALREADY_SIGNALED : glClientWaitSync(AsSync(slot.fence), 0, 0);
#else
    // Flushing on a wait makes sure the fence is ever reached.
    const GLuint64 timeout = wait ? 1'000'000'000ULL : 0;
    const GLenum state = glClientWaitSync(AsSync(slot.fence), wait ? GL_SYNC_FLUSH_COMMANDS_BIT : 0, timeout);
#endif
    if (state != GL_ALREADY_SIGNALED && state != GL_CONDITION_SATISFIED) {
        // A plain poll that finds the fence not yet passed leaves the capture queued for a later
        // call. A failed wait, or one that outlasts the one-second timeout, removes it so that it
        // cannot block those behind it.
        if (state == GL_WAIT_FAILED || wait) {
            Log::Error("FrameGrabber: a read-back never finished; it is dropped");
            glDeleteSync(AsSync(slot.fence));
            slot.fence = nullptr;
            inFlight_.pop_front();
        }
        return false;
    }
    // The slot leaves the queue before its bytes are read; they stay intact because only a later
    // Capture writes to the buffer.
    glDeleteSync(AsSync(slot.fence));
    slot.fence = nullptr;
    inFlight_.pop_front();
    const std::size_t bytes = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4;
    glBindBuffer(GL_PIXEL_PACK_BUFFER, slot.buffer);
#ifdef __EMSCRIPTEN__
    // The buffer was made for exactly these bytes, so the copy cannot fail.
    glGetBufferSubData(GL_PIXEL_PACK_BUFFER, 0, static_cast<GLsizeiptr>(bytes), into.Pixels().data());
    into.MarkChanged();
    const bool ok = true;
#else
    const void* mapped =
        glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0, static_cast<GLsizeiptr>(bytes), GL_MAP_READ_BIT);
    const bool ok = mapped != nullptr;
    if (ok) {
        std::memcpy(into.Pixels().data(), mapped, bytes);
        glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
        into.MarkChanged();
    } else {
        Log::Error("FrameGrabber: a read-back buffer could not be mapped");
    }
#endif
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    return ok;
}

}  // namespace engine
