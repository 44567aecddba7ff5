/*
 * Draws a host's scene as one camera sees it. The constructor builds two shader programs and the
 * shared buffers; each render then has the draw list built, uploads lights and instances, and
 * draws the batches into an offscreen framebuffer. The camera's image effects carry that picture
 * from one colour buffer to the other and on to the window, or a plain copy does when there are
 * none. Meshes and textures are uploaded the first time a batch asks for them and kept until the
 * renderer goes. With a headless window no GL object is made and render does nothing.
 */
#include "host/render/Renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>
#include <glm/gtc/type_ptr.hpp>
#include <string>
#include <vector>

#include "host/render/Camera.h"
#include "host/render/ImageEffect.h"
#include "host/render/RenderSettings.h"
#include "host/render/TextureLibrary.h"
#include "host/render/Window.h"

namespace gm {

namespace {

// Locations 0 to 2 come from the mesh, 3 to 8 from the instance; both sets are wired by number in
// Gl::mesh and render. On the normal: with a scale of 2 along x, column 0 has squared length 4, so
// a normal's x becomes 2 * x / 4 = x / 2, the inverse scale that keeps it perpendicular to the
// stretched surface. The floor of 1e-12 avoids dividing by zero when an axis is scaled to nothing.
const char* const kSceneVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aColor;
layout(location = 8) in vec4 aEmission;
uniform mat4 uViewProjection;
uniform vec2 uUvOffset;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec3 vEmission;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    // Normals through rotation * scale: divide by the squared scale of each axis.
    vec3 scale2 = vec3(dot(model[0].xyz, model[0].xyz), dot(model[1].xyz, model[1].xyz), dot(model[2].xyz, model[2].xyz));
    vNormal = mat3(model) * (aNormal / max(scale2, vec3(1e-12)));
    vWorld = world.xyz;
    vUv = aUv + uUvOffset;
    vColor = aColor;
    vEmission = aEmission.rgb;
    gl_Position = uViewProjection * world;
}
)";

// The array sizes 64 and 4 are written out here and must equal DrawList's limits, or the C++
// LightBlock no longer lines up. A local light fades to exactly zero at its range, so the cut-off
// there shows no edge: at half range, fade is 1 - 0.25 = 0.75 and strength 0.5625. A spot whose
// cone cosine is 0.8 starts at 0.8 and is full from 0.85. Fog at density 0.025 and 40 m gives an
// amount of 1, leaving exp(-1), about 37%, of the surface's own colour.
const char* const kSceneFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec3 vEmission;
out vec4 fragColor;
layout(std140) uniform Lights {
    vec4 uLocal[64 * 3];   // position + range, colour + spot flag, direction + cos(half cone)
    vec4 uDirectional[4 * 2];
    ivec4 uCounts;         // local, directional
};
uniform vec3 uEye;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform int uHasTexture;
uniform sampler2D uTexture;
void main() {
    vec3 n = normalize(vNormal);
    vec3 base = vColor.rgb;
    if (uHasTexture != 0) base *= texture(uTexture, vUv).rgb;
    vec3 light = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    for (int i = 0; i < uCounts.y; ++i)
        light += uDirectional[i * 2 + 1].rgb * max(dot(n, -uDirectional[i * 2].xyz), 0.0);
    for (int i = 0; i < uCounts.x; ++i) {
        vec4 positionRange = uLocal[i * 3];
        vec4 colorSpot = uLocal[i * 3 + 1];
        vec3 toLight = positionRange.xyz - vWorld;
        float d = length(toLight);
        if (d >= positionRange.w) continue;
        vec3 l = toLight / max(d, 1e-4);
        float x = d / positionRange.w;
        float fade = clamp(1.0 - x * x, 0.0, 1.0);
        float strength = fade * fade;
        if (colorSpot.w > 0.5) {
            vec4 cone = uLocal[i * 3 + 2];
            float c = dot(-l, cone.xyz);
            strength *= smoothstep(cone.w, mix(cone.w, 1.0, 0.25), c);
        }
        light += colorSpot.rgb * strength * max(dot(n, l), 0.0);
    }
    vec3 color = base * light + vEmission;
    float fogAmount = uFogDensity * length(vWorld - uEye);
    color = mix(uFogColor, color, exp(-fogAmount * fogAmount));
    fragColor = vec4(color, 1.0);
}
)";

