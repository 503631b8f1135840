#include "Platform/Backends/GlRenderer.h"

#include "Platform/Backends/Meshes.h"
#include "Platform/Backends/RenderMath.h"
#include "Platform/Backends/Window.h"
#include "Platform/GameObject.h"
#include "Platform/Physics/HeightFog.h"
#include "Platform/Rendering/Camera.h"
#include "Platform/Rendering/Light.h"
#include "Platform/Rendering/MeshFilter.h"
#include "Platform/Rendering/MeshRenderer.h"
#include "Platform/Rendering/QualitySettings.h"
#include "Platform/Rendering/RenderSettings.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <stdexcept>
#include <string>
#include <tuple>

namespace rw {
namespace {

constexpr int MaxLights = 8;
const char* const MeshNames[] = {"box", "cylinder", "plane", "ramp", "wheel"};

const char* const SceneVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
uniform mat4 uViewProjection;
uniform mat4 uShadowMatrix;
out vec3 vWorld;
out vec4 vShadow;
out vec3 vSurface;
out vec3 vLocalNormal;
out vec3 vNormal;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vec3 x = model[0].xyz, y = model[1].xyz, z = model[2].xyz;
    // The cofactors: the inverse transpose up to its scale, safe for flattened objects.
    mat3 normalMatrix = mat3(cross(y, z), cross(z, x), cross(x, y));
    vWorld = world.xyz;
    vShadow = uShadowMatrix * world;
    // The object's own axes in metres, for textures that keep their size however it is scaled.
    vSurface = aPosition * vec3(length(x), length(y), length(z));
    vLocalNormal = aNormal;
    vNormal = normalMatrix * aNormal * sign(dot(x, cross(y, z)) + 1e-12);
    gl_Position = uViewProjection * world;
}
)";

const char* const SceneFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vShadow;
in vec3 vSurface;
in vec3 vLocalNormal;
uniform vec4 uColor;
uniform int uTextured;
uniform sampler2D uMainTexture;
uniform float uTextureSize;
uniform int uShadows;
uniform highp sampler2DShadow uShadowMap;
uniform float uShadowTexel;
uniform int uHeightFog;
uniform float uHeightFogDensity;
uniform float uHeightFogBase;
uniform float uHeightFogFalloff;
uniform vec3 uEmission;
uniform float uGlossiness;
uniform float uMetallic;
uniform vec3 uCameraPosition;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform int uFog;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform int uLightCount;
uniform vec4 uLightPosition[8];
uniform vec4 uLightColor[8];
uniform vec4 uLightSpot[8];
out vec4 fragColor;

vec3 Shade(vec3 albedo, vec3 n, vec3 v, vec3 l, vec3 radiance) {
    float diffuse = max(dot(n, l), 0.0);
    if (diffuse <= 0.0) return vec3(0.0);
    vec3 h = normalize(l + v);
    float shininess = exp2(10.0 * uGlossiness + 1.0);
    float specular = pow(max(dot(n, h), 0.0), shininess) * (shininess + 8.0) / 25.0;
    vec3 specularColor = mix(vec3(0.04), albedo, uMetallic) * uGlossiness;
    return radiance * (albedo * (1.0 - uMetallic * 0.8) * diffuse + specularColor * specular * diffuse);
}

// The share of sunlight reaching this point: 3 by 3 filtered taps of the sun's depth map.
float Sunlight(vec3 n) {
    if (uShadows == 0) return 1.0;
    vec3 c = vShadow.xyz / vShadow.w;
    if (any(lessThan(c, vec3(0.0))) || any(greaterThan(c, vec3(1.0)))) return 1.0;
    float bias = 0.0008 + 0.0025 * (1.0 - abs(dot(n, uToSun)));
    float lit = 0.0;
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x)
            lit += texture(uShadowMap, vec3(c.xy + vec2(float(x), float(y)) * uShadowTexel, c.z - bias));
    return lit / 9.0;
}

