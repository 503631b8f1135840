#include "Platform/Backends/GlShaders.h"

#include <stdexcept>
#include <string>

namespace rw::gl {
namespace {

// Shared by the sky and the scene: colours are lit in linear light, then tone mapped (ACES filmic,
// Narkowicz's fit) and put back in sRGB for the screen. The sky's gradient is the same function
// for the sky itself, for the reflections of shiny surfaces and for the fog at the horizon, so the
// far ground melts into the sky with no band between them.
const char* const Common = R"(
uniform float uExposure;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
vec3 ToLinear(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.2)); }
vec3 ToneMap(vec3 x) {
    x *= uExposure;
    x = clamp((x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0);
    return pow(x, vec3(1.0 / 2.2));
}
vec3 SkyGradient(vec3 d) {
    if (d.y >= 0.0) return mix(uHorizon, uZenith, pow(clamp(d.y, 0.0, 1.0), 0.55));
    return mix(uHorizon, uGround, smoothstep(0.0, 0.25, -d.y));
}
)";

const char* const SceneVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec2 aUv;
layout(location = 7) in vec4 aColor;
uniform mat4 uViewProjection;
uniform mat4 uShadowMatrix;
uniform float uShadowNormalOffset;
out vec3 vWorld;
out vec4 vShadow;
out vec3 vSurface;
out vec3 vLocalNormal;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vec3 x = model[0].xyz, y = model[1].xyz, z = model[2].xyz;
    // The cofactors: the inverse transpose up to its scale, safe for flattened objects.
    mat3 normalMatrix = mat3(cross(y, z), cross(z, x), cross(x, y));
    vWorld = world.xyz;
    // The object's own axes in metres, for textures that keep their size however it is scaled.
    vSurface = aPosition * vec3(length(x), length(y), length(z));
    vLocalNormal = aNormal;
    vec3 normal = normalMatrix * aNormal * sign(dot(x, cross(y, z)) + 1e-12);
    vNormal = normal;
    vec3 outwards = dot(normal, normal) > 0.0 ? normalize(normal) : vec3(0.0);
    vShadow = uShadowMatrix * vec4(world.xyz + outwards * uShadowNormalOffset, 1.0);
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProjection * world;
}
)";

const char* const SceneFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vShadow;
in vec3 vSurface;
in vec3 vLocalNormal;
in vec2 vUv;
in vec4 vColor;
uniform vec4 uColor;
uniform int uTextured;
uniform sampler2D uMainTexture;
uniform float uTextureSize;
uniform float uCutoff;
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
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform int uFog;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform int uLightCount;
uniform vec4 uLightPosition[12];
uniform vec4 uLightColor[12];
uniform vec4 uLightSpot[12];
out vec4 fragColor;

// Diffuse plus GGX specular for one light; lights are in units where a white surface facing a
// light of 1 shows 1.
vec3 Shade(vec3 albedo, vec3 f0, float a, vec3 n, vec3 v, vec3 l, vec3 radiance) {
    float NoL = dot(n, l);
    if (NoL <= 0.0) return vec3(0.0);
    vec3 h = normalize(l + v);
    float NoH = max(dot(n, h), 0.0), NoV = max(dot(n, v), 1e-3), LoH = max(dot(l, h), 0.0);
    float a2 = a * a;
    float d = NoH * NoH * (a2 - 1.0) + 1.0;
    float k = a * 0.5;
    float vis = 0.25 / ((NoL * (1.0 - k) + k) * (NoV * (1.0 - k) + k));
    vec3 F = f0 + (1.0 - f0) * pow(1.0 - LoH, 5.0);
    vec3 specular = F * min(a2 / (d * d) * vis, 400.0);
    return radiance * NoL * (albedo * (1.0 - uMetallic) + specular);
}

