#pragma once
// Clipping of a subtree to a node's rect. Components that clip their children (a mask, a
// scroll list's viewport) carry the ChildClipper mark; drawing and pointer hits below such a
// node are limited to its rect, intersected with any clip above it.
#include "engine/core/Component.h"

namespace engine {

class ChildClipper {
public:
    virtual ~ChildClipper() = default;
};

class RectMask final : public ComponentT<RectMask>, public ChildClipper {};

}  // namespace engine
