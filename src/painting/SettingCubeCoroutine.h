#pragma once
// One pending set-up batch of a model: children [fromCubeIndex, toCubeIndex) of one root child.
#include "engine/core/Node.h"

namespace Kelvane {

struct SettingCubeCoroutine {
    engine::Handle<engine::Node> child;  // a colour group or the ground quad
    int fromCubeIndex = 0;
    int toCubeIndex = 0;      // one past the last
    bool isLastCall = false;  // toCubeIndex reaches the child count

    SettingCubeCoroutine(engine::Node* node, int from, int to, bool last)
        : child(node), fromCubeIndex(from), toCubeIndex(to), isLastCall(last) {}
};

}  // namespace Kelvane
