/*
 * Draws a scene with OpenGL ES 3.0. RenderFrame builds a queue of batches, billboards and texts,
 * and Draw clears the target and draws meshes, then sky, then billboards and text; the UI pass
 * comes last. Meshes and textures are uploaded when first drawn and kept in two caches, which
 * ReleaseCaches trims. The stages share GL state such as blending, culling and depth writes, so
 * they depend on what the one before leaves set. The GL context must be current for the drawing
 * calls, and for destruction unless the GPU objects were abandoned.
 */
#include "platform/backend/sdl/GlesRenderer.h"

#include "platform/backend/sdl/Gl.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/backend/sdl/GlProgram.h"
#include "platform/backend/sdl/GlVertexLayout.h"
#include "platform/backend/sdl/GlesUIPass.h"
#include "platform/backend/sdl/TextAtlas.h"
#include "platform/core/Log.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderQueue.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Texture.h"
#include "platform/scene/ResourceCatalogue.h"
#include "platform/ui/UIAtlas.h"

namespace {

// Locations 0 and 1 come from SetMeshVertexLayout, 2 to 6 from SetInstanceLayout, so the numbers
// must change together. The texture coordinate is the model-space x and y plus 0.5: a mesh
// spanning -0.5 to 0.5 gets the whole texture once, and z plays no part.
const char* kLitVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec4 aTint;
uniform mat4 uViewProjection;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uCamera;
out vec3 vToEye;
out float vFacing;
out vec4 vColor;
out vec2 vUv;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vToEye = uCamera - world.xyz;
    // The model's own axes: exact for rotations and for boxes under any scale, close enough for
    // the rounded shapes; an inverse per vertex would cost more than the whole shading.
    vec3 n = normalize(mat3(model) * aNormal);
    // How squarely the face meets the eye, unnormalised: linear across a flat face, so exact
    // when interpolated; on the rounded shapes it strays by well under a percent.
    vFacing = dot(n, vToEye);
    // Sun and ambient light here: the faces are flat or finely rounded, so a vertex's light is
    // its pixels' light, and the software rasteriser's time goes on the pixels.
    float sun = max(dot(n, -uSunDirection), 0.0);
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    vColor = vec4(aTint.rgb * (ambient * 0.62 + uSunColor * sun * 0.6), aTint.a);
    vUv = aPosition.xy + 0.5;
    gl_Position = uViewProjection * world;
}
)";

// The lit fragment after its first line, which names the version and, for the textured build,
// defines TEXTURED. Untextured batches (all but a few) skip the sample of a white texel. The rim
// and the fog follow the view across a face, so they stay per pixel.
const char* kLitFragment = R"(
precision highp float;
in vec3 vToEye;
in float vFacing;
in vec4 vColor;
in vec2 vUv;
uniform vec3 uFogColor;
uniform vec2 uFog;
#ifdef TEXTURED
uniform sampler2D uTexture;
#endif
out vec4 outColor;
void main() {
#ifdef TEXTURED
    vec4 texel = texture(uTexture, vUv);
    vec3 color = vColor.rgb * texel.rgb;
    float alpha = vColor.a * texel.a;
#else
    vec3 color = vColor.rgb;
    float alpha = vColor.a;
#endif
    // One reciprocal root gives both the way to the eye and the distance for the fog.
    float squared = max(dot(vToEye, vToEye), 1e-12);
    float inverse = inversesqrt(squared);
    // A touch of rim light keeps silhouettes apart from the wall behind them; the cube of the
    // grazing term written out (a general power is an exponential and a logarithm here).
    float grazing = 1.0 - max(vFacing * inverse, 0.0);
    color += 0.12 * grazing * grazing * grazing;
    float distanceFog = clamp((squared * inverse - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
    color = mix(color, uFogColor, distanceFog * distanceFog * (3.0 - 2.0 * distanceFog));
    outColor = vec4(color, alpha);
}
)";

// The way from the eye through a pixel runs from its near-plane point to its far-plane point;
// both are affine in the pixel's clip position (the divide is the same across each plane), so the
// unnormalised way is interpolated exactly from the corners and only normalised per pixel.
const char* kSkyVertex = R"(#version 300 es
const vec2 corners[3] = vec2[3](vec2(-1.0, -1.0), vec2(3.0, -1.0), vec2(-1.0, 3.0));
uniform mat4 uInverseViewProjection;
out vec3 vDirection;
void main() {
    vec2 clip = corners[gl_VertexID];
    vec4 nearPoint = uInverseViewProjection * vec4(clip, -1.0, 1.0);
    vec4 farPoint = uInverseViewProjection * vec4(clip, 1.0, 1.0);
    vDirection = farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w;
    gl_Position = vec4(clip, 1.0, 1.0);
}
)";

