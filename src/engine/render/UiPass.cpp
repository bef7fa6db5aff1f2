/*
 * Turns a UiDrawList into textured triangles, using one shader program and one streamed vertex
 * buffer. Init must succeed before Draw, because it creates the GL objects that Draw binds. Draw
 * works in two stages: it fills vertices_ through AddQuad and groups the quads into batches_ on
 * the CPU, then uploads all vertices at once and issues one draw call per batch. Both vectors are
 * cleared at the start of a Draw, so nothing carries over except their storage.
 */
#include "engine/render/UiPass.h"

#include "engine/render/Gl.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/render/GlContext.h"

namespace engine {

namespace {

// Positions arrive in pixels and are mapped to clip space from -1 to 1: at a width of 800, x = 200
// becomes 200 / 800 * 2 - 1 = -0.5.
constexpr const char* kVertexShader = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec3 aShape;
uniform vec2 uScreenSize;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
out vec3 vShape;
void main() {
    gl_Position = vec4(aPosition / uScreenSize * 2.0 - 1.0, 0.0, 1.0);
    vUv = aUv;
    vColor = aColor;
    vLocal = aLocal;
    vShape = aShape;
}
)";

// vLocal: pixel offset from the rectangle's centre; vShape: half width, half height, radius.
constexpr const char* kFragmentShader = R"(
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
in vec3 vShape;
out vec4 outColor;
void main() {
    vec4 color = vColor * texture(uTexture, vUv);
    float radius = vShape.z;
    if (radius > 0.0) {
        vec2 q = abs(vLocal) - (vShape.xy - vec2(radius));
        float outside = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
        color.a *= clamp(0.5 - outside, 0.0, 1.0);
    }
    outColor = color;
}
)";

// Position 2, uv 2, colour 4, local offset 2 and shape 3 make 13; the layout table in Init and the
// insert in AddQuad must keep this order and total.
constexpr std::size_t kFloatsPerVertex = 13;

const void* Offset(std::size_t floats) {
    return reinterpret_cast<const void*>(floats * sizeof(float));
}

// A clip rectangle counts only with positive width and height; otherwise the quad is drawn without
// a scissor box.
bool ClipActive(const UiDrawCommand& c) {
    return c.clipMax.x > c.clipMin.x && c.clipMax.y > c.clipMin.y;
}

}  // namespace

UiPass::~UiPass() {
    // GL names belong to a context, so in another one the same numbers could delete unrelated
    // objects. A zero vertexArray_ means Init never got past building the program.
    if (vertexArray_ != 0 && contextId_ == GlContext::CurrentId()) {
        glDeleteVertexArrays(1, &vertexArray_);
        glDeleteBuffers(1, &vertexBuffer_);
        glDeleteTextures(1, &whiteTexture_);
        glDeleteSamplers(1, &sampler_);
    }
}

