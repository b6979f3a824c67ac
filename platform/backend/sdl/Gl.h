#pragma once

// OpenGL ES 3.0: through libepoxy on the desktop; the system's GLES 3 headers where there is no
// epoxy (the browser's WebGL 2 under Emscripten, the NDK's libGLESv3 on Android).
#if defined(__EMSCRIPTEN__) || defined(__ANDROID__)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
