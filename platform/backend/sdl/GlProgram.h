#pragma once

#include "platform/backend/sdl/Gl.h"

#include <string>

// Compiles and links a vertex and fragment shader. 0 with a log line naming what failed.
GLuint BuildProgram(const char* name, const char* vertexSource, const char* fragmentSource);