// Makes one triangle from the vertex number alone. Vertices 0, 1 and 2 get p = (0,0), (2,0) and
// (0,2), which land at (-1,-1), (3,-1) and (-1,3): large enough to cover the whole screen, with
// vUv running from 0 to 1 over the visible part.
const char* const kPostVertex = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Kinds 1 and 2 bend where the picture is sampled, inside an ellipse with centre uA.xy and radii
// uA.zw. The turn falls to zero at the rim, so no seam shows: halfway out, t is 0.5 and kind 1
// turns by a quarter of uB.x, kind 2 by all of it. Kind 3 adds grain in cells of uA.y pixels,
// weighted 1.2 on black and 0.2 on white. Kind 4 scales saturation by uC.x (0 is grey, 1
// unchanged), then applies uA * c * c + uB * c per channel. A kind not named here copies the
// picture.
const char* const kPostFragment = R"(#version 330 core
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D uImage;
uniform int uKind;
uniform vec4 uA;
uniform vec4 uB;
uniform vec4 uC;
uniform float uAspect;
float hash(vec2 p) { return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453); }
vec2 turned(vec2 offset, float angle) {
    // Turn in square pixels, not in stretched screen fractions.
    vec2 o = vec2(offset.x * uAspect, offset.y);
    float c = cos(angle), s = sin(angle);
    o = vec2(c * o.x - s * o.y, s * o.x + c * o.y);
    return vec2(o.x / uAspect, o.y);
}
void main() {
    vec2 uv = vUv;
    if (uKind == 1 || uKind == 2) {
        vec2 centre = uA.xy;
        vec2 radius = max(uA.zw, vec2(1e-4));
        vec2 offset = uv - centre;
        float dist = length(offset / radius);
        if (dist < 1.0) {
            float t = 1.0 - dist;
            if (uKind == 1) {
                uv = centre + turned(offset, uB.x * t * t);
            } else {
                float pull = 1.0 + 0.35 * t * t;
                uv = centre + turned(offset * pull, uB.x * t * (1.0 + 2.0 * t));
            }
        }
        fragColor = vec4(texture(uImage, uv).rgb, 1.0);
        return;
    }
    vec3 color = texture(uImage, uv).rgb;
    if (uKind == 3) {
        vec2 cell = floor(gl_FragCoord.xy / uA.y);
        float grain = hash(cell + uA.w * vec2(17.31, 31.77)) - 0.5;
        float luminance = dot(color, vec3(0.299, 0.587, 0.114));
        color += grain * uA.x * (1.2 - luminance);
        vec2 fromCentre = (uv - 0.5) * vec2(uAspect, 1.0) / max(uAspect, 1.0);
        color *= mix(1.0, smoothstep(0.85, 0.25, length(fromCentre)), uA.z);
    } else if (uKind == 4) {
        float luminance = dot(color, vec3(0.299, 0.587, 0.114));
        color = clamp(mix(vec3(luminance), color, uC.x), 0.0, 1.0);
        color = uA.rgb * color * color + uB.rgb * color;
    }
    fragColor = vec4(clamp(color, 0.0, 1.0), 1.0);
}
)";

// Text is added to log only on failure, so an empty log means success. The shader is returned
// either way, and the caller deletes it.
GLuint compile(GLenum stage, const char* source, std::string& log) {
    GLuint s = glCreateShader(stage);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char text[2048];
        glGetShaderInfoLog(s, sizeof text, nullptr, text);
        log += text;
    }
    return s;
}

// Builds a program from two sources, adding compile and link errors to the same log. The program
// name is returned even when linking failed, so the caller has to look at the log.
GLuint link(const char* vertex, const char* fragment, std::string& log) {
    GLuint p = glCreateProgram();
    GLuint v = compile(GL_VERTEX_SHADER, vertex, log), f = compile(GL_FRAGMENT_SHADER, fragment, log);
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char text[2048];
        glGetProgramInfoLog(p, sizeof text, nullptr, text);
        log += text;
    }
    // An attached shader is only marked for deletion here; GL frees it together with the program.
    glDeleteShader(v);
    glDeleteShader(f);
    return p;
}