void main() {
    vec3 n = normalize(vNormal);
    vec3 v = normalize(uCameraPosition - vWorld);
    if (dot(n, v) < 0.0) n = -n;
    vec3 albedo = uColor.rgb;
    if (uTextured != 0) {
        // Projected along the object's own axis the face looks down; the object's centre in a
        // tile's middle. The textures are centred on mid grey: twice them tints the colour.
        vec3 a = abs(vLocalNormal);
        vec2 uv = a.y >= a.x && a.y >= a.z ? vSurface.xz : (a.x >= a.z ? vSurface.zy : vSurface.xy);
        albedo *= 2.0 * texture(uMainTexture, uv / uTextureSize + 0.5).rgb;
    }
    vec3 hemisphere = uAmbient * (1.15 + 0.35 * n.y);
    vec3 color = albedo * hemisphere + uEmission;
    color += Shade(albedo, n, v, uToSun, uSunColor) * Sunlight(n);
    for (int i = 0; i < uLightCount; ++i) {
        vec3 toLight = uLightPosition[i].xyz - vWorld;
        float range = uLightPosition[i].w;
        float distance = length(toLight);
        if (distance >= range) continue;
        vec3 l = toLight / max(distance, 1e-4);
        float fall = 1.0 - distance / range;
        float attenuation = fall * fall;
        if (uLightSpot[i].w > -1.5) {
            float c = dot(-l, uLightSpot[i].xyz);
            attenuation *= smoothstep(uLightSpot[i].w, mix(uLightSpot[i].w, 1.0, 0.2), c);
        }
        color += Shade(albedo, n, v, l, uLightColor[i].rgb * attenuation);
    }
    if (uFog != 0) {
        float f = exp(-uFogDensity * length(uCameraPosition - vWorld));
        color = mix(uFogColor, color, clamp(f, 0.0, 1.0));
    }
    if (uHeightFog != 0) {
        // Density k * exp(-a * (h - base)) integrated along the ray from the eye.
        vec3 ray = vWorld - uCameraPosition;
        float distance = length(ray);
        float a = uHeightFogFalloff;
        float h0 = uCameraPosition.y - uHeightFogBase;
        float dy = ray.y;
        float amount = uHeightFogDensity * exp(-a * max(h0, -20.0)) * distance;
        if (abs(dy) > 1e-3) amount *= (1.0 - exp(-a * dy)) / (a * dy);
        float f = exp(-max(amount, 0.0));
        color = mix(uFogColor, color, clamp(f, 0.0, 1.0));
    }
    fragColor = vec4(color, uColor.a);
}
)";

const char* const DepthVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
uniform mat4 uViewProjection;
void main() {
    gl_Position = uViewProjection * mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
}
)";

const char* const DepthFragment = R"(
void main() {}
)";

constexpr int ShadowSize = 2048;
constexpr int TextureSize = 256;
// The metres one tile of a material's texture covers.
constexpr float TextureMetres = 8.0f;

float Hash(int x, int y, int seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                      static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
}

// Smooth noise that tiles every `period` cells.
float Noise(float x, float y, int period, int seed) {
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    auto at = [&](int i, int j) {
        return Hash(((i % period) + period) % period, ((j % period) + period) % period, seed);
    };
    const float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    const float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return top + (bottom - top) * sy;
}

// A tiling picture for a texture name, centred on mid grey: asphalt with a dashed centre line and
// edge lines for roads, grass, else a checker.
std::vector<std::uint8_t> ProceduralTexture(const std::string& name) {
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const int kind = lower.find("road") != std::string::npos    ? 0
                     : lower.find("grass") != std::string::npos ? 1
                                                                : 2;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(TextureSize) * TextureSize * 4);
    const float metre = static_cast<float>(TextureSize) / TextureMetres;
    for (int y = 0; y < TextureSize; ++y) {
        for (int x = 0; x < TextureSize; ++x) {
            float r = 0.5f, gr = 0.5f, b = 0.5f;
            const float u = static_cast<float>(x) + 0.5f, v = static_cast<float>(y) + 0.5f;
            if (kind == 0) {
                const float grain = 0.75f * Hash(x, y, 1) + 0.25f * Noise(u / 8, v / 8, TextureSize / 8, 2);
                r = gr = b = 0.42f + 0.16f * grain;
                const float across = std::abs(u - TextureSize * 0.5f);
                const bool centre = across < 0.07f * metre && std::fmod(v, 3.0f * metre) < 1.5f * metre;
                const bool edge = std::abs(across - 3.6f * metre) < 0.07f * metre;
                if (centre || edge) r = gr = b = 0.95f;
            } else if (kind == 1) {
                const float patches = Noise(u / 32, v / 32, TextureSize / 32, 3);
                const float blades = Hash(x, y, 4);
                const float shade = 0.38f + 0.18f * patches + 0.14f * blades;
                r = shade * 0.95f, gr = shade, b = shade * 0.9f;
            } else {
                const bool odd = ((x / (TextureSize / 8)) + (y / (TextureSize / 8))) % 2 != 0;
                r = gr = b = odd ? 0.42f : 0.58f;
            }
            std::uint8_t* out = pixels.data() + (static_cast<std::size_t>(y) * TextureSize + x) * 4;
            out[0] = static_cast<std::uint8_t>(std::clamp(r, 0.0f, 1.0f) * 255);
            out[1] = static_cast<std::uint8_t>(std::clamp(gr, 0.0f, 1.0f) * 255);
            out[2] = static_cast<std::uint8_t>(std::clamp(b, 0.0f, 1.0f) * 255);
            out[3] = 255;
        }
    }
    return pixels;
}
// Half the side of the square around the camera's target that casts and takes shadows, in metres.
constexpr float ShadowReach = 30.0f;

