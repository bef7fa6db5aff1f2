/*
 * Turns a scene's enabled renderers into sorted, instanced draw calls for one camera. Draw first
 * works out which renderers the detail levels hide and the view's clip planes, then BuildItems
 * filters the renderers into items with a packed state key, and Submit sorts those, uploads the
 * instance data and draws. The steps pass their results through member vectors that are refilled
 * on each Draw, so their order matters. Init must have succeeded before the first Draw.
 */
#include "engine/render/ScenePass.h"

#include "engine/render/Gl.h"

#include <algorithm>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/GlContext.h"
#include "engine/render/LODGroup.h"

namespace engine {

namespace {

// A mat4 attribute takes four locations, so aModel covers 3 to 6 and the colour starts at 7. The
// normal leaves here with the model's scale still in it; the fragment shader divides by its
// length.
constexpr const char* kVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 aModel;
layout(location = 7) in vec4 aColor;
uniform mat4 uViewProjection;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
    gl_Position = uViewProjection * (aModel * vec4(aPosition, 1.0));
    vNormal = mat3(aModel) * aNormal;
    vUv = aUv;
    vColor = aColor;
}
)";

// A zero-length normal skips the lighting, which avoids a division by zero and leaves the colour
// at full brightness. Otherwise the factor runs from 0.6 for a surface facing away to 0.6 + 0.4 =
// 1.0 for one facing the light.
constexpr const char* kFragmentShader = R"(
uniform sampler2D uTexture;
uniform int uTextured;
uniform int uLit;
uniform vec3 uLightDirection;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
out vec4 outColor;
void main() {
    vec4 color = vColor;
    if (uTextured != 0) {
        color *= texture(uTexture, vUv);
    }
    float len = length(vNormal);
    if (uLit != 0 && len > 0.0) {
        float light = max(dot(vNormal / len, uLightDirection), 0.0);
        color.rgb *= AMBIENT + DIFFUSE * light;
    }
    outColor = color;
}
)";

constexpr std::uint64_t kMirrored = 1;
constexpr std::uint64_t kLit = 2;
constexpr std::uint64_t kTextured = 4;
// The texture name sits above the flag bits, so sorting by key groups items by texture first.
// Texture 5 on a lit, unmirrored, opaque item gives 5 * 256 + 4 + 2 = 1286. Bit 63 marks
// transparent items.
constexpr int kTextureShift = 8;

std::string FragmentSource() {
    // The defines carry the header's constants into the shader. std::to_string writes 0.6f as
    // 0.600000, which GLSL reads as a float.
    return "#define AMBIENT " + std::to_string(ScenePass::kAmbient) + "\n#define DIFFUSE " +
           std::to_string(ScenePass::kDiffuse) + "\n" + kFragmentShader;
}

}  // namespace

// Points from the surface towards the light. It has to be of unit length because the shader uses
// the dot product directly as the light amount.
Vec3 ScenePass::LightDirection() {
    return glm::normalize(Vec3(0.3f, 1.0f, -0.5f));
}

ScenePass::~ScenePass() {
    // GL names mean something only in the context that made them, so with another context current
    // the objects are left alone.
    if (instanceBuffer_ != 0 && contextId_ == GlContext::CurrentId()) {
        glDeleteBuffers(1, &instanceBuffer_);
        glDeleteSamplers(1, &sampler_);
    }
}