// The share of sunlight reaching this point: 3 by 3 filtered taps of the sun's depth map.
float Sunlight(vec3 n) {
    if (uShadows == 0) return 1.0;
    vec3 c = vShadow.xyz / vShadow.w;
    if (any(lessThan(c, vec3(0.0))) || any(greaterThan(c, vec3(1.0)))) return 1.0;
    float bias = 0.0004 + 0.0012 * (1.0 - abs(dot(n, uToSun)));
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
    vec3 albedo = ToLinear(uColor.rgb) * vColor.rgb;
    float alpha = uColor.a * vColor.a;
    if (uTextured == 1) {
        // Projected along the object's own axis the face looks down; the object's centre in a
        // tile's middle. The textures are centred on mid grey: twice them tints the colour.
        vec3 a = abs(vLocalNormal);
        vec2 uv = a.y >= a.x && a.y >= a.z ? vSurface.xz : (a.x >= a.z ? vSurface.zy : vSurface.xy);
        albedo *= 2.0 * texture(uMainTexture, uv / uTextureSize + 0.5).rgb;
    } else if (uTextured == 2) {
        vec4 picture = texture(uMainTexture, vUv);
        if (picture.a < uCutoff) discard;
        albedo *= picture.rgb;
        alpha *= picture.a;
    }
    float roughness = clamp(1.0 - uGlossiness, 0.06, 1.0);
    float a = roughness * roughness;
    vec3 f0 = mix(vec3(0.04), albedo, uMetallic);
    float NoV = max(dot(n, v), 0.0);

    vec3 color = albedo * (1.0 - uMetallic) * mix(uGroundAmbient, uSkyAmbient, 0.5 + 0.5 * n.y) + uEmission;
    float sunlight = Sunlight(n);
    color += Shade(albedo, f0, a, n, v, uToSun, uSunColor) * sunlight;
    // The sky mirrored: sharp on chrome and paint, a dull sheen on rough things, dimmer in shadow.
    vec3 r = reflect(-v, n);
    vec3 env = mix(SkyGradient(r), 0.5 * (uSkyAmbient + uGroundAmbient), roughness);
    vec3 fresnel = f0 + (max(vec3(1.0 - roughness), f0) - f0) * pow(1.0 - NoV, 5.0);
    color += env * fresnel * (0.6 + 0.4 * sunlight);
    alpha = max(alpha, clamp(dot(fresnel, vec3(0.33)), 0.0, 1.0));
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
        color += Shade(albedo, f0, a, n, v, l, uLightColor[i].rgb * attenuation);
    }
    if (uFog != 0) {
        float f = exp(-uFogDensity * length(uCameraPosition - vWorld));
        color = mix(uFogColor, color, clamp(f, 0.0, 1.0));
    }
    if (uHeightFog != 0) {
        // Density k * exp(-a * (h - base)) integrated along the ray from the eye.
        vec3 ray = vWorld - uCameraPosition;
        float distance = length(ray);
        float falloff = uHeightFogFalloff;
        float h0 = uCameraPosition.y - uHeightFogBase;
        float dy = ray.y;
        float amount = uHeightFogDensity * exp(-falloff * max(h0, -20.0)) * distance;
        if (abs(dy) > 1e-3) amount *= (1.0 - exp(-falloff * dy)) / (falloff * dy);
        float f = exp(-max(amount, 0.0));
        color = mix(uFogColor, color, clamp(f, 0.0, 1.0));
    }
    fragColor = vec4(ToneMap(color), alpha);
}
)";

// Reads positions and object matrices from the same locations as SceneVertex, so buffers laid out
// for the scene can feed the shadow pass too. The two must place a vertex at the same world
// position, or shadows would come away from their objects. Here uViewProjection is the sun's, set
// by ShadowMap::Begin.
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

// Depth is written without any help from the shader, and there is no colour to output. The empty
// stage is still needed because OpenGL ES does not link a program without a fragment shader.
const char* const DepthFragment = R"(
void main() {}
)";

// A triangle over the whole screen at the far depth; the view direction from the camera's axes (the
// right and up axes scaled to the screen's edges), so the far plane plays no part in it.
const char* const SkyVertex = R"(
out vec2 vNdc;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vNdc = corner * 2.0 - 1.0;
    gl_Position = vec4(vNdc, 1.0, 1.0);
}
)";