// Here up is the sine of the angle above the horizon. The top colour is reached at 0.7 (about 44
// degrees) and the ground colour at 0.15 below (about 9 degrees); up = 0.35 is an even mix of
// horizon and top. Both branches give the horizon colour at 0, so there is no seam.
const char* kSkyFragment = R"(#version 300 es
precision highp float;
in vec3 vDirection;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uGround;
out vec4 outColor;
void main() {
    float up = vDirection.y * inversesqrt(dot(vDirection, vDirection));
    vec3 color = up >= 0.0 ? mix(uSkyHorizon, uSkyTop, smoothstep(0.0, 0.7, up))
                           : mix(uSkyHorizon, uGround, smoothstep(0.0, 0.15, -up));
    outColor = vec4(color, 1.0);
}
)";

// Positions arrive in world space, since PushQuad has already worked out the corners; hence no
// model matrix. The locations match SetQuadVertexLayout.
const char* kQuadVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aTint;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vTint;
void main() {
    vUv = aUv;
    vTint = aTint;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// With uAlphaOnly at 1 the red channel becomes alpha and the colour turns white, so the tint alone
// colours the glyph: coverage 0.5 under a tint alpha of 0.8 gives 0.4. Nearly invisible pixels are
// dropped before blending.
const char* kQuadFragment = R"(#version 300 es
precision highp float;
in vec2 vUv;
in vec4 vTint;
uniform sampler2D uTexture;
// 1 for the text atlas, whose single channel is coverage.
uniform float uAlphaOnly;
out vec4 outColor;
void main() {
    vec4 texel = texture(uTexture, vUv);
    texel = mix(texel, vec4(1.0, 1.0, 1.0, texel.r), uAlphaOnly);
    outColor = vTint * texel;
    if (outColor.a < 0.01) discard;
}
)";

// The GL objects of one uploaded mesh. It holds bare names, so a copy refers to the same objects
// and only Free releases them.
struct GpuMesh {
    // Weak, so the cache does not keep a mesh alive, and an expired pointer shows that the entry
    // is stale.
    std::weak_ptr<const Mesh> Source;
    // The frame that last drew it.
    std::uint64_t UsedInFrame = 0;
    // Remembers the attribute layout and the index buffer, so binding it is enough to select the
    // mesh.
    GLuint Vao = 0;
    GLuint Vertices = 0;
    GLuint Indices = 0;
    GLsizei IndexCount = 0;
};

// The mesh's interleaved position and normal at locations 0 and 1.
void SetMeshVertexLayout() {
    // A vertex is six floats, 24 bytes with the normal 12 bytes in, in the order Upload writes
    // them.
    SetVertexLayout(6 * sizeof(float),
                    {{0, 3, GL_FLOAT, false, 0}, {1, 3, GL_FLOAT, false, 3 * sizeof(float)}});
}

// The instance's model matrix columns at locations 2 to 5 and its tint at 6, stepping once per
// instance, from the instance base bytes into the bound buffer.
void SetInstanceLayout(std::size_t base) {
    // The start of a batch is given through base because ES 3.0 instanced draws have no
    // first-instance argument. A matrix attribute takes four locations, one per column, 16 bytes
    // apart.
    SetVertexLayout(sizeof(DrawInstance),
                    {{2, 4, GL_FLOAT, false, 0},
                     {3, 4, GL_FLOAT, false, 4 * sizeof(float)},
                     {4, 4, GL_FLOAT, false, 8 * sizeof(float)},
                     {5, 4, GL_FLOAT, false, 12 * sizeof(float)},
                     {6, 4, GL_FLOAT, false, offsetof(DrawInstance, Tint)}},
                    base, 1);
}

// Alpha is dropped; the shaders take these colours as vec3.
void SetColor3(GLint location, const Color& c) {
    glUniform3f(location, c.r, c.g, c.b);
}

