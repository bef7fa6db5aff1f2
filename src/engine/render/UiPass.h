#pragma once
// Draws the interface's command list over whatever is on the target: one quad per command,
// in order, blended; rounded corners are cut in the fragment shader, clip rectangles become
// scissor boxes, and consecutive commands with the same texture and clip share a draw call.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/UiDrawList.h"
#include "engine/render/GpuResources.h"
#include "engine/render/RenderStats.h"
#include "engine/render/ShaderProgram.h"

namespace engine {

class UiPass {
public:
    UiPass() = default;
    ~UiPass();
    UiPass(const UiPass&) = delete;
    UiPass& operator=(const UiPass&) = delete;

    bool Init(bool es, std::string& error);
    // Draws on the bound framebuffer, whose size is `width` x `height` pixels.
    void Draw(const UiDrawList& list, int width, int height, GpuResources& gpu, RenderStats& stats);

private:
    struct Batch {
        std::size_t firstVertex;
        std::size_t vertexCount;
        unsigned texture;
        bool clipped;
        int clip[4];  // x, y, width, height
    };

    void AddQuad(const UiDrawCommand& command);

    ShaderProgram program_;
    int screenSizeLocation_ = -1;
    unsigned vertexArray_ = 0;
    unsigned vertexBuffer_ = 0;
    unsigned whiteTexture_ = 0;
    unsigned sampler_ = 0;
    std::size_t capacity_ = 0;
    std::uint64_t contextId_ = 0;
    std::vector<float> vertices_;
    std::vector<Batch> batches_;
};

}  // namespace engine
