#pragma once
// A marker effect: a ring around its node's position, with a second ring that keeps growing
// out of it and fading, drawn while the node is active. It faces the main camera and is drawn
// just in front of it, moved along the line of sight (which keeps its place on the screen),
// so a marker on a point deep in a hollow is never hidden by what stands before it. Its size
// is a fraction of the view's height, so it reads the same at every zoom.
//
//   Play()            the pulse starts over
//   every LateUpdate  both rings are placed for the main camera; the wave's phase is the time
//                     since Play modulo `period`: it grows from the ring's size to
//                     `waveScale` times it while its alpha falls to 0; the ring itself
//                     breathes by `breathe` over the same period
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Material.h"
#include "engine/core/Node.h"

namespace engine {

class PulseRing final : public ComponentT<PulseRing> {
public:
    Color color{1.0f, 0.74f, 0.24f, 1.0f};
    float radius = 0.05f;    // outer radius, as a fraction of the view's height
    float thickness = 0.3f;  // of the ring, as a fraction of its radius
    float period = 0.9f;     // seconds per pulse
    float waveScale = 2.4f;  // the wave's size at the end of a pulse, times the ring's
    float breathe = 0.12f;   // the ring's size change over a pulse, as a fraction

    void Play();
    // Seconds since Play (wrapped to the pulse: 0..period).
    float Phase() const;

    // Makes the two ring nodes ("Ring", "Wave") unless the node already has them.
    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;
    void RemapReferences(const CloneMap& map) override;

private:
    void Place(Node& ring, float scale, float alpha) const;

    Handle<Node> ring_;
    Handle<Node> wave_;
    MaterialPtr material_;
    double started_ = 0.0;
};

}  // namespace engine