// The sun's view of a box around `center`, looking along -toSun, to clip space.
Matrix4 SunViewProjection(Vector3 center, Vector3 toSun) {
    const Vector3 f = (toSun * -1.0f).normalized();
    const Vector3 helper = std::abs(f.y) > 0.99f ? Vector3{1, 0, 0} : Vector3{0, 1, 0};
    const Vector3 r = Vector3::Cross(f, helper).normalized();
    const Vector3 u = Vector3::Cross(r, f);
    const Vector3 eye = center + toSun * 100.0f;
    Matrix4 view;
    const Vector3 rows[3] = {r, u, f * -1.0f};
    for (int i = 0; i < 3; ++i) {
        view.at(i, 0) = rows[i].x;
        view.at(i, 1) = rows[i].y;
        view.at(i, 2) = rows[i].z;
        view.at(i, 3) = -Vector3::Dot(rows[i], eye);
    }
    const float nearPlane = 1.0f, farPlane = 250.0f;
    Matrix4 ortho;
    ortho.at(0, 0) = 1.0f / ShadowReach;
    ortho.at(1, 1) = 1.0f / ShadowReach;
    ortho.at(2, 2) = -2.0f / (farPlane - nearPlane);
    ortho.at(2, 3) = -(farPlane + nearPlane) / (farPlane - nearPlane);
    return ortho * view;
}

const char* const SkyVertex = R"(
out vec2 vNdc;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vNdc = corner * 2.0 - 1.0;
    gl_Position = vec4(vNdc, 0.999999, 1.0);
}
)";

const char* const SkyFragment = R"(
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform float uRotation;
uniform int uFog;
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
    vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
    vec3 d = normalize(far.xyz / far.w - uCameraPosition);
    // The sky's own pattern turns with its rotation; the sun stays where its light is.
    float c = cos(uRotation), s = sin(uRotation);
    vec3 r = vec3(c * d.x - s * d.z, d.y, s * d.x + c * d.z);
    float azimuth = atan(r.x, r.z);
    float up = d.y;
    vec3 sky = mix(uHorizon, uZenith, pow(clamp(up, 0.0, 1.0), 0.55));
    float band = 0.5 + 0.5 * sin(azimuth * 3.0 + 1.3) * sin(azimuth * 5.0 + 0.4);
    sky = mix(sky, vec3(1.0), 0.08 * band * (1.0 - smoothstep(0.0, 0.35, abs(up - 0.12))));
    vec3 color = up >= 0.0 ? sky : mix(uHorizon, uGround, clamp(-up * 4.0, 0.0, 1.0));
    float sun = max(dot(d, uToSun), 0.0);
    color += uSunColor * (pow(sun, 900.0) * 2.0 + pow(sun, 12.0) * 0.12);
    if (uFog != 0) color = mix(color, uFogColor, 1.0 - smoothstep(-0.02, 0.3, up));
    fragColor = vec4(color, 1.0);
}
)";

const char* const UiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const UiFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uImage;
out vec4 fragColor;
void main() {
    fragColor = texture(uImage, vUv) * vColor;
}
)";

GLuint Compile(GLenum stage, const std::string& source) {
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        throw std::runtime_error(std::string("a shader does not compile: ") + log);
    }
    return shader;
}

GLuint Link(bool gles, const char* vertex, const char* fragment) {
    const std::string header =
        gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
    const GLuint vs = Compile(GL_VERTEX_SHADER, header + vertex);
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, header + fragment);
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        throw std::runtime_error(std::string("shaders do not link: ") + log);
    }
    return program;
}

struct GpuMesh {
    GLuint vao = 0, vertices = 0, indices = 0;
    GLsizei indexCount = 0;
};

// A framebuffer of its own: colour and depth render buffers, multisampled or not.
struct Target {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0, samples = 0;

    void Release() {
        if (fbo) glDeleteFramebuffers(1, &fbo);
        if (color) glDeleteRenderbuffers(1, &color);
        if (depth) glDeleteRenderbuffers(1, &depth);
        fbo = color = depth = 0;
        width = height = samples = 0;
    }
    void Ensure(int w, int h, int s) {
        if (fbo && w == width && h == height && s == samples) return;
        Release();
        width = w, height = h, samples = s;
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glGenRenderbuffers(1, &color);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_RGBA8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_DEPTH_COMPONENT24, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    }
};

void Uniform(GLuint program, const char* name, Vector3 v) {
    glUniform3f(glGetUniformLocation(program, name), v.x, v.y, v.z);
}
void Uniform(GLuint program, const char* name, Color c) {
    glUniform3f(glGetUniformLocation(program, name), c.r, c.g, c.b);
}
void Uniform(GLuint program, const char* name, float v) {
    glUniform1f(glGetUniformLocation(program, name), v);
}
void Uniform(GLuint program, const char* name, int v) {
    glUniform1i(glGetUniformLocation(program, name), v);
}
void Uniform(GLuint program, const char* name, const Matrix4& m) {
    glUniformMatrix4fv(glGetUniformLocation(program, name), 1, GL_FALSE, m.m.data());
}