// Byte for byte the std140 block "Lights" of the scene shader. Having only four-component members
// gives arrays a 16-byte step in both languages with no hidden padding; a lone float or vec3 would
// break that. Field order must match too.
struct LightBlock {
    glm::vec4 local[DrawList::kMaxLocalLights * 3];
    glm::vec4 directional[DrawList::kMaxDirectionalLights * 2];
    glm::ivec4 counts;
};

}  // namespace

// Owns every GL object of the renderer. It exists only with a real window, so a null gl_ is how
// render knows there is nothing to draw with.
struct Renderer::Gl {
    struct Mesh {
        GLuint vao = 0, vertices = 0, indices = 0;
        GLsizei indexCount = 0;
    };
    GLuint scene = 0, post = 0, emptyVao = 0, instances = 0, lights = 0;
    // GL silently ignores a write to location -1, so a uniform the driver dropped as unused does
    // no harm.
    GLint viewProjection = -1, uvOffset = -1, eye = -1, ambientSky = -1, ambientGround = -1, fogColor = -1,
          fogDensity = -1, hasTexture = -1, postKind = -1, postA = -1, postB = -1, postC = -1,
          postAspect = -1;
    std::vector<Mesh> meshes;      // by MeshLibrary id
    std::vector<GLuint> textures;  // by TextureLibrary id, 0 unused
    GLuint frame[2] = {0, 0};      // the scene's framebuffer and the ping-pong one for effects
    GLuint colour[2] = {0, 0};
    GLuint depth = 0;
    int width = 0, height = 0;
    std::vector<EffectPass> passes;
    // Counted in instances, not bytes.
    std::size_t instanceCapacity = 0;

    // The GL context must still be current here. Names still 0, such as framebuffers never made or
    // texture ids never drawn, are ignored by the delete calls.
    ~Gl() {
        for (Mesh& m : meshes) {
            glDeleteVertexArrays(1, &m.vao);
            glDeleteBuffers(1, &m.vertices);
            glDeleteBuffers(1, &m.indices);
        }
        glDeleteTextures(static_cast<GLsizei>(textures.size()), textures.data());
        glDeleteFramebuffers(2, frame);
        glDeleteTextures(2, colour);
        glDeleteRenderbuffers(1, &depth);
        glDeleteBuffers(1, &instances);
        glDeleteBuffers(1, &lights);
        glDeleteVertexArrays(1, &emptyVao);
        glDeleteProgram(scene);
        glDeleteProgram(post);
    }