bool UiPass::Init(bool es, std::string& error) {
    if (!program_.Build(kVertexShader, kFragmentShader, es, error)) {
        return false;
    }
    screenSizeLocation_ = program_.Uniform("uScreenSize");
    glUseProgram(program_.Id());
    glUniform1i(program_.Uniform("uTexture"), 0);

    contextId_ = GlContext::CurrentId();
    glGenVertexArrays(1, &vertexArray_);
    glGenBuffers(1, &vertexBuffer_);
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    const auto stride = static_cast<GLsizei>(kFloatsPerVertex * sizeof(float));
    const std::array<std::pair<int, std::size_t>, 5> layout{{{2, 0}, {2, 2}, {4, 4}, {2, 8}, {3, 10}}};
    for (unsigned location = 0; location < layout.size(); ++location) {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, layout[location].first, GL_FLOAT, GL_FALSE, stride,
                              Offset(layout[location].second));
    }
    glBindVertexArray(0);

    // The shader multiplies colour by texel, so commands without a texture sample this white pixel
    // and keep their plain colour.
    const std::array<std::uint8_t, 4> white{255, 255, 255, 255};
    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white.data());
    glGenerateMipmap(GL_TEXTURE_2D);

    glGenSamplers(1, &sampler_);
    glSamplerParameteri(sampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(sampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return true;
}

void UiPass::AddQuad(const UiDrawCommand& c) {
    const Vec2 half = (c.max - c.min) * 0.5f;
    // The radius may not exceed the shorter half side, or the shader's inner box would have a
    // negative size: a 40 x 20 quad asking for 30 gets 10, a pill shape. Draw has already dropped
    // empty quads, so the upper bound of the clamp is not below zero.
    const float radius = std::clamp(c.cornerRadius, 0.0f, std::min(half.x, half.y));
    const std::array<Vec2, 4> corners{c.min, Vec2{c.max.x, c.min.y}, c.max, Vec2{c.min.x, c.max.y}};
    const std::array<Vec2, 4> uvs{c.uvMin, Vec2{c.uvMax.x, c.uvMin.y}, c.uvMax, Vec2{c.uvMin.x, c.uvMax.y}};
    for (int corner : {0, 1, 2, 0, 2, 3}) {
        const auto i = static_cast<std::size_t>(corner);
        const Vec2 local = corners[i] - (c.min + half);
        vertices_.insert(vertices_.end(),
                         {corners[i].x, corners[i].y, uvs[i].x, uvs[i].y, c.color.r, c.color.g, c.color.b,
                          c.color.a, local.x, local.y, half.x, half.y, radius});
    }
}

void UiPass::Draw(const UiDrawList& list, int width, int height, GpuResources& gpu, RenderStats& stats) {
    vertices_.clear();
    batches_.clear();
    for (const UiDrawCommand& command : list.Commands()) {
        if (command.max.x <= command.min.x || command.max.y <= command.min.y) {
            continue;
        }
        const unsigned texture = command.texture ? gpu.Texture(command.texture) : whiteTexture_;
        Batch batch{vertices_.size() / kFloatsPerVertex, 6, texture, ClipActive(command), {0, 0, 0, 0}};
        if (batch.clipped) {
            // Rounds outwards so partly covered pixels stay visible: a clip from 10.3 to 20.2
            // gives x = 10 and width 21 - 10 = 11.
            const int x = static_cast<int>(std::floor(command.clipMin.x));
            const int y = static_cast<int>(std::floor(command.clipMin.y));
            batch.clip[0] = x;
            batch.clip[1] = y;
            batch.clip[2] = static_cast<int>(std::ceil(command.clipMax.x)) - x;
            batch.clip[3] = static_cast<int>(std::ceil(command.clipMax.y)) - y;
        }
        AddQuad(command);
        ++stats.uiCommands;
        if (!batches_.empty()) {
            Batch& last = batches_.back();
            // Only the last batch may grow: joining an earlier one would break the paint order,
            // and its vertices would no longer be contiguous. Unclipped batches hold a zero clip,
            // so they compare equal.
            if (last.texture == batch.texture && last.clipped == batch.clipped &&
                std::equal(std::begin(last.clip), std::end(last.clip), std::begin(batch.clip))) {
                last.vertexCount += 6;
                continue;
            }
        }
        batches_.push_back(batch);
    }
    if (batches_.empty()) {
        return;
    }
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    const std::size_t bytes = vertices_.size() * sizeof(float);
    if (bytes > capacity_) {
        // Growing to at least double keeps reallocations rare: from 1000 bytes, a need of 1200
        // gives 2000, and a need of 5000 gives 5000.
        capacity_ = std::max(bytes, capacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices_.data());

    glUseProgram(program_.Id());
    glUniform2f(screenSizeLocation_, static_cast<float>(width), static_cast<float>(height));
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // Alpha uses a source factor of one so that the target's coverage adds up properly: 0.5 over
    // an opaque pixel gives 0.5 + 1 * 0.5 = 1, where GL_SRC_ALPHA would leave 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    glBindSampler(0, sampler_);
    for (const Batch& batch : batches_) {
        if (batch.clipped) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(batch.clip[0], batch.clip[1], std::max(batch.clip[2], 0), std::max(batch.clip[3], 0));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glBindTexture(GL_TEXTURE_2D, batch.texture);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(batch.firstVertex),
                     static_cast<GLsizei>(batch.vertexCount));
        ++stats.drawCalls;
        stats.triangles += static_cast<std::int64_t>(batch.vertexCount / 3);
    }
    // A scissor box or a closed depth mask left behind would also restrict later glClear calls,
    // and a bound sampler would override the parameters of textures on unit 0. Depth test and
    // culling stay disabled.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindSampler(0, 0);
    glBindVertexArray(0);
}

}  // namespace engine
