/*
 * Draws a pulsing marker from two child nodes that share one flat ring mesh and one material.
 * Awake finds or builds the children, Play stores the start time, and each LateUpdate turns the
 * phase since then into a scale and an alpha for each ring. Place then puts the ring in front of
 * the main camera and hands it its colour.
 */
#include "engine/render/PulseRing.h"

#include <cmath>
#include <numbers>

#include "engine/core/MeshRenderer.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"

namespace engine {

namespace {

constexpr int kSegments = 48;
// How far in front of the camera's near plane the rings are drawn.
constexpr float kInFront = 0.02f;

// A flat ring in the xy plane, outer radius 1, facing -z (towards a camera looking along +z).
MeshPtr RingMesh(float inner) {
    // Vertices come in pairs, outer at 2i and inner at 2i + 1. The loop runs one step past the
    // last segment, so the first pair is repeated at the end (49 pairs) and the indices need no
    // wrap-around.
    auto mesh = std::make_shared<Mesh>();
    for (int i = 0; i <= kSegments; ++i) {
        const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / kSegments;
        const Vec3 d{std::cos(a), std::sin(a), 0.0f};
        mesh->positions.push_back(d);
        mesh->positions.push_back(d * inner);
        mesh->normals.insert(mesh->normals.end(), 2, Vec3{0.0f, 0.0f, -1.0f});
    }
    for (std::uint32_t i = 0; i < kSegments; ++i) {
        const std::uint32_t out0 = 2 * i;
        const std::uint32_t in0 = out0 + 1;
        const std::uint32_t out1 = out0 + 2;
        const std::uint32_t in1 = out0 + 3;
        // Segment 0 gives triangles 0,1,2 and 1,3,2, wound so that their cross product points to
        // -z like the normals.
        mesh->indices.insert(mesh->indices.end(), {out0, in0, out1, in0, in1, out1});
    }
    mesh->MarkChanged();
    return mesh;
}

Node* AddRing(Node& parent, const char* name, const MeshPtr& mesh, const MaterialPtr& material) {
    Node* node = parent.CreateChild(name);
    node->AddComponent<MeshFilter>(mesh);
    node->AddComponent<MeshRenderer>(material);
    return node;
}

}  // namespace

// `thickness` is read only here, so changing it later does not reshape existing rings; `color` is
// read again on every placement.
void PulseRing::Awake() {
    ring_ = GetNode()->Find("Ring");
    wave_ = GetNode()->Find("Wave");
    if (ring_ && wave_) {
        return;
    }
    material_ = Material::Create("pulse", color);
    material_->shading = Shading::Unlit;
    material_->transparent = true;
    const MeshPtr mesh = RingMesh(1.0f - thickness);
    ring_ = AddRing(node(), "Ring", mesh, material_);
    wave_ = AddRing(node(), "Wave", mesh, material_);
}

void PulseRing::OnEnable() {
    Play();
}

void PulseRing::Play() {
    started_ = Time::Now();
}

float PulseRing::Phase() const {
    const double elapsed = Time::Now() - started_;
    // The remainder is taken in double, before narrowing, so a long run does not coarsen the
    // phase: 2.0 seconds with a period of 0.9 gives 0.2. A period of 0 or less holds the phase at
    // 0.
    return period > 0.0f ? static_cast<float>(std::fmod(elapsed, static_cast<double>(period))) : 0.0f;
}

void PulseRing::RemapReferences(const CloneMap& map) {
    ring_ = map.Map(ring_);
    wave_ = map.Map(wave_);
}

void PulseRing::LateUpdate() {
    const float t = period > 0.0f ? Phase() / period : 0.0f;
    if (Node* ring = ring_.Get()) {
        Place(*ring, 1.0f + breathe * std::sin(2.0f * std::numbers::pi_v<float> * t), 1.0f);
    }
    if (Node* wave = wave_.Get()) {
        // Halfway through a pulse, with the default waveScale of 2.4, the wave has scale 1.7 and
        // alpha 0.4.
        Place(*wave, 1.0f + (waveScale - 1.0f) * t, 0.8f * (1.0f - t));
    }
}

void PulseRing::Place(Node& ring, float scale, float alpha) const {
    const Camera* camera = Camera::Main();
    auto* renderer = ring.GetComponent<MeshRenderer>();
    if (camera == nullptr || renderer == nullptr) {
        return;
    }
    const Node& eye = camera->node();
    const Vec3 point = GetNode()->Position();
    const Vec3 forward = eye.Forward();
    const float depth = glm::dot(point - eye.Position(), forward);
    const float close = camera->nearClipPlane + kInFront;
    float viewHeight = 2.0f * camera->orthographicSize;
    Vec3 placed = point - forward * (depth - close);
    // A perspective view needs the point scaled towards the eye: with `close` 0.12 and depth 6, t
    // is 0.02. A point no deeper than `close`, or behind the eye, stays put, which also avoids
    // dividing by a zero depth.
    if (!camera->orthographic) {
        // Along the line to the eye, where the view is as tall as it is at that distance.
        const float t = depth > close ? close / depth : 1.0f;
        placed = eye.Position() + (point - eye.Position()) * t;
        viewHeight = 2.0f * close * std::tan(glm::radians(camera->fieldOfView) * 0.5f);
    }
    ring.SetPosition(placed);
    ring.SetRotation(eye.Rotation());
    ring.SetLocalScale(Vec3(radius * viewHeight * scale));
    // Both rings share the material, so each one's fade has to go through its own property block.
    MaterialPropertyBlock block;
    block.SetColor(kColorProperty, Color{color.r, color.g, color.b, color.a * alpha});
    renderer->SetPropertyBlock(block);
}

}  // namespace engine