    // A mesh's place in the vector is its library id, so gaps are filled in order: asking for id 3
    // while only id 0 is loaded builds 1, 2 and 3. The returned reference holds until a later call
    // makes the vector grow.
    const Mesh& mesh(const MeshLibrary& library, int id) {
        while (meshes.size() <= static_cast<std::size_t>(id)) {
            const MeshLibrary::Entry& e = library.entry(static_cast<int>(meshes.size()));
            const MeshData data = makeMesh(e.shape, e.capsuleHeight);
            Mesh m;
            glGenVertexArrays(1, &m.vao);
            // Bound before the buffers, because the vertex array records the attribute pointers
            // and the index buffer set while it is bound. Drawing later needs only this binding
            // for the mesh's own data.
            glBindVertexArray(m.vao);
            glGenBuffers(1, &m.vertices);
            glBindBuffer(GL_ARRAY_BUFFER, m.vertices);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                         data.vertices.data(), GL_STATIC_DRAW);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                                  reinterpret_cast<void*>(offsetof(MeshVertex, position)));
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                                  reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
            glEnableVertexAttribArray(2);
            glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                                  reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
            glGenBuffers(1, &m.indices);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                         data.indices.data(), GL_STATIC_DRAW);
            // Locations 3 to 8 advance once per instance instead of once per vertex. Their
            // pointers are left unset, since render aims them at each batch's part of the instance
            // buffer.
            for (GLuint a = 3; a <= 8; ++a) {
                glEnableVertexAttribArray(a);
                glVertexAttribDivisor(a, 1);
            }
            m.indexCount = static_cast<GLsizei>(data.indices.size());
            meshes.push_back(m);
        }
        return meshes[static_cast<std::size_t>(id)];
    }

    // Paints and uploads a texture the first time its id is asked for. A cached one is returned
    // without being bound, so the caller must bind it.
    GLuint texture(int id) {
        if (textures.size() <= static_cast<std::size_t>(id))
            textures.resize(static_cast<std::size_t>(id) + 1, 0);
        GLuint& t = textures[static_cast<std::size_t>(id)];
        if (!t) {
            const TexturePixels pixels = TextureLibrary::paint(id);
            glGenTextures(1, &t);
            glBindTexture(GL_TEXTURE_2D, t);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, pixels.width, pixels.height, 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, pixels.rgba.data());
            glGenerateMipmap(GL_TEXTURE_2D);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            // Close up, texels stay hard-edged squares; at a distance the mipmaps blend them,
            // which avoids shimmer.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            // Repeating makes offsets of any size wrap: 1.25 samples the same texel as 0.25.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        }
        return t;
    }

    // Gives both colour buffers and the depth buffer the window's size. The object names are made
    // once and only their storage is replaced, so a resize leaks nothing and an unchanged size
    // costs one comparison.
    void fitFramebuffers(int w, int h) {
        if (w == width && h == height && frame[0]) return;
        width = w;
        height = h;
        if (!frame[0]) {
            glGenFramebuffers(2, frame);
            glGenTextures(2, colour);
            glGenRenderbuffers(1, &depth);
        }
        for (int i = 0; i < 2; ++i) {
            glBindTexture(GL_TEXTURE_2D, colour[i]);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            // An effect may bend coordinates past the border; clamping repeats the edge pixel
            // there instead of bringing in the opposite side.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glBindFramebuffer(GL_FRAMEBUFFER, frame[i]);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour[i], 0);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, frame[0]);
        // Only the scene's framebuffer gets depth. The effect passes also write to it, but with
        // the depth test off.
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    }
};

// Without a headless window, a GL context must already be current. A failed shader build is logged
// and construction goes on.
Renderer::Renderer(Host& host, Window& window) : host_(host), window_(window) {
    if (window_.headless()) return;
    gl_ = std::make_unique<Gl>();
    std::string log;
    gl_->scene = link(kSceneVertex, kSceneFragment, log);
    gl_->post = link(kPostVertex, kPostFragment, log);
    if (!log.empty()) host_.log().error("renderer: shader build failed: " + log);
    Gl& g = *gl_;
    g.viewProjection = glGetUniformLocation(g.scene, "uViewProjection");
    g.uvOffset = glGetUniformLocation(g.scene, "uUvOffset");
    g.eye = glGetUniformLocation(g.scene, "uEye");
    g.ambientSky = glGetUniformLocation(g.scene, "uAmbientSky");
    g.ambientGround = glGetUniformLocation(g.scene, "uAmbientGround");
    g.fogColor = glGetUniformLocation(g.scene, "uFogColor");
    g.fogDensity = glGetUniformLocation(g.scene, "uFogDensity");
    g.hasTexture = glGetUniformLocation(g.scene, "uHasTexture");
    // glUniform1i acts on the program in use, so each program is made current before its sampler
    // is pointed at texture unit 0.
    glUseProgram(g.scene);
    glUniform1i(glGetUniformLocation(g.scene, "uTexture"), 0);
    // Binding point 0 is the one render attaches the light buffer to.
    glUniformBlockBinding(g.scene, glGetUniformBlockIndex(g.scene, "Lights"), 0);
    g.postKind = glGetUniformLocation(g.post, "uKind");
    g.postA = glGetUniformLocation(g.post, "uA");
    g.postB = glGetUniformLocation(g.post, "uB");
    g.postC = glGetUniformLocation(g.post, "uC");
    g.postAspect = glGetUniformLocation(g.post, "uAspect");
    glUseProgram(g.post);
    glUniform1i(glGetUniformLocation(g.post, "uImage"), 0);
    // The core profile refuses to draw without a vertex array bound, even when the vertex shader
    // reads no attributes.
    glGenVertexArrays(1, &g.emptyVao);
    glGenBuffers(1, &g.instances);
    glGenBuffers(1, &g.lights);
    glBindBuffer(GL_UNIFORM_BUFFER, g.lights);
    // Reserved once at full size; render overwrites the contents each frame.
    glBufferData(GL_UNIFORM_BUFFER, sizeof(LightBlock), nullptr, GL_DYNAMIC_DRAW);
}

