#pragma once
// The OpenGL entry points: libepoxy's loader on desktops and phones; in the browser the
// OpenGL ES 3.0 headers, which emscripten maps onto WebGL 2.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
// WebGL 2 reads buffers back by copying (getBufferSubData) instead of mapping them;
// emscripten has the call without declaring it in the ES headers.
extern "C" void glGetBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, void* data);
#else
#include <epoxy/gl.h>
#endif
