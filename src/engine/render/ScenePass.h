#pragma once
// Draws a scene's mesh renderers through one camera. Renderers that share a mesh and a
// material state are drawn as one instanced call: per-instance data is the model matrix and
// the colour (the property block's "_Color" or the material's tint), so colour changes cost
// no state change. Opaque batches go first, sorted by state; transparent renderers follow,
// far to near. Every buffer is kept between frames: a frame allocates nothing once the
// scene stopped growing.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/MeshRenderer.h"
#include "engine/render/GpuResources.h"
#include "engine/render/RenderStats.h"
#include "engine/render/ShaderProgram.h"

namespace engine {

class Camera;
class Scene;

class ScenePass {
public:
    ScenePass() = default;
    ~ScenePass();
    ScenePass(const ScenePass&) = delete;
    ScenePass& operator=(const ScenePass&) = delete;

    bool Init(bool es, GpuResources& gpu, std::string& error);
    void Draw(const Scene& scene, const Camera& camera, GpuResources& gpu, RenderStats& stats);

    // Shading of Lit materials: light from above, a little to the right and from the front.
    static Vec3 LightDirection();
    static constexpr float kAmbient = 0.6f;
    static constexpr float kDiffuse = 0.4f;

private:
    struct Item {
        std::uint64_t stateKey;  // texture, shading, blending, winding
        const GpuMesh* mesh;
        float depth;           // along the camera's forward axis, for transparent sorting
        std::uint32_t source;  // index into *renderers_
    };

    void ApplyLods(const Scene& scene, const Camera& camera);
    void BuildItems(const Camera& camera, GpuResources& gpu, RenderStats& stats);
    void SetFrustum(const Mat4& viewProjection);
    bool InFrustum(const GpuMesh& mesh, const Mat4& model) const;
    void Submit(RenderStats& stats);
    void SetState(std::uint64_t key, unsigned texture);

    ShaderProgram program_;
    int viewProjectionLocation_ = -1;
    int texturedLocation_ = -1;
    int litLocation_ = -1;
    int lightLocation_ = -1;
    unsigned instanceBuffer_ = 0;
    unsigned sampler_ = 0;
    std::size_t instanceCapacity_ = 0;
    std::uint64_t contextId_ = 0;

    std::array<Vec4, 6> frustum_{};                          // planes: inside where dot(xyz, p) + w >= 0
    const std::vector<MeshRenderer*>* renderers_ = nullptr;  // the scene's, while drawing it
    std::vector<const MeshRenderer*> hidden_;                // sorted
    std::vector<Item> items_;
    std::vector<float> instances_;
};

}  // namespace engine
