#pragma once

#include "platform/backend/sdl/Gl.h"

#include <map>
#include <string>

#include "platform/render/Renderer.h"
#include "platform/ui/UIMesh.h"

class Texture;

// Draws the UI mesh (platform/ui) over the frame: one draw call per batch (texture and clip
// rectangle), alpha-blended, no depth. Textures are uploaded on first use and kept by identity.
class GlesUIPass {
public:
    bool Init();
    ~GlesUIPass();
    void Draw(int width, int height, RenderStats& stats);
    // The context is gone: nothing is deleted at destruction.
    void Abandon() { _abandoned = true; }
    // One draw that reaches no pixel, with a texture made as the atlas is: the driver compiles
    // the program for its state before the first frame.
    void Warm();

private:
    GLuint TextureFor(const Texture* texture);

    struct Uploaded {
        GLuint Id = 0;
        std::string Name;
        int Width = 0;
        int Height = 0;
    };

    bool _abandoned = false;
    GLuint _program = 0;
    GLuint _vao = 0;
    GLuint _vertices = 0;
    GLuint _indices = 0;
    UIMesh _mesh;
    std::map<const Texture*, Uploaded> _textures;
};