const char* const SkyFragment = R"(
in vec2 vNdc;
uniform vec3 uForward;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform float uRotation;
uniform float uClouds;
uniform int uFog;
uniform vec3 uFogColor;
out vec4 fragColor;
// Value noise of a plane, and four octaves of it: the clouds' shapes.
float Hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float Noise(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    return mix(mix(Hash(i), Hash(i + vec2(1.0, 0.0)), u.x), mix(Hash(i + vec2(0.0, 1.0)), Hash(i + vec2(1.0)), u.x),
               u.y);
}
float Billows(vec2 p) {
    float sum = 0.0, weight = 0.5;
    for (int i = 0; i < 4; ++i) {
        sum += weight * Noise(p);
        p = p * 2.03 + vec2(1.7, 9.2);
        weight *= 0.5;
    }
    return sum / 0.9375;
}
void main() {
    vec3 d = normalize(uForward + vNdc.x * uRight + vNdc.y * uUp);
    // The sky's own pattern turns with its rotation; the sun stays where its light is.
    float c = cos(uRotation), s = sin(uRotation);
    vec3 r = vec3(c * d.x - s * d.z, d.y, s * d.x + c * d.z);
    float azimuth = atan(r.x, r.z + 1e-6);
    float up = d.y;
    vec3 color = SkyGradient(d);
    float band = 0.5 + 0.5 * sin(azimuth * 3.0 + 1.3) * sin(azimuth * 5.0 + 0.4);
    color = mix(color, color * 1.25 + vec3(0.05), 0.3 * band * (1.0 - smoothstep(0.0, 0.35, abs(up - 0.12))));
    float sun = max(dot(d, uToSun), 0.0);
    color += uSunColor * (pow(sun, 900.0) * 12.0 + pow(sun, 12.0) * 0.15);
    if (uClouds > 0.0 && up > 0.0) {
        // Clouds on a layer high over the ground: flattened towards the horizon, lit by the sun on
        // the side facing it, as bright as the sky's light allows (grey at dusk, dark at night).
        vec2 layer = r.xz / (up + 0.08) * 0.9;
        float shape = Billows(layer);
        float cover = smoothstep(1.0 - uClouds, 1.25 - uClouds * 0.6, shape) * smoothstep(0.0, 0.12, up);
        vec3 light = 0.55 * (uZenith + uHorizon) + uSunColor * (0.12 + 0.25 * pow(sun, 4.0));
        vec3 shade = mix(light, uHorizon * 0.8, smoothstep(0.5, 1.0, shape) * 0.5);
        color = mix(color, shade, cover * 0.9);
    }
    if (uFog != 0) color = mix(color, uFogColor, 1.0 - smoothstep(-0.02, 0.3, up));
    fragColor = vec4(ToneMap(color), 1.0);
}
)";

// Positions share uScreen's units, with the origin at the bottom left because y is not flipped. On
// a 1920 by 1080 screen, (960, 270) becomes (0, -0.5). Depth is a constant 0, so what lies on top
// is up to the drawing order.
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

// Serves both the ui and the world program, so UiVertex and WorldVertex must both output vUv and
// vColor with these types. The product goes out as it is, with no lighting, fog or tone curve.
const char* const UiFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uImage;
out vec4 fragColor;
void main() {
    fragColor = texture(uImage, vUv) * vColor;
}
)";

// Pictures in the world (stickers), their corners placed in world space, tinted and unlit.
const char* const WorldVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Returns a shader that the caller must delete. OpenGL copies the text during glShaderSource, so a
// temporary string is fine as the source.
GLuint Compile(GLenum stage, const std::string& source) {
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // Zero filled, so the message is a valid string even if the driver writes nothing; a
        // longer log is cut to fit.
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        throw std::runtime_error(std::string("a shader does not compile: ") + log);
    }
    return shader;
}

GLuint LinkOne(bool gles, const std::string& vertex, const std::string& fragment) {
    // The #version line has to come before everything else in a shader, so it goes ahead of Common
    // too. ES has no default float precision in fragment shaders, hence the extra lines there.
    const std::string header =
        gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
    const GLuint vs = Compile(GL_VERTEX_SHADER, header + vertex);
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, header + fragment);
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // An attached shader is only marked for deletion here; it lives on until the program itself is
    // deleted.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    // Both stages can compile and still fail here, for instance when a fragment input has no
    // matching vertex output.
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        throw std::runtime_error(std::string("shaders do not link: ") + log);
    }
    return program;
}

} // namespace

// Needs a current context of the kind `gles` names, as the header chosen from it must suit the
// driver. The caller owns the programs and gives them back through Release.
Programs Programs::Link(bool gles) {
    Programs p;
    // Common must come before the body, since GLSL functions have to be declared before they are
    // used.
    p.scene = LinkOne(gles, SceneVertex, std::string(Common) + SceneFragment);
    p.sky = LinkOne(gles, SkyVertex, std::string(Common) + SkyFragment);
    p.ui = LinkOne(gles, UiVertex, UiFragment);
    p.depth = LinkOne(gles, DepthVertex, DepthFragment);
    p.world = LinkOne(gles, WorldVertex, UiFragment);
    return p;
}

// Needs the context current. glDeleteProgram ignores 0 and the handles are zeroed afterwards, so
// an empty set or a second call does nothing.
void Programs::Release() {
    for (GLuint program : {scene, sky, ui, depth, world}) glDeleteProgram(program);
    *this = {};
}

} // namespace rw::gl
