#pragma once
// The OpenGL entry points: libepoxy's loader on desktops and phones; in the browser the
// OpenGL ES 3.0 headers, which emscripten maps onto WebGL 2.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