bool ScenePass::Init(bool es, GpuResources& gpu, std::string& error) {
    if (!program_.Build(kVertexShader, FragmentSource(), es, error)) {
        return false;
    }
    viewProjectionLocation_ = program_.Uniform("uViewProjection");
    texturedLocation_ = program_.Uniform("uTextured");
    litLocation_ = program_.Uniform("uLit");
    lightLocation_ = program_.Uniform("uLightDirection");
    glUseProgram(program_.Id());
    // A uniform's value stays with its program, so the texture unit is set once here; Draw puts
    // the sampler on the same unit 0.
    glUniform1i(program_.Uniform("uTexture"), 0);
    contextId_ = GlContext::CurrentId();
    glGenBuffers(1, &instanceBuffer_);
    gpu.SetInstanceBuffer(instanceBuffer_);
    glGenSamplers(1, &sampler_);
    // While bound, the sampler overrides the texture's own filter and wrap settings. This filter
    // reads mipmaps, so a texture drawn here needs its mip levels.
    glSamplerParameteri(sampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glSamplerParameteri(sampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return true;
}

// Collects the renderers that belong only to inactive levels. With levels {A, B} and {B, C} and
// level 0 active, only C is hidden. A negative active level hides every renderer in the group.
void ScenePass::ApplyLods(const Scene& scene, const Camera& camera) {
    hidden_.clear();
    for (const LODGroup* group : LODGroup::AllEnabled()) {
        if (group->GetScene() != &scene) {
            continue;
        }
        const int active = group->ActiveLOD(camera);
        const auto& lods = group->GetLODs();
        for (int i = 0; i < static_cast<int>(lods.size()); ++i) {
            if (i == active) {
                continue;
            }
            for (const auto& handle : lods[static_cast<std::size_t>(i)].renderers) {
                // A renderer listed in the active level shows even when another level lists it too.
                const bool shown =
                    active >= 0 &&
                    std::find(lods[static_cast<std::size_t>(active)].renderers.begin(),
                              lods[static_cast<std::size_t>(active)].renderers.end(),
                              handle) != lods[static_cast<std::size_t>(active)].renderers.end();
                if (!shown && handle.Get() != nullptr) {
                    hidden_.push_back(handle.Get());
                }
            }
        }
    }
    // BuildItems looks renderers up with a binary search, which needs this order; duplicates do no
    // harm.
    std::sort(hidden_.begin(), hidden_.end());
}

void ScenePass::SetFrustum(const Mat4& m) {
    // Planes of the clip volume -w <= x, y, z <= w, read off the matrix's rows.
    const Vec4 rowX{m[0][0], m[1][0], m[2][0], m[3][0]};
    const Vec4 rowY{m[0][1], m[1][1], m[2][1], m[3][1]};
    const Vec4 rowZ{m[0][2], m[1][2], m[2][2], m[3][2]};
    const Vec4 rowW{m[0][3], m[1][3], m[2][3], m[3][3]};
    // A point is inside when each sum is not negative: -w <= x becomes w + x >= 0, which is rowW +
    // rowX applied to the point.
    frustum_ = {rowW + rowX, rowW - rowX, rowW + rowY, rowW - rowY, rowW + rowZ, rowW - rowZ};
    for (Vec4& plane : frustum_) {
        const float length = glm::length(Vec3(plane));
        // Unit normals make the plane value a world distance that can be compared with a radius. A
        // plane without a direction becomes (0, 0, 0, 1), which rejects nothing.
        plane = length > 0.0f ? plane / length : Vec4(0.0f, 0.0f, 0.0f, 1.0f);
    }
}

// Tests a bounding sphere whose radius grows with the longest model axis: scales 1, 3 and 2 turn
// radius 0.5 into 1.5. A sphere near a corner of the view may pass although it is outside.
bool ScenePass::InFrustum(const GpuMesh& mesh, const Mat4& model) const {
    const Vec3 centre = Vec3(model * Vec4(mesh.boundsCenter, 1.0f));
    const float scale =
        std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
    const float radius = mesh.boundsRadius * scale;
    for (const Vec4& plane : frustum_) {
        if (glm::dot(Vec3(plane), centre) + plane.w < -radius) {
            return false;
        }
    }
    return true;
}

void ScenePass::BuildItems(const Camera& camera, GpuResources& gpu, RenderStats& stats) {
    items_.clear();
    instances_.clear();
    const Vec3 eye = camera.node().Position();
    const Vec3 forward = camera.node().Forward();
    const std::vector<MeshRenderer*>& renderers = *renderers_;
    for (std::uint32_t i = 0; i < renderers.size(); ++i) {
        const MeshRenderer* renderer = renderers[i];
        const Material* material = renderer->sharedMaterial.get();
        if (material == nullptr ||
            (!hidden_.empty() && std::binary_search(hidden_.begin(), hidden_.end(), renderer))) {
            continue;
        }
        const auto* filter = renderer->node().GetComponent<MeshFilter>();
        // The mesh is fetched before the frustum test because the bounds are stored with it.
        const GpuMesh* mesh = filter != nullptr ? gpu.Mesh(filter->mesh) : nullptr;
        if (mesh == nullptr) {
            continue;
        }
        const Mat4& model = renderer->node().LocalToWorld();
        if (!InFrustum(*mesh, model)) {
            ++stats.culled;
            continue;
        }
        std::uint64_t key = 0;
        if (material->texture) {
            key |= kTextured | (static_cast<std::uint64_t>(gpu.Texture(material->texture)) << kTextureShift);
        }
        key |= material->shading == Shading::Lit ? kLit : 0;
        // A negative determinant means an odd number of mirrored axes, which flips the triangle
        // winding.
        key |= glm::determinant(glm::mat3(model)) < 0.0f ? kMirrored : 0;
        const float depth = material->transparent ? glm::dot(Vec3(model[3]) - eye, forward) : 0.0f;
        items_.push_back({key | (material->transparent ? (1ull << 63) : 0ull), mesh, depth, i});
    }
}

void ScenePass::SetState(std::uint64_t key, unsigned texture) {
    glUniform1i(texturedLocation_, (key & kTextured) != 0 ? 1 : 0);
    glUniform1i(litLocation_, (key & kLit) != 0 ? 1 : 0);
    // Front faces wind clockwise on screen in this left-handed world; a mirroring transform
    // reverses that.
    glFrontFace((key & kMirrored) != 0 ? GL_CCW : GL_CW);
    if ((key >> 63) != 0) {
        glEnable(GL_BLEND);
        // Alpha has its own factors so that coverage adds up: alpha 0.5 over an opaque 1.0 gives
        // 0.5 + 0.5 = 1.0, where the colour factors would give 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Transparent surfaces are still tested against the depth buffer but do not write to it,
        // so they cannot hide one another there.
        glDepthMask(GL_FALSE);
    } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
    if (texture != 0) {
        glBindTexture(GL_TEXTURE_2D, texture);
    }
}

void ScenePass::Submit(RenderStats& stats) {
    // Opaque first, batched by state then mesh; transparent last, far to near.
    const auto transparentBegin = std::partition(items_.begin(), items_.end(),
                                                 [](const Item& item) { return (item.stateKey >> 63) == 0; });
    // Equal key and mesh must end up adjacent, since the draw loop merges only neighbouring items.
    std::sort(items_.begin(), transparentBegin, [](const Item& a, const Item& b) {
        return a.stateKey != b.stateKey ? a.stateKey < b.stateKey : a.mesh < b.mesh;
    });
    // The source index settles equal depths, which keeps their drawing order the same from frame
    // to frame.
    std::sort(transparentBegin, items_.end(), [](const Item& a, const Item& b) {
        return a.depth != b.depth ? a.depth > b.depth : a.source < b.source;
    });

    instances_.resize(items_.size() * GpuResources::kInstanceFloats);
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const MeshRenderer& renderer = *(*renderers_)[items_[i].source];
        float* out = &instances_[i * GpuResources::kInstanceFloats];
        const float* model = glm::value_ptr(renderer.node().LocalToWorld());
        std::copy(model, model + 16, out);
        const Color color = renderer.EffectiveColor();
        out[16] = color.r;
        out[17] = color.g;
        out[18] = color.b;
        out[19] = color.a;
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const std::size_t bytes = instances_.size() * sizeof(float);
    if (bytes > instanceCapacity_) {
        // Doubling keeps reallocations rare: from 1000 bytes, a need of 1200 gives 2000, while a
        // need of 3000 gives 3000.
        instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    }
    if (bytes > 0) {
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances_.data());
    }

    // No item has this key, as bits 3 to 7 are never set in one, so the first batch always sets
    // its state.
    std::uint64_t currentKey = ~0ull;
    const GpuMesh* currentMesh = nullptr;
    for (std::size_t begin = 0; begin < items_.size();) {
        const Item& first = items_[begin];
        const bool transparent = (first.stateKey >> 63) != 0;
        std::size_t end = begin + 1;
        // Transparent items go out one by one to keep the far-to-near order. Three opaque items
        // alike followed by a different one make two calls, of 3 and 1 instances.
        while (!transparent && end < items_.size() && items_[end].stateKey == first.stateKey &&
               items_[end].mesh == first.mesh) {
            ++end;
        }
        if (first.stateKey != currentKey) {
            SetState(first.stateKey,
                     static_cast<unsigned>((first.stateKey & ~(1ull << 63)) >> kTextureShift));
            currentKey = first.stateKey;
        }
        if (first.mesh != currentMesh) {
            glBindVertexArray(first.mesh->vertexArray);
            currentMesh = first.mesh;
        }
        // Attribute pointers are stored in the bound vertex array, so this follows the bind above.
        // The byte offset makes the batch's first item instance 0 of the call.
        GpuResources::BindInstanceAttributes(begin * GpuResources::kInstanceFloats * sizeof(float));
        const auto count = static_cast<GLsizei>(end - begin);
        glDrawElementsInstanced(GL_TRIANGLES, first.mesh->indexCount, GL_UNSIGNED_INT, nullptr, count);
        ++stats.drawCalls;
        stats.triangles += static_cast<std::int64_t>(first.mesh->indexCount / 3) * count;
        stats.renderers += static_cast<int>(count);
        begin = end;
    }
    glBindVertexArray(0);
}

void ScenePass::Draw(const Scene& scene, const Camera& camera, GpuResources& gpu, RenderStats& stats) {
    renderers_ = &scene.EnabledRenderers();
    ApplyLods(scene, camera);
    const Mat4 viewProjection = camera.ViewProjectionMatrix();
    SetFrustum(viewProjection);
    glUseProgram(program_.Id());
    glUniformMatrix4fv(viewProjectionLocation_, 1, GL_FALSE, glm::value_ptr(viewProjection));
    const Vec3 light = LightDirection();
    glUniform3f(lightLocation_, light.x, light.y, light.z);
    glActiveTexture(GL_TEXTURE0);
    glBindSampler(0, sampler_);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    BuildItems(camera, gpu, stats);
    Submit(stats);
    // The last batch may have been transparent, and depth writes left off would also block a later
    // depth clear.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // With the sampler unbound, textures on unit 0 use their own filter and wrap settings again.
    glBindSampler(0, 0);
}

}  // namespace engine