Color Scaled(Color c, float s) {
    return {c.r * s, c.g * s, c.b * s, c.a};
}
Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}

Camera* ViewingCamera() {
    if (Camera* main = Camera::main()) return main;
    const std::vector<Camera*> all = Camera::allCameras();
    return all.empty() ? nullptr : all.back();
}

} // namespace

struct GlRenderer::Impl {
    bool gles = false;
    GLuint sceneProgram = 0, skyProgram = 0, uiProgram = 0, depthProgram = 0;
    GLuint shadowFbo = 0, shadowMap = 0;
    // The procedural textures by name, made the first time one is asked for.
    std::map<std::string, GLuint> textures;

    GLuint TextureNamed(const std::string& name) {
        auto [it, added] = textures.try_emplace(name, 0);
        if (!added) return it->second;
        const std::vector<std::uint8_t> pixels = ProceduralTexture(name);
        glGenTextures(1, &it->second);
        glBindTexture(GL_TEXTURE_2D, it->second);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, TextureSize, TextureSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     pixels.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        return it->second;
    }
    GLuint emptyVao = 0;
    GpuMesh meshes[std::size(MeshNames)];
    GLuint instances = 0;
    GLuint uiVao = 0, uiBuffer = 0, whiteTexture = 0;
    int maxSamples = 0;
    Target scene;   // drawn into, multisampled when anti-aliasing
    Target resolve; // the multisampled picture resolved, before scaling to the window

    struct CachedImage {
        std::weak_ptr<const UiImage> image;
        std::uint64_t version = 0;
        GLuint texture = 0;
    };
    std::map<const UiImage*, CachedImage> images;

    // One draw: a mesh, a material and whether the sun lights it, with every object's matrix.
    struct Batch {
        int mesh = 0;
        const Material* material = nullptr;
        bool sunlit = true;
        bool transparent = false;
        std::vector<Matrix4> models;
    };
};