// Create it through CreateGlesRenderer, which runs Init; the other methods count on the programs
// and buffers made there.
class GlesRenderer : public Renderer {
public:
    // False when a shader program or the UI pass cannot be built. A missing font is no failure:
    // the atlas stays unloaded and DrawBillboards leaves the texts out.
    bool Init() {
        // GLSL wants the version on the first line. kLitFragment starts with a line break, which
        // ends the version line here and the define line below.
        const std::string plain = std::string("#version 300 es") + kLitFragment;
        const std::string textured = std::string("#version 300 es\n#define TEXTURED") + kLitFragment;
        _lit = BuildProgram("lit", kLitVertex, plain.c_str());
        _litTextured = BuildProgram("lit textured", kLitVertex, textured.c_str());
        _sky = BuildProgram("sky", kSkyVertex, kSkyFragment);
        _quad = BuildProgram("quad", kQuadVertex, kQuadFragment);
        if (!_lit || !_litTextured || !_sky || !_quad || !_ui.Init()) {
            return false;
        }
        glGenBuffers(1, &_instanceBuffer);
        glGenBuffers(1, &_quadBuffer);
        glGenVertexArrays(1, &_quadVao);
        glGenVertexArrays(1, &_skyVao);
        // The layout is recorded once in this vertex array. It refers to the buffer object, so
        // FlushQuads can refill the buffer without describing it again.
        glBindVertexArray(_quadVao);
        glBindBuffer(GL_ARRAY_BUFFER, _quadBuffer);
        SetQuadVertexLayout();
        glBindVertexArray(0);

        const std::uint8_t white[4] = {255, 255, 255, 255};
        // The '#' sets the textures made here apart from catalogue names; ReleaseCaches tests for
        // it. An empty texture name leads to this one.
        _textures["#white"] = MakeTexture(1, 1, white, GL_RGBA, false);
        // A soft round dot for particles.
        constexpr int dot = 32;
        std::vector<std::uint8_t> pixels(dot * dot * 4);
        for (int y = 0; y < dot; ++y) {
            for (int x = 0; x < dot; ++x) {
                // Measured from pixel centres and scaled to -1..1: column 0 gives -0.96875 and
                // column 31 gives 0.96875, so the dot is symmetric.
                const float dx = (x + 0.5f) / dot * 2 - 1;
                const float dy = (y + 0.5f) / dot * 2 - 1;
                // Falls from 1 at the centre to 0 at the rim. In the corners the distance passes
                // 1, and without the clamp the alpha would be negative.
                const float a = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
                std::uint8_t* p = &pixels[static_cast<std::size_t>((y * dot + x) * 4)];
                p[0] = p[1] = p[2] = 255;
                // The factor makes a solid core: alpha is full up to distance 0.375 and then
                // fades, with 0.5 giving 0.8 * 255 = 204.
                p[3] = static_cast<std::uint8_t>(std::min(1.0f, a * 1.6f) * 255);
            }
        }
        _textures["#dot"] = MakeTexture(dot, dot, pixels.data(), GL_RGBA, true);
        if (_atlas.Load(UIAtlas::FontCandidates())) {
            _atlasTexture = MakeTexture(_atlas.Size(), _atlas.Size(), _atlas.Bitmap().data(), GL_RED, true);
        }
        // Comes after the buffers, textures and atlas, because it draws through the same path as a
        // real frame.
        Warm();
        Log::Info(std::string("Renderer: ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) +
                  " on " + reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
        return true;
    }

    // Also runs after a failed Init, when some names are still 0; GL ignores those in delete
    // calls.
    ~GlesRenderer() override {
        if (_abandoned) {
            return;
        }
        for (auto& [mesh, gpu] : _meshes) {
            Free(gpu);
        }
        for (auto& [name, texture] : _textures) {
            glDeleteTextures(1, &texture);
        }
        glDeleteTextures(1, &_atlasTexture);
        glDeleteBuffers(1, &_instanceBuffer);
        glDeleteBuffers(1, &_quadBuffer);
        glDeleteVertexArrays(1, &_quadVao);
        glDeleteVertexArrays(1, &_skyVao);
        glDeleteProgram(_lit);
        glDeleteProgram(_litTextured);
        glDeleteProgram(_sky);
        glDeleteProgram(_quad);
    }

    // Only stores the size: Draw sets the viewport from it, and ReadFrame and the UI pass use it
    // too.
    void Resize(int width, int height) override {
        _width = width;
        _height = height;
    }

    // For a context that is already lost. The destructor then makes none of its delete calls, as
    // the names mean nothing without their context and in a new one could belong to other objects.
    void AbandonGpuObjects() override {
        _abandoned = true;
        _ui.Abandon();
    }

    // Drops what can be built again. A mesh stays only if its source is alive and the latest frame
    // drew it: after frame 100, one last used in frame 99 is freed and uploaded anew when next
    // drawn.
    void ReleaseCaches() override {
        for (auto it = _meshes.begin(); it != _meshes.end();) {
            if (it->second.Source.expired() || it->second.UsedInFrame != _frame) {
                Free(it->second);
                it = _meshes.erase(it);
            } else {
                ++it;
            }
        }
        // Named textures come back from the catalogue when drawn; the built-in ones stay.
        for (auto it = _textures.begin(); it != _textures.end();) {
            if (it->first.starts_with('#')) {
                ++it;
            } else {
                glDeleteTextures(1, &it->second);
                it = _textures.erase(it);
            }
        }
        _quads.clear();
        // clear keeps the capacity; this asks for the memory itself to be given back.
        _quads.shrink_to_fit();
        _stats.MeshesHeld = static_cast<int>(_meshes.size());
    }

    void RenderFrame(Scene& scene) override {
        // Counted up before drawing, so Upload stamps meshes with the number that ReleaseCaches
        // later compares.
        ++_frame;
        _queue.Build(scene);
        // Must come before the UI pass, because Draw resets the statistics.
        Draw(_queue);
        // The UI lies over everything, with or without a camera.
        _ui.Draw(_width, _height, _stats);
        // Set last, since Draw cleared the figure and may have uploaded more meshes.
        _stats.MeshesHeld = static_cast<int>(_meshes.size());
    }

    RenderStats LastStats() const override { return _stats; }

    // Reads from the framebuffer bound at the time, so call it while the frame is still there.
    // Returns RGBA bytes with the top row first.
    Image ReadFrame() const override {
        Image image;
        image.Width = _width;
        image.Height = _height;
        image.Pixels.resize(static_cast<std::size_t>(_width) * _height * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, _width, _height, GL_RGBA, GL_UNSIGNED_BYTE, image.Pixels.data());
        // GL rows run from the bottom up.
        const std::size_t stride = static_cast<std::size_t>(_width) * 4;
        std::vector<std::uint8_t> row(stride);
        // Swaps rows from the outside in. With 5 rows, 0 and 4 change places, then 1 and 3, and
        // row 2 is already right.
        for (int y = 0; y < _height / 2; ++y) {
            std::uint8_t* top = &image.Pixels[static_cast<std::size_t>(y) * stride];
            std::uint8_t* bottom = &image.Pixels[static_cast<std::size_t>(_height - 1 - y) * stride];
            std::copy(top, top + stride, row.data());
            std::copy(bottom, bottom + stride, top);
            std::copy(row.begin(), row.end(), bottom);
        }
        return image;
    }

private:
    // A software driver (llvmpipe) compiles each program for the state it is first drawn with,
    // some 30 ms in all: one draw of each here, of nothing that reaches a pixel, keeps that out of
    // the first frame. The model matrix of zeros puts every vertex at w = 0, outside the view.
    void Warm() {
        RenderQueue queue;
        queue.HasCamera = true;
        const glm::mat4 identity(1.0f);
        // An identity matrix can be inverted, which DrawSky needs.
        std::copy(glm::value_ptr(identity), glm::value_ptr(identity) + 16, queue.ViewProjection);
        queue.Instances.push_back(DrawInstance{});
        DrawBatch batch;
        batch.MeshData = Mesh::Box();
        batch.Count = 1;
        queue.Batches.push_back(batch);
        BillboardItem hidden;
        // Zero size gives triangles without area: the quad program runs but covers no pixel. The
        // label below does the same through its height.
        hidden.Width = 0;
        hidden.Height = 0;
        queue.Billboards.push_back(hidden);
        TextItem label;
        label.Text = ".";
        label.Height = 0;
        // Skips the outline pass; the letters alone are enough to draw from the atlas.
        label.Outline = false;
        queue.Texts.push_back(label);
        Draw(queue);
        _ui.Warm();
        // The sky does fill the viewport, still 1 by 1 at this point, so its colour is wiped here.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Waits for the driver, so that the work is done now and not during the first frame.
        glFinish();
        // The warm-up draws must not show up in LastStats.
        _stats = RenderStats{};
    }

    static void Free(GpuMesh& gpu) {
        glDeleteVertexArrays(1, &gpu.Vao);
        glDeleteBuffers(1, &gpu.Vertices);
        glDeleteBuffers(1, &gpu.Indices);
    }

    // Finds the mesh's GPU copy, or makes it, and marks it as used in this frame. The data is
    // copied once: later changes to the vertices of a living mesh do not reach the GPU while its
    // entry stays cached.
    GpuMesh& Upload(const std::shared_ptr<const Mesh>& mesh) {
        auto found = _meshes.find(mesh.get());
        if (found != _meshes.end()) {
            // The key is a bare address, so a hit counts only while the mesh it was made from
            // still lives.
            if (!found->second.Source.expired()) {
                found->second.UsedInFrame = _frame;
                return found->second;
            }
            // The address was freed and reused by another mesh.
            Free(found->second);
            _meshes.erase(found);
        }
        GpuMesh gpu;
        gpu.Source = mesh;
        gpu.UsedInFrame = _frame;
        std::vector<float> interleaved;
        interleaved.reserve(mesh->Vertices.size() * 6);
        for (std::size_t i = 0; i < mesh->Vertices.size(); ++i) {
            const Vector3& p = mesh->Vertices[i];
            // A mesh may have fewer normals than vertices; the rest point up instead of being read
            // past the end.
            const Vector3 n = i < mesh->Normals.size() ? mesh->Normals[i] : Vector3::Up();
            interleaved.insert(interleaved.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
        }
        glGenVertexArrays(1, &gpu.Vao);
        glBindVertexArray(gpu.Vao);
        glGenBuffers(1, &gpu.Vertices);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.Vertices);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)),
                     interleaved.data(), GL_STATIC_DRAW);
        SetMeshVertexLayout();
        glGenBuffers(1, &gpu.Indices);
        // The index buffer binding is part of the vertex array's state, so this has to happen
        // while gpu.Vao is bound.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.Indices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(mesh->Triangles.size() * sizeof(std::uint32_t)),
                     mesh->Triangles.data(), GL_STATIC_DRAW);
        gpu.IndexCount = static_cast<GLsizei>(mesh->Triangles.size());
        // Unbound so that a later index buffer binding cannot alter this mesh's vertex array.
        glBindVertexArray(0);
        // The map keeps its elements in place when it grows, so the reference stays valid until
        // the entry is erased.
        return _meshes[mesh.get()] = gpu;
    }

    // Gives the texture for a name, loading it from the catalogue the first time. Only a fresh
    // load leaves it bound, so callers bind the result themselves.
    GLuint TextureFor(const std::string& name) {
        if (name.empty()) {
            return _textures["#white"];
        }
        if (auto found = _textures.find(name); found != _textures.end()) {
            return found->second;
        }
        GLuint texture = _textures["#white"];
        if (auto asset = ResourceCatalogue::Load<Texture>(name)) {
            texture = MakeTexture(asset->Width(), asset->Height(), asset->Pixels().data(), GL_RGBA, true);
        } else {
            Log::Warning("Texture \"" + name + "\" is not in the catalogue; drawn plain");
        }
        // Names that failed to load are stored too, with the white texture, so later lookups find
        // them without another search or warning.
        _textures[name] = texture;
        return texture;
    }

    // After the opaque meshes, at the far plane: only the pixels nothing covers are shaded.
    void DrawSky(const glm::mat4& viewProjection) {
        glEnable(GL_DEPTH_TEST);
        // The sky lies at depth 1, the value the depth buffer is cleared to. Less-or-equal lets it
        // pass there; a strict less would reject it on the whole screen.
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        glUseProgram(_sky);
        // Takes the clip-space corners back into the world, from which the shader gets the viewing
        // directions.
        const glm::mat4 inverse = glm::inverse(viewProjection);
        glUniformMatrix4fv(glGetUniformLocation(_sky, "uInverseViewProjection"), 1, GL_FALSE,
                           glm::value_ptr(inverse));
        SetColor3(glGetUniformLocation(_sky, "uSkyTop"), RenderSettings::SkyTop);
        SetColor3(glGetUniformLocation(_sky, "uSkyHorizon"), RenderSettings::SkyHorizon);
        SetColor3(glGetUniformLocation(_sky, "uGround"), RenderSettings::AmbientGround);
        // This vertex array has no attributes: the shader picks its corners by gl_VertexID. One
        // triangle reaching out to 3 covers the screen, so three vertices suffice.
        glBindVertexArray(_skyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++_stats.DrawCalls;
        ++_stats.Triangles;
    }

    // Uniforms belong to a program, so this runs for both lit programs. It leaves the given
    // program in use.
    static void SetLitUniforms(GLuint program, const RenderQueue& queue) {
        glUseProgram(program);
        glUniformMatrix4fv(glGetUniformLocation(program, "uViewProjection"), 1, GL_FALSE,
                           queue.ViewProjection);
        // The shader takes unit length for granted and negates the vector, so it points the way
        // the light travels.
        const Vector3 sun = RenderSettings::SunDirection.Normalized();
        glUniform3f(glGetUniformLocation(program, "uSunDirection"), sun.x, sun.y, sun.z);
        SetColor3(glGetUniformLocation(program, "uSunColor"), RenderSettings::SunColor);
        SetColor3(glGetUniformLocation(program, "uAmbientSky"), RenderSettings::AmbientSky);
        SetColor3(glGetUniformLocation(program, "uAmbientGround"), RenderSettings::AmbientGround);
        SetColor3(glGetUniformLocation(program, "uFogColor"), RenderSettings::FogColor);
        // Keeps the end beyond the start, as the shader divides by the difference: 50 and 50
        // become 50 and 50.01. With a start of 20 and an end of 60, distance 40 is halfway and
        // gets half fog, while distance 30 gets about 0.16.
        glUniform2f(glGetUniformLocation(program, "uFog"), RenderSettings::FogStart,
                    std::max(RenderSettings::FogEnd, RenderSettings::FogStart + 0.01f));
        const Vector3& eye = queue.CameraPosition;
        glUniform3f(glGetUniformLocation(program, "uCamera"), eye.x, eye.y, eye.z);
        // The untextured program has no such uniform; its location is then -1, which GL ignores.
        glUniform1i(glGetUniformLocation(program, "uTexture"), 0);
    }

    // Uploads the instances of all batches in one go, then makes one instanced draw per batch,
    // pointing the attributes at that batch's first instance.
    void DrawMeshes(const RenderQueue& queue) {
        if (queue.Instances.empty()) {
            return;
        }
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glDepthFunc(GL_LEQUAL);
        // Mesh triangles wind counter-clockwise by the right-hand rule about their outward normal,
        // which in our left-handed world shows clockwise on screen.
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CW);
        for (GLuint program : {_litTextured, _lit}) {
            SetLitUniforms(program, queue);
        }
        glActiveTexture(GL_TEXTURE0);
        const GLuint white = _textures["#white"];

        glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
        const auto bytes = static_cast<GLsizeiptr>(queue.Instances.size() * sizeof(DrawInstance));
        // Orphaning the buffer lets the driver keep last frame's copy while this one uploads.
        glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, queue.Instances.data());
        // No program has the name 0, so the first batch sets its own, whichever one the uniform
        // loop left in use.
        GLuint current = 0;
        bool blending = false;
        for (const DrawBatch& batch : queue.Batches) {
            // Once switched on, blending lasts for the rest of the loop. Translucent batches must
            // therefore come after the opaque ones; an opaque batch behind them would be blended
            // and would write no depth.
            if (batch.Translucent && !blending) {
                blending = true;
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                glDepthMask(GL_FALSE);
            }
            GpuMesh& gpu = Upload(batch.MeshData);
            glBindVertexArray(gpu.Vao);
            // Upload binds the vertex buffer of a new mesh to the same target. Attribute pointers
            // take the buffer bound when they are set, so without this line a newly uploaded mesh
            // would read its own vertices as instances.
            glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
            SetInstanceLayout(static_cast<std::size_t>(batch.First) * sizeof(DrawInstance));
            const GLuint texture = TextureFor(batch.Texture);
            // White would multiply by 1, so the plain program gives the same picture without
            // sampling. Empty names and names not in the catalogue end up here.
            const GLuint program = texture == white ? _lit : _litTextured;
            if (program != current) {
                glUseProgram(program);
                current = program;
            }
            if (program == _litTextured) {
                glBindTexture(GL_TEXTURE_2D, texture);
            }
            // The null pointer is offset 0 in the index buffer held by the vertex array.
            glDrawElementsInstanced(GL_TRIANGLES, gpu.IndexCount, GL_UNSIGNED_INT, nullptr, batch.Count);
            ++_stats.DrawCalls;
            // For example, 36 indices drawn for 10 instances count as 120 triangles.
            _stats.Triangles += gpu.IndexCount / 3 * batch.Count;
            _stats.Instances += batch.Count;
        }
        if (blending) {
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
        }
        glBindVertexArray(0);
        // The sky triangle and the quads wind counter-clockwise on screen, which counts as the
        // back under GL_CW; with culling left on they would vanish.
        glDisable(GL_CULL_FACE);
    }

    // Queues a quad as two triangles, corners 0-1-2 and 0-2-3. The vectors right and up are half
    // extents: the quad reaches that far from center on both sides. The pair s0, t0 belongs to the
    // lower left corner and s1, t1 to the upper right.
    void PushQuad(const Vector3& center, const Vector3& right, const Vector3& up, float s0, float t0,
                  float s1, float t1, const Color& c) {
        const Vector3 corners[4] = {center - right - up, center + right - up, center + right + up,
                                    center - right + up};
        const float uv[4][2] = {{s0, t0}, {s1, t0}, {s1, t1}, {s0, t1}};
        const int order[6] = {0, 1, 2, 0, 2, 3};
        for (int i : order) {
            _quads.push_back(
                {corners[i].x, corners[i].y, corners[i].z, uv[i][0], uv[i][1], c.r, c.g, c.b, c.a});
        }
    }

    // Draws the queued quads with one texture and empties the queue. The caller must have the quad
    // program, its vertex array and texture unit 0 set up, as DrawBillboards does.
    void FlushQuads(GLuint texture, bool alphaOnly) {
        if (_quads.empty()) {
            return;
        }
        glBindBuffer(GL_ARRAY_BUFFER, _quadBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_quads.size() * sizeof(QuadVertex)),
                     _quads.data(), GL_STREAM_DRAW);
        glBindTexture(GL_TEXTURE_2D, texture);
        glUniform1f(glGetUniformLocation(_quad, "uAlphaOnly"), alphaOnly ? 1.0f : 0.0f);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(_quads.size()));
        ++_stats.DrawCalls;
        _stats.Triangles += static_cast<int>(_quads.size() / 3);
        _quads.clear();
    }

    void DrawBillboards(const RenderQueue& queue) {
        // Texts count only with a loaded atlas. Leaving here skips the state changes as well.
        if (queue.Billboards.empty() && (queue.Texts.empty() || !_atlas.Loaded())) {
            return;
        }
        glEnable(GL_DEPTH_TEST);
        // Quads are still tested against the depth of the meshes, but write none, so a soft edge
        // does not cut a hole in a quad drawn later.
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(_quad);
        glUniformMatrix4fv(glGetUniformLocation(_quad, "uViewProjection"), 1, GL_FALSE, queue.ViewProjection);
        glUniform1i(glGetUniformLocation(_quad, "uTexture"), 0);
        glActiveTexture(GL_TEXTURE0);
        glBindVertexArray(_quadVao);

        // Runs of the same texture go in one draw; the order (far to near) is kept.
        GLuint current = 0;
        for (const BillboardItem& item : queue.Billboards) {
            const GLuint texture = TextureFor(item.Texture.empty() ? "#dot" : item.Texture);
            // Textures A, A, B, A make three draws, not two: joining the last A to the first would
            // break the order that blending needs. The first flush finds an empty queue and does
            // nothing.
            if (texture != current) {
                FlushQuads(current, false);
                current = texture;
            }
            const Vector3 right = (item.FacesCamera ? queue.CameraRight : item.Right) * (item.Width * 0.5f);
            const Vector3 up = (item.FacesCamera ? queue.CameraUp : item.Up) * (item.Height * 0.5f);
            // The t values run from 1 at the bottom to 0 at the top, because the first row of
            // pixels given to GL lies at t = 0. That puts the image's first row on top.
            PushQuad(item.Position, right, up, 0, 1, 1, 0, item.Tint);
        }
        // The last run has no change of texture after it to flush it. The queue must also be empty
        // before the glyphs, which use another texture.
        FlushQuads(current, false);

        if (_atlas.Loaded() && !queue.Texts.empty()) {
            // The rims of all texts are queued before the letters of any, so where labels overlap
            // one label's rim does not cover another's letters.
            for (int pass = 0; pass < 2; ++pass) {
                for (const TextItem& text : queue.Texts) {
                    if (pass == 0 && !text.Outline) {
                        continue;
                    }
                    float width = 0;
                    const auto glyphs = _atlas.Layout(text.Text, width);
                    const Vector3 right = queue.CameraRight * text.Height;
                    const Vector3 up = queue.CameraUp * text.Height;
                    // Layout measures in text heights. For width 3 and Height 0.5 the line starts
                    // 0.75 times CameraRight to the left of Position, which centres it, and half a
                    // text height below.
                    const Vector3 origin = text.Position - right * (width * 0.5f) - up * 0.5f;
                    // The rim: the glyphs drawn dark a little way off in eight directions.
                    const float rim = 0.07f;
                    const int offsets = pass == 0 ? 8 : 1;
                    for (int o = 0; o < offsets; ++o) {
                        // Steps of an eighth of a turn: o = 0 shifts to the right, o = 2 straight
                        // up, o = 4 to the left.
                        const float angle = static_cast<float>(o) * 0.785398f;
                        const Vector3 shift =
                            pass == 0 ? right * (rim * std::cos(angle)) + up * (rim * std::sin(angle))
                                      : Vector3::Zero();
                        // The rim takes its alpha from the text, so both fade out together.
                        const Color tint =
                            pass == 0 ? Color(0.08f, 0.06f, 0.1f, text.Tint.a * 0.85f) : text.Tint;
                        for (const TextAtlas::Quad& q : glyphs) {
                            // Turns the glyph's edges into a centre and half extents for PushQuad:
                            // X0 = 1 and X1 = 1.5 give a centre at 1.25 and a half width of 0.25.
                            const Vector3 center =
                                origin + shift + right * ((q.X0 + q.X1) * 0.5f) + up * ((q.Y0 + q.Y1) * 0.5f);
                            PushQuad(center, right * ((q.X1 - q.X0) * 0.5f), up * ((q.Y1 - q.Y0) * 0.5f),
                                     q.S0, q.T0, q.S1, q.T1, tint);
                        }
                    }
                }
            }
            // Rims and letters share the atlas, so one draw does for all texts; triangles within a
            // draw are blended in the order they were queued.
            FlushQuads(_atlasTexture, true);
        }
        glBindVertexArray(0);
        // DrawMeshes turns blending on for translucent batches but does not turn it off
        // beforehand, so it must not be left on for the next frame's opaque ones.
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }

    // Draws a queue from a clean target. Warm uses it with a made-up queue, RenderFrame with the
    // scene's.
    void Draw(const RenderQueue& queue) {
        _stats = RenderStats{};
        glViewport(0, 0, _width, _height);
        // glClear obeys the depth mask. DrawSky switches it off and DrawBillboards may return
        // before restoring it, and without this line the old depths would then survive the clear.
        glDepthMask(GL_TRUE);
        const Color& fog = RenderSettings::FogColor;
        glClearColor(fog.r, fog.g, fog.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Without a camera there is no view to draw from; the frame stays in the fog colour, and
        // RenderFrame still adds the UI.
        if (!queue.HasCamera) {
            return;
        }
        const glm::mat4 viewProjection = glm::make_mat4(queue.ViewProjection);
        DrawMeshes(queue);
        DrawSky(viewProjection);
        DrawBillboards(queue);
    }

    GLuint _lit = 0;
    GLuint _litTextured = 0;
    GLuint _sky = 0;
    GLuint _quad = 0;
    GLuint _instanceBuffer = 0;
    GLuint _quadBuffer = 0;
    GLuint _quadVao = 0;
    GLuint _skyVao = 0;
    // 0 while no font is loaded; used only after checking that the atlas is.
    GLuint _atlasTexture = 0;
    // Stays set once AbandonGpuObjects has run.
    bool _abandoned = false;
    // Still 0 during the warm-up, so the first real frame is number 1.
    std::uint64_t _frame = 0;
    // A valid viewport for the warm-up, before the first Resize.
    int _width = 1;
    int _height = 1;
    RenderQueue _queue;
    // Figures of the latest frame: reset by Draw, added to by the drawing steps and then handed to
    // the UI pass.
    RenderStats _stats;
    TextAtlas _atlas;
    GlesUIPass _ui;
    // The keys serve only for lookup and are not followed, as the mesh behind one may be gone.
    std::unordered_map<const Mesh*, GpuMesh> _meshes;
    std::map<std::string, GLuint> _textures;
    // Corners waiting for the next FlushQuads, three per triangle. The capacity is kept from frame
    // to frame until ReleaseCaches.
    std::vector<QuadVertex> _quads;
};

}  // namespace

// Needs a current GL context, as Init compiles shaders at once. Gives nullptr when Init fails, and
// the half-built renderer then frees what it had created on the way out.
std::unique_ptr<Renderer> CreateGlesRenderer() {
    auto renderer = std::make_unique<GlesRenderer>();
    if (!renderer->Init()) {
        return nullptr;
    }
    return renderer;
}