// Defined here because deleting Gl needs its full type, which only this file has.
Renderer::~Renderer() = default;

// Uses no GL itself, so it can be called on a headless renderer too. The reference is to the
// renderer's own list, which the next call or the next render builds again.
const DrawList& Renderer::prepare(const Camera& camera) {
    list_.build(host_, camera, meshes_);
    return list_;
}

void Renderer::render() {
    if (!gl_) return;
    Gl& g = *gl_;
    lastDrawCalls_ = 0;
    const int w = window_.width(), h = window_.height();
    // A window without area has no pixels to fill, and the aspect ratio below divides by h.
    if (w < 1 || h < 1) return;
    Camera* camera = Camera::main(host_);
    // Without a main camera, the first of the host's cameras stands in.
    if (!camera && !Camera::allCameras(host_).empty()) camera = Camera::allCameras(host_).front();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    // With no camera the window is cleared to black, so it doesn't keep showing an old frame.
    if (!camera) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    prepare(*camera);
    // Counts only frames that had a camera; effects receive it below as their frame number.
    ++framesDrawn_;

    g.fitFramebuffers(w, h);
    // The viewport set above still fits, since the offscreen buffers were just given the window's
    // size.
    glBindFramebuffer(GL_FRAMEBUFFER, g.frame[0]);
    const glm::vec4 bg = camera->backgroundColor;
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Meshes are wound counter-clockwise in the world, and the view keeps the game's right on the
    // screen's right, a mirror of OpenGL's own view: on screen their fronts turn clockwise.
    glFrontFace(GL_CW);

    // Starts zeroed, so unused light slots hold no leftovers.
    LightBlock block{};
    const auto& local = list_.localLights();
    for (std::size_t i = 0; i < local.size(); ++i) {
        // Light i owns slots 3i to 3i + 2, so light 2 fills 6, 7 and 8, just as the shader reads
        // them. The arrays have room for exactly DrawList's limits, which the lists must not
        // exceed.
        block.local[i * 3] = local[i].positionRange;
        block.local[i * 3 + 1] = local[i].colorSpot;
        block.local[i * 3 + 2] = local[i].directionCone;
    }
    const auto& directional = list_.directionalLights();
    for (std::size_t i = 0; i < directional.size(); ++i) {
        block.directional[i * 2] = directional[i].direction;
        block.directional[i * 2 + 1] = directional[i].color;
    }
    block.counts = {static_cast<int>(local.size()), static_cast<int>(directional.size()), 0, 0};
    glBindBuffer(GL_UNIFORM_BUFFER, g.lights);
    glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof block, &block);
    glBindBufferBase(GL_UNIFORM_BUFFER, 0, g.lights);

    const RenderSettings& look = RenderSettings::current(host_);
    glUseProgram(g.scene);
    // Read from right to left: world to view, then view to clip space.
    const glm::mat4 viewProjection = camera->projectionMatrix() * camera->viewMatrix();
    glUniformMatrix4fv(g.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    const glm::vec3 eye = camera->transform().position();
    glUniform3fv(g.eye, 1, glm::value_ptr(eye));
    glUniform3fv(g.ambientSky, 1, glm::value_ptr(glm::vec3(look.ambientSky)));
    glUniform3fv(g.ambientGround, 1, glm::value_ptr(glm::vec3(look.ambientGround)));
    glUniform3fv(g.fogColor, 1, glm::value_ptr(glm::vec3(look.fogColor)));
    // Switching fog off is a density of 0: the exponent becomes 0, exp gives 1 and the surface
    // colour passes unchanged. A negative density also counts as 0; squared in the shader, it
    // would otherwise still make fog.
    glUniform1f(g.fogDensity, look.fog ? std::max(0.0f, look.fogDensity) : 0.0f);

    const auto& instances = list_.instances();
    glBindBuffer(GL_ARRAY_BUFFER, g.instances);
    const std::size_t bytes = instances.size() * sizeof(InstanceData);
    // Growing to twice the need keeps reallocation rare: 100 instances reserve room for 200, and
    // the next growth comes at 201. The old contents may go, as all instances are uploaded again
    // below.
    if (instances.size() > g.instanceCapacity) {
        g.instanceCapacity = instances.size() * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.instanceCapacity * sizeof(InstanceData)),
                     nullptr, GL_STREAM_DRAW);
    }
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances.data());
    glActiveTexture(GL_TEXTURE0);
    for (const DrawBatch& batch : list_.batches()) {
        const Gl::Mesh& mesh = g.mesh(meshes_, batch.mesh);
        glBindVertexArray(mesh.vao);
        // Needed for each batch: building a new mesh leaves its vertex buffer bound here, and the
        // attribute pointers below take whichever buffer is bound at the time of the call.
        glBindBuffer(GL_ARRAY_BUFFER, g.instances);
        // GL 3.3 has no draw call that starts at a given instance, so the pointers themselves are
        // moved to the batch's first one. For firstInstance 10 they start 10 *
        // sizeof(InstanceData) bytes in.
        const std::size_t base = batch.firstInstance * sizeof(InstanceData);
        // A matrix takes four attributes, one per column, 16 bytes apart: column 2 goes to
        // location 5, 32 bytes into the model.
        for (GLuint c = 0; c < 4; ++c)
            glVertexAttribPointer(
                3 + c, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                reinterpret_cast<void*>(base + offsetof(InstanceData, model) + c * sizeof(glm::vec4)));
        glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                              reinterpret_cast<void*>(base + offsetof(InstanceData, color)));
        glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                              reinterpret_cast<void*>(base + offsetof(InstanceData, emission)));
        // With the flag at 0 the shader skips the texture, so whatever an earlier batch left bound
        // doesn't matter.
        glUniform1i(g.hasTexture, batch.texture ? 1 : 0);
        if (batch.texture) glBindTexture(GL_TEXTURE_2D, g.texture(batch.texture));
        glUniform2f(g.uvOffset, batch.offset.x, batch.offset.y);
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(batch.instanceCount));
        ++lastDrawCalls_;
    }

    // Image effects on the camera, each a pass from one colour buffer to the other, the last to the screen.
    g.passes.clear();
    // Effects run in the order getComponents returns them. One that is disabled or would change
    // nothing costs no pass.
    for (ImageEffect* effect : camera->object().getComponents<ImageEffect>())
        if (effect->enabled() && effect->changesPicture()) g.passes.push_back(effect->pass(framesDrawn_));
    glDisable(GL_DEPTH_TEST);
    // The full-screen triangle turns counter-clockwise, which counts as a back face under the
    // GL_CW setting above, so culling would remove it.
    glDisable(GL_CULL_FACE);
    if (g.passes.empty()) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, g.frame[0]);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // Both sides have the same size, so this copies pixel for pixel.
        glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    } else {
        glUseProgram(g.post);
        glUniform1f(g.postAspect, static_cast<float>(w) / static_cast<float>(h));
        glBindVertexArray(g.emptyVao);
        for (std::size_t i = 0; i < g.passes.size(); ++i) {
            const EffectPass& p = g.passes[i];
            const bool last = i + 1 == g.passes.size();
            // With three passes, the first reads buffer 0 and writes 1, the second reads 1 and
            // writes 0, and the third reads 0 and writes the window. A pass thus never samples the
            // buffer it draws into, which GL leaves undefined.
            glBindFramebuffer(GL_FRAMEBUFFER, last ? 0 : g.frame[(i + 1) % 2]);
            glBindTexture(GL_TEXTURE_2D, g.colour[i % 2]);
            glUniform1i(g.postKind, p.kind);
            glUniform4fv(g.postA, 1, glm::value_ptr(p.a));
            glUniform4fv(g.postB, 1, glm::value_ptr(p.b));
            glUniform4fv(g.postC, 1, glm::value_ptr(p.c));
            glDrawArrays(GL_TRIANGLES, 0, 3);
            ++lastDrawCalls_;
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Unbound so that later GL calls elsewhere can't alter a mesh's recorded state by accident.
    glBindVertexArray(0);
}

}  // namespace gm