GlRenderer::GlRenderer(Window& window) : impl_(std::make_unique<Impl>()), window_(window) {
    Impl& g = *impl_;
    g.gles = window.gles();
    g.sceneProgram = Link(g.gles, SceneVertex, SceneFragment);
    g.skyProgram = Link(g.gles, SkyVertex, SkyFragment);
    g.uiProgram = Link(g.gles, UiVertex, UiFragment);
    g.depthProgram = Link(g.gles, DepthVertex, DepthFragment);
    glGetIntegerv(GL_MAX_SAMPLES, &g.maxSamples);
    glGenVertexArrays(1, &g.emptyVao);
    glGenBuffers(1, &g.instances);

    for (std::size_t i = 0; i < std::size(MeshNames); ++i) {
        const MeshData data = BuiltInMesh(MeshNames[i]);
        GpuMesh& mesh = g.meshes[i];
        glGenVertexArrays(1, &mesh.vao);
        glBindVertexArray(mesh.vao);
        glGenBuffers(1, &mesh.vertices);
        glBindBuffer(GL_ARRAY_BUFFER, mesh.vertices);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshData::Vertex)),
                     data.vertices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshData::Vertex), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshData::Vertex),
                              reinterpret_cast<const void*>(sizeof(Vector3)));
        glGenBuffers(1, &mesh.indices);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        mesh.indexCount = static_cast<GLsizei>(data.indices.size());
        glBindBuffer(GL_ARRAY_BUFFER, g.instances);
        for (GLuint k = 0; k < 4; ++k) {
            glEnableVertexAttribArray(2 + k);
            glVertexAttribDivisor(2 + k, 1);
        }
    }

    glGenVertexArrays(1, &g.uiVao);
    glBindVertexArray(g.uiVao);
    glGenBuffers(1, &g.uiBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, g.uiBuffer);
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(4 * sizeof(float)));
    glBindVertexArray(0);

    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &g.whiteTexture);
    glBindTexture(GL_TEXTURE_2D, g.whiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

GlRenderer::~GlRenderer() {
    Impl& g = *impl_;
    g.scene.Release();
    g.resolve.Release();
    for (GpuMesh& mesh : g.meshes) {
        glDeleteVertexArrays(1, &mesh.vao);
        glDeleteBuffers(1, &mesh.vertices);
        glDeleteBuffers(1, &mesh.indices);
    }
    for (auto& [key, cached] : g.images) glDeleteTextures(1, &cached.texture);
    glDeleteTextures(1, &g.whiteTexture);
    glDeleteBuffers(1, &g.instances);
    glDeleteBuffers(1, &g.uiBuffer);
    glDeleteVertexArrays(1, &g.uiVao);
    glDeleteVertexArrays(1, &g.emptyVao);
    glDeleteProgram(g.sceneProgram);
    glDeleteProgram(g.skyProgram);
    glDeleteProgram(g.uiProgram);
    glDeleteProgram(g.depthProgram);
    for (const auto& [name, texture] : g.textures) glDeleteTextures(1, &texture);
    if (g.shadowFbo) glDeleteFramebuffers(1, &g.shadowFbo);
    if (g.shadowMap) glDeleteTextures(1, &g.shadowMap);
}

void GlRenderer::FrameEnd() {
    Impl& g = *impl_;
    stats_ = {};
    const int windowW = std::max(window_.drawableWidth(), 1), windowH = std::max(window_.drawableHeight(), 1);
    const float scale = std::clamp(QualitySettings::resolutionScale(), 0.1f, 1.0f);
    const int width = std::max(1, static_cast<int>(std::lround(static_cast<float>(windowW) * scale)));
    const int height = std::max(1, static_cast<int>(std::lround(static_cast<float>(windowH) * scale)));
    const int samples = std::min(QualitySettings::antiAliasing(), g.maxSamples);
    const bool offscreen = samples > 0 || width != windowW || height != windowH;

    if (offscreen) {
        g.scene.Ensure(width, height, samples);
        glBindFramebuffer(GL_FRAMEBUFFER, g.scene.fbo);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    glViewport(0, 0, width, height);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);

    Camera* camera = ViewingCamera();
    if (!camera) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        const Vector3 eye = camera->transform().position();
        const Matrix4 view = Matrix4::View(eye, camera->transform().rotation());
        const float aspect = static_cast<float>(width) / static_cast<float>(height);
        const Matrix4 projection = Matrix4::Perspective(
            std::clamp(camera->fieldOfView, 1.0f, 179.0f), aspect, std::max(camera->nearClipPlane, 0.001f),
            std::max(camera->farClipPlane, camera->nearClipPlane + 0.01f));
        const Matrix4 viewProjection = projection * view;

        // The sun: the first enabled directional light.
        Light* sun = nullptr;
        std::vector<Light*> lamps;
        for (Light* light : GameObject::FindObjectsOfType<Light>()) {
            if (!light->isActiveAndEnabled() || light->intensity <= 0) continue;
            if (light->type == LightType::Directional) {
                if (!sun) sun = light;
            } else if (static_cast<int>(lamps.size()) < MaxLights) {
                lamps.push_back(light);
            }
        }
        const Vector3 toSun =
            sun ? -sun->transform().forward().normalized() : Vector3{0.3f, 0.8f, 0.2f}.normalized();
        const Color sunColor = sun ? Scaled(sun->color, sun->intensity) : Color{0, 0, 0, 1};

        switch (camera->clearFlags) {
        case CameraClear::Skybox:
        case CameraClear::SolidColor: {
            const Color bg = camera->backgroundColor;
            glClearColor(bg.r, bg.g, bg.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        }
        case CameraClear::DepthOnly:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClear::Nothing:
            break;
        }
        if (camera->clearFlags == CameraClear::Skybox) {
            Color zenith = camera->backgroundColor, horizon = Mix(zenith, Color::white(), 0.5f),
                  ground = Scaled(Mix(zenith, Color{0.35f, 0.33f, 0.3f, 1}, 0.7f), 0.8f);
            float rotation = 0;
            if (const Material* sky = RenderSettings::skybox()) {
                if (sky->HasProperty("_SkyTint"))
                    zenith = sky->GetColor("_SkyTint");
                else if (sky->HasProperty(Material::MainColor))
                    zenith = sky->color();
                horizon = sky->HasProperty("_HorizonColor") ? sky->GetColor("_HorizonColor")
                                                            : Mix(zenith, Color::white(), 0.5f);
                if (sky->HasProperty("_GroundColor")) ground = sky->GetColor("_GroundColor");
                rotation = sky->GetFloat("_Rotation");
            }
            glUseProgram(g.skyProgram);
            Uniform(g.skyProgram, "uInverseViewProjection", viewProjection.Inverse());
            Uniform(g.skyProgram, "uCameraPosition", eye);
            Uniform(g.skyProgram, "uZenith", zenith);
            Uniform(g.skyProgram, "uHorizon", horizon);
            Uniform(g.skyProgram, "uGround", ground);
            Uniform(g.skyProgram, "uToSun", toSun);
            Uniform(g.skyProgram, "uSunColor", sunColor);
            Uniform(g.skyProgram, "uRotation", rotation * Mathf::Deg2Rad);
            Uniform(g.skyProgram, "uFog", RenderSettings::fog ? 1 : 0);
            Uniform(g.skyProgram, "uFogColor", RenderSettings::fogColor);
            glDepthMask(GL_FALSE);
            glBindVertexArray(g.emptyVao);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            glDepthMask(GL_TRUE);
            ++stats_.drawCalls;
            ++stats_.triangles;
        }

        // Every visible renderer, gathered by mesh, material and sunlight.
        std::map<std::tuple<int, const Material*, bool>, Impl::Batch> batches;
        for (MeshRenderer* renderer : GameObject::FindObjectsOfType<MeshRenderer>()) {
            if (!renderer->enabled()) continue;
            const GameObject& object = renderer->gameObject();
            if (!camera->SeesLayer(object.layer)) continue;
            const MeshFilter* filter = object.GetComponent<MeshFilter>();
            if (!filter) continue;
            const auto* found = std::find(std::begin(MeshNames), std::end(MeshNames), filter->mesh);
            if (found == std::end(MeshNames)) continue;
            const int mesh = static_cast<int>(found - std::begin(MeshNames));
            const Material* material = renderer->sharedMaterial();
            const bool sunlit = !sun || sun->LightsLayer(object.layer);
            Impl::Batch& batch = batches[{mesh, material, sunlit}];
            batch.mesh = mesh;
            batch.material = material;
            batch.sunlit = sunlit;
            batch.transparent = material && material->color().a < 0.999f;
            batch.models.push_back(LocalToWorld(object.transform()));
            ++stats_.objects;
        }

        std::vector<const Impl::Batch*> order;
        std::vector<Matrix4> all;
        for (const auto& [key, batch] : batches)
            if (!batch.transparent) order.push_back(&batch);
        for (const auto& [key, batch] : batches)
            if (batch.transparent) order.push_back(&batch);
        for (const Impl::Batch* batch : order)
            all.insert(all.end(), batch->models.begin(), batch->models.end());

        glBindBuffer(GL_ARRAY_BUFFER, g.instances);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(all.size() * sizeof(Matrix4)), all.data(),
                     GL_STREAM_DRAW);

        // The sun's depth map over the area around where the camera looks, opaque objects casting.
        const bool shadows = sun && QualitySettings::shadows();
        Matrix4 shadowMatrix;
        if (shadows) {
            if (!g.shadowMap) {
                glGenTextures(1, &g.shadowMap);
                glBindTexture(GL_TEXTURE_2D, g.shadowMap);
                glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, ShadowSize, ShadowSize, 0,
                             GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
                glGenFramebuffers(1, &g.shadowFbo);
                glBindFramebuffer(GL_FRAMEBUFFER, g.shadowFbo);
                glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, g.shadowMap, 0);
                const GLenum none = GL_NONE;
                glDrawBuffers(1, &none);
                glReadBuffer(GL_NONE);
            }
            const Vector3 forward = camera->transform().forward().normalized();
            const Vector3 target = eye + forward * (ShadowReach * 0.6f);
            // Snapped to the map's texels so that shadow edges stay put as the camera moves.
            const Matrix4 sunView = SunViewProjection(target, toSun);
            Vector3 snapped = sunView.MultiplyPoint(target);
            const float ndcTexel = 2.0f / ShadowSize;
            snapped = {std::round(snapped.x / ndcTexel) * ndcTexel - snapped.x,
                       std::round(snapped.y / ndcTexel) * ndcTexel - snapped.y, 0};
            Matrix4 nudge;
            nudge.at(0, 3) = snapped.x;
            nudge.at(1, 3) = snapped.y;
            const Matrix4 lightViewProjection = nudge * sunView;
            Matrix4 bias;
            for (int i = 0; i < 3; ++i) {
                bias.at(i, i) = 0.5f;
                bias.at(i, 3) = 0.5f;
            }
            shadowMatrix = bias * lightViewProjection;

            glBindFramebuffer(GL_FRAMEBUFFER, g.shadowFbo);
            glViewport(0, 0, ShadowSize, ShadowSize);
            glClear(GL_DEPTH_BUFFER_BIT);
            glUseProgram(g.depthProgram);
            Uniform(g.depthProgram, "uViewProjection", lightViewProjection);
            std::size_t start = 0;
            for (const Impl::Batch* batch : order) {
                const auto count = static_cast<GLsizei>(batch->models.size());
                if (!batch->transparent) {
                    const GpuMesh& mesh = g.meshes[batch->mesh];
                    glBindVertexArray(mesh.vao);
                    for (GLuint k = 0; k < 4; ++k)
                        glVertexAttribPointer(
                            2 + k, 4, GL_FLOAT, GL_FALSE, sizeof(Matrix4),
                            reinterpret_cast<const void*>(start * sizeof(Matrix4) + k * 4 * sizeof(float)));
                    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr, count);
                    ++stats_.drawCalls;
                    stats_.triangles += static_cast<std::int64_t>(mesh.indexCount / 3) * count;
                }
                start += batch->models.size();
            }
            glBindFramebuffer(GL_FRAMEBUFFER, offscreen ? g.scene.fbo : 0);
            glViewport(0, 0, width, height);
        }

        // Fog thickening towards the ground, when the scene has it for this camera.
        const HeightFog* heightFog = nullptr;
        if (GameObject* holder = GameObject::Find("Height Fog Global"))
            if (const HeightFog* fog = holder->GetComponent<HeightFog>())
                if (fog->isActiveAndEnabled() && (!fog->camera || fog->camera == camera)) heightFog = fog;

        glUseProgram(g.sceneProgram);
        const GLuint p = g.sceneProgram;
        Uniform(p, "uViewProjection", viewProjection);
        Uniform(p, "uShadowMatrix", shadowMatrix);
        Uniform(p, "uShadows", shadows ? 1 : 0);
        Uniform(p, "uShadowMap", 1);
        Uniform(p, "uShadowTexel", 1.0f / ShadowSize);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadows ? g.shadowMap : 0);
        glActiveTexture(GL_TEXTURE0);
        Uniform(p, "uMainTexture", 2);
        Uniform(p, "uTextureSize", TextureMetres);
        Uniform(p, "uHeightFog", heightFog ? 1 : 0);
        Uniform(p, "uHeightFogDensity", std::max(RenderSettings::fogDensity, 0.02f) * 2.0f);
        Uniform(p, "uHeightFogBase", 0.0f);
        Uniform(p, "uHeightFogFalloff", 0.3f);
        Uniform(p, "uCameraPosition", eye);
        Uniform(p, "uToSun", toSun);
        Uniform(p, "uAmbient", RenderSettings::ambientLight);
        Uniform(p, "uFog", RenderSettings::fog ? 1 : 0);
        Uniform(p, "uFogColor", RenderSettings::fogColor);
        Uniform(p, "uFogDensity", RenderSettings::fogDensity);
        GLfloat positions[MaxLights * 4] = {}, colors[MaxLights * 4] = {}, spots[MaxLights * 4] = {};
        for (std::size_t i = 0; i < lamps.size(); ++i) {
            const Light& lamp = *lamps[i];
            const Vector3 at = lamp.transform().position(), dir = lamp.transform().forward().normalized();
            const float cone =
                lamp.type == LightType::Spot
                    ? std::cos(std::clamp(lamp.spotAngle, 1.0f, 179.0f) * 0.5f * Mathf::Deg2Rad)
                    : -2.0f;
            const float values[3][4] = {{at.x, at.y, at.z, std::max(lamp.range, 0.01f)},
                                        {lamp.color.r * lamp.intensity, lamp.color.g * lamp.intensity,
                                         lamp.color.b * lamp.intensity, 1},
                                        {dir.x, dir.y, dir.z, cone}};
            std::copy(values[0], values[0] + 4, positions + i * 4);
            std::copy(values[1], values[1] + 4, colors + i * 4);
            std::copy(values[2], values[2] + 4, spots + i * 4);
        }
        Uniform(p, "uLightCount", static_cast<int>(lamps.size()));
        glUniform4fv(glGetUniformLocation(p, "uLightPosition"), MaxLights, positions);
        glUniform4fv(glGetUniformLocation(p, "uLightColor"), MaxLights, colors);
        glUniform4fv(glGetUniformLocation(p, "uLightSpot"), MaxLights, spots);

        std::size_t first = 0;
        bool blending = false;
        for (const Impl::Batch* batch : order) {
            if (batch->transparent && !blending) {
                blending = true;
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                glDepthMask(GL_FALSE);
                // Glass sitting on a body shares its faces: the body's win.
                glEnable(GL_POLYGON_OFFSET_FILL);
                glPolygonOffset(1, 1);
            }
            const Material* m = batch->material;
            const Color color = m ? m->color() : Color{0.8f, 0.8f, 0.8f, 1};
            glUniform4f(glGetUniformLocation(p, "uColor"), color.r, color.g, color.b, color.a);
            Uniform(p, "uEmission",
                    m && m->HasProperty("_EmissionColor") ? m->GetColor("_EmissionColor")
                                                          : Color{0, 0, 0, 1});
            Uniform(p, "uGlossiness", m ? std::clamp(m->GetFloat("_Glossiness"), 0.0f, 1.0f) : 0.2f);
            Uniform(p, "uMetallic", m ? std::clamp(m->GetFloat("_Metallic"), 0.0f, 1.0f) : 0.0f);
            Uniform(p, "uSunColor", batch->sunlit ? sunColor : Color{0, 0, 0, 1});
            const std::string texture = m ? m->mainTexture() : std::string();
            Uniform(p, "uTextured", texture.empty() ? 0 : 1);
            if (!texture.empty()) {
                const GLuint id = g.TextureNamed(texture);
                glActiveTexture(GL_TEXTURE2);
                glBindTexture(GL_TEXTURE_2D, id);
                glActiveTexture(GL_TEXTURE0);
            }

            const GpuMesh& mesh = g.meshes[batch->mesh];
            glBindVertexArray(mesh.vao);
            for (GLuint k = 0; k < 4; ++k)
                glVertexAttribPointer(
                    2 + k, 4, GL_FLOAT, GL_FALSE, sizeof(Matrix4),
                    reinterpret_cast<const void*>(first * sizeof(Matrix4) + k * 4 * sizeof(float)));
            const auto count = static_cast<GLsizei>(batch->models.size());
            glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr, count);
            ++stats_.drawCalls;
            stats_.triangles += static_cast<std::int64_t>(mesh.indexCount / 3) * count;
            first += batch->models.size();
        }
        glDisable(GL_BLEND);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glDepthMask(GL_TRUE);
        glBindVertexArray(0);
    }

    if (offscreen) {
        GLuint source = g.scene.fbo;
        if (samples > 0 && (width != windowW || height != windowH)) {
            // A multisampled picture resolves at its own size first, then scales to the window.
            g.resolve.Ensure(width, height, 0);
            glBindFramebuffer(GL_READ_FRAMEBUFFER, g.scene.fbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, g.resolve.fbo);
            glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            source = g.resolve.fbo;
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, width, height, 0, 0, windowW, windowH, GL_COLOR_BUFFER_BIT,
                          width == windowW && height == windowH ? GL_NEAREST : GL_LINEAR);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, windowW, windowH);
}

