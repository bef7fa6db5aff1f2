/*
 * Provides the one draw list that callers of Current share.
 */
#include "engine/core/UiDrawList.h"

namespace engine {

UiDrawList& UiDrawList::Current() {
    static UiDrawList list;
    return list;
}

}  // namespace engine