void GlRenderer::DrawUi(const std::vector<UiQuad>& quads) {
    Impl& g = *impl_;
    if (quads.empty()) return;
    const int windowW = std::max(window_.drawableWidth(), 1), windowH = std::max(window_.drawableHeight(), 1);

    // Textures of images gone are let go; new or changed images are uploaded.
    for (auto it = g.images.begin(); it != g.images.end();) {
        if (it->second.image.expired()) {
            glDeleteTextures(1, &it->second.texture);
            it = g.images.erase(it);
        } else {
            ++it;
        }
    }
    auto textureOf = [&](const std::shared_ptr<const UiImage>& image) -> GLuint {
        if (!image || image->width <= 0 || image->height <= 0 ||
            image->pixels.size() <
                static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height) * 4)
            return g.whiteTexture;
        Impl::CachedImage& cached = g.images[image.get()];
        if (cached.texture && cached.version == image->version && !cached.image.expired())
            return cached.texture;
        if (!cached.texture) glGenTextures(1, &cached.texture);
        cached.image = image;
        cached.version = image->version;
        glBindTexture(GL_TEXTURE_2D, cached.texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image->width, image->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     image->pixels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        return cached.texture;
    };

    // Two triangles per quad; runs of quads with the same texture share a draw.
    std::vector<float> vertices;
    vertices.reserve(quads.size() * 6 * 8);
    std::vector<std::pair<GLuint, GLsizei>> runs;
    for (const UiQuad& q : quads) {
        const GLuint texture = textureOf(q.image);
        if (runs.empty() || runs.back().first != texture) runs.push_back({texture, 0});
        const float corners[6][4] = {
            {q.x, q.y, q.u0, q.v1}, {q.x + q.w, q.y, q.u1, q.v1},       {q.x + q.w, q.y + q.h, q.u1, q.v0},
            {q.x, q.y, q.u0, q.v1}, {q.x + q.w, q.y + q.h, q.u1, q.v0}, {q.x, q.y + q.h, q.u0, q.v0}};
        for (const auto& c : corners)
            vertices.insert(vertices.end(), {c[0], c[1], c[2], c[3], q.r, q.g, q.b, q.a});
        runs.back().second += 6;
    }

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, windowW, windowH);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(g.uiProgram);
    glUniform2f(glGetUniformLocation(g.uiProgram, "uScreen"), static_cast<float>(windowW),
                static_cast<float>(windowH));
    Uniform(g.uiProgram, "uImage", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(g.uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.uiBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                 GL_STREAM_DRAW);
    GLint start = 0;
    for (const auto& [texture, count] : runs) {
        glBindTexture(GL_TEXTURE_2D, texture);
        glDrawArrays(GL_TRIANGLES, start, count);
        start += count;
        ++stats_.drawCalls;
        stats_.triangles += count / 3;
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

RgbaImage GlRenderer::ReadPixels() const {
    RgbaImage image;
    image.width = std::max(window_.drawableWidth(), 1);
    image.height = std::max(window_.drawableHeight(), 1);
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(image.width) *
                                  static_cast<std::size_t>(image.height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    // OpenGL's rows run from the bottom.
    image.pixels.resize(raw.size());
    const std::size_t row = static_cast<std::size_t>(image.width) * 4;
    for (int y = 0; y < image.height; ++y)
        std::copy_n(raw.data() + static_cast<std::size_t>(image.height - 1 - y) * row, row,
                    image.pixels.data() + static_cast<std::size_t>(y) * row);
    for (std::size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
    return image;
}

} // namespace rw
