#include "Platform/Backends/GlRenderer.h"

#include "Platform/Backends/Daylight.h"
#include "Platform/Backends/GlCommon.h"
#include "Platform/Backends/GlImageTextures.h"
#include "Platform/Backends/GlMeshes.h"
#include "Platform/Backends/GlShaders.h"
#include "Platform/Backends/GlShadows.h"
#include "Platform/Backends/GlTextures.h"
#include "Platform/Backends/GlWorldImages.h"
#include "Platform/Backends/Window.h"
#include "Platform/Engine.h"
#include "Platform/GameObject.h"
#include "Platform/Models/ModelFile.h"
#include "Platform/Physics/HeightFog.h"
#include "Platform/Rendering/Camera.h"
#include "Platform/Rendering/Light.h"
#include "Platform/Rendering/MeshFilter.h"
#include "Platform/Rendering/MeshRenderer.h"
#include "Platform/Rendering/QualitySettings.h"
#include "Platform/Rendering/RenderSettings.h"
#include "Platform/Rendering/Sky.h"
#include "Platform/Resources.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <tuple>

namespace rw {
namespace {

using namespace gl;

constexpr int MaxLights = 12;
// How much brighter than its colour an emissive surface shines (lamps read as lit after tone mapping).
constexpr float EmissionStrength = 3.0f;
// Sent to both the sky and the scene program, so the two are exposed alike.
constexpr float Exposure = 0.85f;

// A framebuffer of its own: colour and depth render buffers, multisampled or not.
struct Target {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0, samples = 0;

    // Zeroing the names and sizes makes a second call harmless and lets the next Ensure build
    // afresh.
    void Release() {
        if (fbo) glDeleteFramebuffers(1, &fbo);
        if (color) glDeleteRenderbuffers(1, &color);
        if (depth) glDeleteRenderbuffers(1, &depth);
        fbo = color = depth = 0;
        width = height = samples = 0;
    }
    // Rebuilds only when the size or sample count changes, so a steady picture reuses its buffers.
    // Which framebuffer is bound afterwards depends on whether it rebuilt, so callers bind the one
    // they need.
    void Ensure(int w, int h, int s) {
        if (fbo && w == width && h == height && s == samples) return;
        Release();
        width = w, height = h, samples = s;
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glGenRenderbuffers(1, &color);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        // With s = 0 this makes ordinary single-sampled storage, so the same code serves both
        // targets.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_RGBA8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        // Depth needs the same sample count as colour, or the framebuffer is incomplete.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_DEPTH_COMPONENT24, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    }
};

Color Scaled(Color c, float s) {
    return {c.r * s, c.g * s, c.b * s, c.a};
}
Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}
Color Linear(Color c) {
    return {Mathf::SrgbToLinear(c.r), Mathf::SrgbToLinear(c.g), Mathf::SrgbToLinear(c.b), c.a};
}

// Without a main camera the last one in the list is used. Null means there is none, and FrameEnd
// then clears to black.
Camera* ViewingCamera() {
    if (Camera* main = Camera::main()) return main;
    const std::vector<Camera*> all = Camera::allCameras();
    return all.empty() ? nullptr : all.back();
}

// The six planes of a view-projection's frustum (Gribb and Hartmann), inside where a.p + d >= 0.
struct Frustum {
    // Two planes per clip axis, as a, b, c, d: index 2i holds the side where the axis reaches -w,
    // and 2i + 1 the side where it reaches +w.
    std::array<std::array<float, 4>, 6> planes{};

    explicit Frustum(const Matrix4& m) {
        for (int i = 0; i < 3; ++i)
            for (int sign : {1, -1}) {
                auto& p = planes[static_cast<std::size_t>(i * 2 + (sign < 0))];
                // A point is inside when -w <= x <= w, which is w + x >= 0 and w - x >= 0: row 3
                // of the matrix plus or minus the axis's row.
                for (int c = 0; c < 4; ++c) p[static_cast<std::size_t>(c)] = m.at(3, c) + sign * m.at(i, c);
                const float length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
                // With a normal of unit length, a.p + d is a distance in world units, which Sees
                // can compare with a radius.
                if (length > 0)
                    for (float& v : p) v /= length;
            }
    }
    // Rejects a sphere only when it lies wholly behind one plane: at radius 1, a distance of -0.5
    // stays and -1.5 goes. A sphere just outside a corner may pass, which costs a draw but loses
    // nothing visible.
    bool Sees(Vector3 c, float radius) const {
        for (const auto& p : planes)
            if (p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3] < -radius) return false;
        return true;
    }
};

// The world centre and radius of a mesh's bounding sphere placed by `model`.
std::pair<Vector3, float> WorldSphere(const Matrix4& model, const GpuMesh& mesh) {
    // The matrix's columns are the object's axes in the world, and the longest sets the scale, so
    // a stretched mesh still fits: scales of 1, 2 and 3 turn a radius of 2 into 6.
    const Vector3 center = model.MultiplyPoint(mesh.center);
    float scale = 0;
    for (int c = 0; c < 3; ++c)
        scale = std::max(scale, std::sqrt(model.at(0, c) * model.at(0, c) + model.at(1, c) * model.at(1, c) +
                                          model.at(2, c) * model.at(2, c)));
    return {center, mesh.radius * scale};
}

// The sky's colours on a clear day (sRGB): from the sky material when the scene has one, else from
// the scene's Sky, else from the camera's background colour.
SkyColors SkyOf(const Camera& camera) {
    SkyColors sky;
    if (const Material* material = RenderSettings::skybox()) {
        if (material->HasProperty("_SkyTint"))
            sky.zenith = material->GetColor("_SkyTint");
        else if (material->HasProperty(Material::MainColor))
            sky.zenith = material->color();
        sky.horizon = material->HasProperty("_HorizonColor") ? material->GetColor("_HorizonColor")
                                                             : Mix(sky.zenith, Color::white(), 0.5f);
        sky.ground = material->HasProperty("_GroundColor")
                         ? material->GetColor("_GroundColor")
                         : Scaled(Mix(sky.zenith, Color{0.35f, 0.33f, 0.3f, 1}, 0.7f), 0.8f);
        sky.rotation = material->GetFloat("_Rotation");
        sky.clouds = material->GetFloat("_Clouds");
        return sky;
    }
    for (const Sky* place : Engine::Current().EnabledComponents<Sky>())
        return {place->zenith, place->horizon, place->ground, 0, std::clamp(place->clouds, 0.0f, 1.0f)};
    sky.zenith = camera.backgroundColor;
    sky.horizon = Mix(sky.zenith, Color::white(), 0.5f);
    sky.ground = Scaled(Mix(sky.zenith, Color{0.35f, 0.33f, 0.3f, 1}, 0.7f), 0.8f);
    return sky;
}

SkyColors Linear(const SkyColors& sky) {
    SkyColors linear = sky;
    linear.zenith = Linear(sky.zenith);
    linear.horizon = Linear(sky.horizon);
    linear.ground = Linear(sky.ground);
    return linear;
}

} // namespace

struct GlRenderer::Impl {
    bool gles = false;
    Programs programs;
    std::unique_ptr<Meshes> meshes;
    std::unique_ptr<Textures> textures;
    ShadowMap shadows;
    // Has no attributes: a draw still needs some vertex array bound, even when the shader reads no
    // vertex data.
    GLuint emptyVao = 0;
    // Holds the matrices of all batches, refilled by each FrameEnd that has a camera.
    GLuint instances = 0;
    GLuint uiVao = 0, uiBuffer = 0;
    std::unique_ptr<ImageTextures> images;
    std::unique_ptr<WorldImagePass> worldImages;
    // The driver's limit, which caps the anti-aliasing the quality level asks for.
    int maxSamples = 0;
    Target scene;   // drawn into, multisampled when anti-aliasing
    Target resolve; // the multisampled picture resolved, before scaling to the window

    // One draw: a mesh part, a material and whether the sun lights it, with every object's matrix.
    struct Batch {
        int mesh = 0;
        const Material* material = nullptr;
        // Part of what tells batches apart, because the sun's colour is a uniform and so the same
        // for a whole draw.
        bool sunlit = true;
        bool transparent = false;
        std::vector<Matrix4> models;
        // Of the models, those that cast shadows (within the shadow map's reach).
        std::vector<Matrix4> casters;
        // Where this batch's models and casters begin in the shared instance buffer, counted in
        // matrices, not bytes.
        std::size_t first = 0, firstCaster = 0;
    };

    // Null while no engine is running; Meshes::Find takes that and still serves the built-in
    // meshes.
    ModelStore* models() const {
        return Engine::Running() ? &Engine::Current().resources().models() : nullptr;
    }

    void DrawSky(const Camera& camera, const SkyColors& sky, Vector3 toSun, Color sunColor, float aspect,
                 Color fogColor, Stats& stats);
    void SetSceneUniforms(Vector3 eye, Vector3 toSun, Color sunColor, const SkyColors& sky, Color fogColor,
                          bool shadowed, const HeightFog* heightFog, const std::vector<Light*>& lamps);
    void SetMaterial(const Material* m, Color sunColor);
};

void GlRenderer::Impl::DrawSky(const Camera& camera, const SkyColors& sky, Vector3 toSun, Color sunColor,
                               float aspect, Color fogColor, Stats& stats) {
    const GLuint p = programs.sky;
    glUseProgram(p);
    const Quaternion rotation = camera.transform().rotation();
    const float tanY = std::tan(camera.VerticalFieldOfView(aspect) * 0.5f * Mathf::Deg2Rad);
    Uniform(p, "uForward", (rotation * Vector3::forward()).normalized());
    Uniform(p, "uRight", (rotation * Vector3::right()).normalized() * (tanY * aspect));
    Uniform(p, "uUp", (rotation * Vector3::up()).normalized() * tanY);
    Uniform(p, "uZenith", Linear(sky.zenith));
    Uniform(p, "uHorizon", Linear(sky.horizon));
    Uniform(p, "uGround", Linear(sky.ground));
    Uniform(p, "uExposure", Exposure);
    Uniform(p, "uToSun", toSun);
    Uniform(p, "uSunColor", sunColor);
    Uniform(p, "uRotation", sky.rotation * Mathf::Deg2Rad);
    Uniform(p, "uClouds", QualitySettings::current().clouds ? sky.clouds : 0.0f);
    Uniform(p, "uFog", RenderSettings::fog ? 1 : 0);
    Uniform(p, "uFogColor", fogColor);
    glDepthMask(GL_FALSE);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
    ++stats.drawCalls;
    ++stats.triangles;
}

void GlRenderer::Impl::SetSceneUniforms(Vector3 eye, Vector3 toSun, Color sunColor, const SkyColors& sky,
                                        Color fogColor, bool shadowed, const HeightFog* heightFog,
                                        const std::vector<Light*>& lamps) {
    const GLuint p = programs.scene;
    glUseProgram(p);
    Uniform(p, "uShadowMatrix", shadows.textureMatrix());
    Uniform(p, "uShadows", shadowed ? 1 : 0);
    Uniform(p, "uShadowMap", 1);
    Uniform(p, "uShadowTexel", shadowed ? 1.0f / static_cast<float>(shadows.size()) : 0.0f);
    // Each point looks itself up in the sun's map a little off its surface, towards where it faces:
    // a texel and a half of the map, so that a surface never shadows itself in speckles.
    Uniform(p, "uShadowNormalOffset",
            shadowed ? 3.0f * shadows.reach() / static_cast<float>(shadows.size()) : 0.0f);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowed ? shadows.texture() : 0);
    glActiveTexture(GL_TEXTURE0);
    Uniform(p, "uMainTexture", 2);
    Uniform(p, "uTextureSize", TextureMetres);
    Uniform(p, "uHeightFog", heightFog ? 1 : 0);
    Uniform(p, "uHeightFogDensity", std::max(RenderSettings::fogDensity, 0.02f) * 0.8f);
    Uniform(p, "uHeightFogBase", 0.0f);
    Uniform(p, "uHeightFogFalloff", 0.3f);
    Uniform(p, "uCameraPosition", eye);
    Uniform(p, "uToSun", toSun);
    // The hemisphere's fill light: the sky's from above, the ground's from below.
    const FillLight fill = AmbientFill(Linear(sky), sunColor, Linear(RenderSettings::ambientLight));
    Uniform(p, "uSkyAmbient", fill.sky);
    Uniform(p, "uGroundAmbient", fill.ground);
    Uniform(p, "uZenith", Linear(sky.zenith));
    Uniform(p, "uHorizon", Linear(sky.horizon));
    Uniform(p, "uGround", Linear(sky.ground));
    Uniform(p, "uExposure", Exposure);
    Uniform(p, "uFog", RenderSettings::fog ? 1 : 0);
    Uniform(p, "uFogColor", fogColor);
    Uniform(p, "uFogDensity", RenderSettings::fogDensity);
    GLfloat positions[MaxLights * 4] = {}, colors[MaxLights * 4] = {}, spots[MaxLights * 4] = {};
    for (std::size_t i = 0; i < lamps.size(); ++i) {
        const Light& lamp = *lamps[i];
        const Vector3 at = lamp.transform().position(), dir = lamp.transform().forward().normalized();
        const float cone = lamp.type == LightType::Spot
                               ? std::cos(std::clamp(lamp.spotAngle, 1.0f, 179.0f) * 0.5f * Mathf::Deg2Rad)
                               : -2.0f;
        const Color c = Scaled(Linear(lamp.color), lamp.intensity);
        const float values[3][4] = {
            {at.x, at.y, at.z, std::max(lamp.range, 0.01f)}, {c.r, c.g, c.b, 1}, {dir.x, dir.y, dir.z, cone}};
        std::copy(values[0], values[0] + 4, positions + i * 4);
        std::copy(values[1], values[1] + 4, colors + i * 4);
        std::copy(values[2], values[2] + 4, spots + i * 4);
    }
    Uniform(p, "uLightCount", static_cast<int>(lamps.size()));
    glUniform4fv(glGetUniformLocation(p, "uLightPosition"), MaxLights, positions);
    glUniform4fv(glGetUniformLocation(p, "uLightColor"), MaxLights, colors);
    glUniform4fv(glGetUniformLocation(p, "uLightSpot"), MaxLights, spots);
}

// Needs the scene program in use. Uniforms keep their values between draws, so each value is set
// even when the material is null or lacks the property; otherwise the previous batch's would show
// through.
void GlRenderer::Impl::SetMaterial(const Material* m, Color sunColor) {
    const GLuint p = programs.scene;
    const Color color = m ? m->color() : Color{0.8f, 0.8f, 0.8f, 1};
    glUniform4f(glGetUniformLocation(p, "uColor"), color.r, color.g, color.b, color.a);
    const float strength =
        m && m->HasProperty("_EmissionStrength") ? m->GetFloat("_EmissionStrength") : EmissionStrength;
    Uniform(p, "uEmission",
            m && m->HasProperty("_EmissionColor") ? Scaled(Linear(m->GetColor("_EmissionColor")), strength)
                                                  : Color{0, 0, 0, 1});
    Uniform(p, "uGlossiness", m ? std::clamp(m->GetFloat("_Glossiness"), 0.0f, 1.0f) : 0.2f);
    Uniform(p, "uMetallic", m ? std::clamp(m->GetFloat("_Metallic"), 0.0f, 1.0f) : 0.0f);
    Uniform(p, "uCutoff", m ? m->GetFloat("_Cutoff") : 0.0f);
    Uniform(p, "uSunColor", sunColor);
    const std::string& texture = m ? m->mainTexture() : std::string();
    // 0 is untextured, 2 a texture with byUv set and 1 a texture without it.
    int textured = 0;
    if (!texture.empty()) {
        const Textures::Texture t = textures->Named(texture, models());
        textured = t.byUv ? 2 : 1;
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, t.id);
        glActiveTexture(GL_TEXTURE0);
    }
    Uniform(p, "uTextured", textured);
}

GlRenderer::GlRenderer(Window& window, UiSprites& sprites)
    : impl_(std::make_unique<Impl>()), window_(window) {
    // The window's GL context must be current by now, as everything below creates GL objects.
    Impl& g = *impl_;
    g.gles = window.gles();
    g.programs = Programs::Link(g.gles);
    glGetIntegerv(GL_MAX_SAMPLES, &g.maxSamples);
    glGenVertexArrays(1, &g.emptyVao);
    glGenBuffers(1, &g.instances);
    glBindBuffer(GL_ARRAY_BUFFER, g.instances);
    g.meshes = std::make_unique<Meshes>();
    g.textures = std::make_unique<Textures>();

    g.uiVao = InterleavedVertexArray(g.uiBuffer, {2, 2, 4}); // position, uv, colour
    g.images = std::make_unique<ImageTextures>();
    g.worldImages = std::make_unique<WorldImagePass>(sprites);
}

// The GL context must still be current: the parts that own GL objects are let go here by hand,
// along with the buffers and vertex arrays held as bare names.
GlRenderer::~GlRenderer() {
    Impl& g = *impl_;
    g.scene.Release();
    g.resolve.Release();
    g.meshes.reset();
    g.textures.reset();
    g.worldImages.reset();
    g.images.reset();
    glDeleteBuffers(1, &g.instances);
    glDeleteBuffers(1, &g.uiBuffer);
    glDeleteVertexArrays(1, &g.uiVao);
    glDeleteVertexArrays(1, &g.emptyVao);
    g.programs.Release();
}

void GlRenderer::FrameEnd() {
    Impl& g = *impl_;
    stats_ = {};
    g.textures->Prune();
    const int windowW = std::max(window_.drawableWidth(), 1), windowH = std::max(window_.drawableHeight(), 1);
    const QualityLevel& quality = QualitySettings::current();
    const float scale = std::clamp(quality.resolutionScale, 0.1f, 1.0f);
    const int width = std::max(1, static_cast<int>(std::lround(static_cast<float>(windowW) * scale)));
    const int height = std::max(1, static_cast<int>(std::lround(static_cast<float>(windowH) * scale)));
    const int samples = std::min(quality.antiAliasing, g.maxSamples);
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
            camera->VerticalFieldOfView(aspect), aspect, std::max(camera->nearClipPlane, 0.001f),
            std::max(camera->farClipPlane, camera->nearClipPlane + 0.01f));
        const Matrix4 viewProjection = projection * view;
        const Frustum frustum(viewProjection);
        const float detail = quality.detailDistance;

        // The sun: the first enabled directional light; of the lamps, those whose light comes nearest.
        Engine& engine = Engine::Current();
        Light* sun = nullptr;
        std::vector<Light*> shining;
        std::vector<LampReach> reaches;
        for (Light* light : engine.EnabledComponents<Light>()) {
            if (light->intensity <= 0) continue;
            if (light->type == LightType::Directional) {
                if (!sun) sun = light;
            } else {
                shining.push_back(light);
                reaches.push_back({light->transform().position(), light->range});
            }
        }
        std::vector<Light*> lamps;
        for (std::size_t i : LampsToLight(reaches, eye, MaxLights)) lamps.push_back(shining[i]);
        const Vector3 toSun =
            sun ? -sun->transform().forward().normalized() : Vector3{0.3f, 0.8f, 0.2f}.normalized();
        const Color sunColor = sun ? Scaled(Linear(sun->color), sun->intensity * 2.2f) : Color{0, 0, 0, 1};
        const SkyColors sky = sun ? UnderTheSun(SkyOf(*camera), toSun, sun->intensity) : SkyOf(*camera);
        // Fog fades to the sky's horizon unless the scene picks its own colour.
        const Color fogColor = RenderSettings::fog ? Linear(RenderSettings::fogColor) : Linear(sky.horizon);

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

        // Every visible renderer, gathered by mesh part, material and sunlight.
        const bool shadowed = sun && quality.shadows && quality.shadowResolution > 0;
        const float reach = std::max(quality.shadowDistance, 5.0f);
        const Vector3 forward = camera->transform().forward().normalized();
        const Vector3 shadowCenter = eye + forward * (reach * 0.6f);
        ModelStore* models = g.models();
        std::map<std::tuple<int, const Material*, bool>, Impl::Batch> batches;
        for (MeshRenderer* renderer : engine.EnabledComponents<MeshRenderer>()) {
            const GameObject& object = renderer->gameObject();
            if (!camera->SeesLayer(object.layer)) continue;
            const MeshFilter* filter = object.GetComponent<MeshFilter>();
            if (!filter) continue;
            const std::vector<int>& parts = g.meshes->Find(models, filter->model, filter->mesh);
            if (parts.empty()) continue;
            const Matrix4 model = LocalToWorld(object.transform());
            const bool sunlit = !sun || sun->LightsLayer(object.layer);
            bool drawn = false;
            for (std::size_t i = 0; i < parts.size(); ++i) {
                const GpuMesh& mesh = (*g.meshes)[parts[i]];
                const auto [center, radius] = WorldSphere(model, mesh);
                const float reachOf =
                    radius < QualityLevel::TinyThingRadius ? detail * QualityLevel::TinyThingShare : detail;
                const bool seen =
                    frustum.Sees(center, radius) && (radius >= QualityLevel::SmallThingRadius ||
                                                     Vector3::Distance(center, eye) < reachOf + radius);
                // Far objects cast no shadow: only those in the shadow map's square.
                const bool casts =
                    shadowed && Vector3::Distance(center, shadowCenter) < reach * 1.5f + radius;
                if (!seen && !casts) continue;
                const Material* material =
                    renderer->sharedMaterials.empty()
                        ? nullptr
                        : renderer->sharedMaterials[std::min(i, renderer->sharedMaterials.size() - 1)].get();
                Impl::Batch& batch = batches[{parts[i], material, sunlit}];
                batch.mesh = parts[i];
                batch.material = material;
                batch.sunlit = sunlit;
                batch.transparent = material && material->color().a < 0.999f;
                if (seen) batch.models.push_back(model);
                if (casts && !batch.transparent) batch.casters.push_back(model);
                drawn = drawn || seen;
            }
            stats_.objects += drawn ? 1 : 0;
        }

        std::vector<Impl::Batch*> order;
        for (auto& [key, batch] : batches)
            if (!batch.transparent) order.push_back(&batch);
        for (auto& [key, batch] : batches)
            if (batch.transparent) order.push_back(&batch);
        std::vector<Matrix4> all;
        for (Impl::Batch* batch : order) {
            batch->first = all.size();
            all.insert(all.end(), batch->models.begin(), batch->models.end());
            batch->firstCaster = all.size();
            all.insert(all.end(), batch->casters.begin(), batch->casters.end());
        }
        glBindBuffer(GL_ARRAY_BUFFER, g.instances);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(all.size() * sizeof(Matrix4)), all.data(),
                     GL_STREAM_DRAW);

        // One call draws a batch's mesh at the instance matrices from `first` on, and is counted.
        auto drawInstances = [&](const Impl::Batch& batch, std::size_t first, std::size_t instances) {
            const GpuMesh& mesh = (*g.meshes)[batch.mesh];
            glBindVertexArray(mesh.vao);
            PointInstances(first);
            const auto count = static_cast<GLsizei>(instances);
            glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr, count);
            ++stats_.drawCalls;
            stats_.triangles += static_cast<std::int64_t>(mesh.indexCount / 3) * count;
        };

        // The sun's depth map over the area around where the camera looks, near opaque objects casting.
        if (shadowed) {
            g.shadows.Place(quality.shadowResolution, shadowCenter, toSun, reach);
            g.shadows.Begin(g.programs.depth);
            for (const Impl::Batch* batch : order)
                if (!batch->casters.empty()) drawInstances(*batch, batch->firstCaster, batch->casters.size());
            glDisable(GL_POLYGON_OFFSET_FILL);
            glBindFramebuffer(GL_FRAMEBUFFER, offscreen ? g.scene.fbo : 0);
            glViewport(0, 0, width, height);
        }

        // Fog thickening towards the ground, when the scene has it for this camera.
        const HeightFog* heightFog = nullptr;
        if (GameObject* holder = GameObject::Find("Height Fog Global"))
            if (const HeightFog* fog = holder->GetComponent<HeightFog>())
                if (fog->isActiveAndEnabled() && (!fog->camera || fog->camera == camera)) heightFog = fog;

        // Solid things first, the sky behind them where nothing was drawn, then the see-through.
        g.SetSceneUniforms(eye, toSun, sunColor, sky, fogColor, shadowed, heightFog, lamps);
        Uniform(g.programs.scene, "uViewProjection", viewProjection);
        bool blending = false, skyDrawn = camera->clearFlags != CameraClear::Skybox;
        for (const Impl::Batch* batch : order) {
            if (batch->models.empty()) continue;
            if (batch->transparent && !blending) {
                if (!skyDrawn) {
                    g.DrawSky(*camera, sky, toSun, sunColor, aspect, fogColor, stats_);
                    skyDrawn = true;
                    glUseProgram(g.programs.scene);
                }
                blending = true;
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                glDepthMask(GL_FALSE);
                // Glass sitting on a body shares its faces: the body's win. A fixed depth step only: a
                // slope term grows as the world's resolution falls and hid the car's windows at Low.
                glEnable(GL_POLYGON_OFFSET_FILL);
                glPolygonOffset(0, 2);
            }
            g.SetMaterial(batch->material, batch->sunlit ? sunColor : Color{0, 0, 0, 1});
            drawInstances(*batch, batch->first, batch->models.size());
        }
        if (!skyDrawn) g.DrawSky(*camera, sky, toSun, sunColor, aspect, fogColor, stats_);
        // Pictures lying on things (stickers), over them.
        g.worldImages->Draw(g.programs.world, *camera, viewProjection, *g.images, stats_.drawCalls,
                            stats_.triangles);
        glDisable(GL_BLEND);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glDepthMask(GL_TRUE);
        glBindVertexArray(0);
    }

    if (offscreen) {
        GLuint source = g.scene.fbo;
        // A multisampled picture resolves at its own size first, then scales to the window. OpenGL ES
        // (and so WebGL 2) resolves only into a framebuffer of the picture's own format, which the
        // window's need not have: there it always resolves first.
        if (samples > 0 && (g.gles || width != windowW || height != windowH)) {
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
    g.images->Prune();

    // Two triangles per quad; runs of quads with the same texture share a draw.
    std::vector<float> vertices;
    // Six corners per quad with eight floats each, in the 2, 2, 4 layout the constructor gave
    // uiVao.
    vertices.reserve(quads.size() * 6 * 8);
    TextureRuns runs;
    for (const UiQuad& q : quads) {
        const GLuint texture = g.images->Of(q.image);
        // Only neighbouring quads are joined, which keeps the given order, so later quads cover
        // earlier ones. Textures A, A, B, A make three runs of 12, 6 and 6 vertices.
        if (runs.empty() || runs.back().first != texture) runs.push_back({texture, 0});
        // v1 goes with q.y and v0 with q.y + q.h, so with v0 = 0 the image's first row lies along
        // the q.y + q.h edge.
        const float corners[6][4] = {
            {q.x, q.y, q.u0, q.v1}, {q.x + q.w, q.y, q.u1, q.v1},       {q.x + q.w, q.y + q.h, q.u1, q.v0},
            {q.x, q.y, q.u0, q.v1}, {q.x + q.w, q.y + q.h, q.u1, q.v0}, {q.x, q.y + q.h, q.u0, q.v0}};
        for (const auto& c : corners)
            vertices.insert(vertices.end(), {c[0], c[1], c[2], c[3], q.r, q.g, q.b, q.a});
        runs.back().second += 6;
    }

    // Drawn at the window's full size, so the interface stays sharp when the scene is rendered at
    // a lower resolution.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, windowW, windowH);
    // Without the depth test the order of the list alone decides what is on top.
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(g.programs.ui);
    glUniform2f(glGetUniformLocation(g.programs.ui, "uScreen"), static_cast<float>(windowW),
                static_cast<float>(windowH));
    Uniform(g.programs.ui, "uImage", 0);
    glActiveTexture(GL_TEXTURE0);
    DrawTextureRuns(g.uiVao, g.uiBuffer, vertices, runs, stats_.drawCalls, stats_.triangles);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

// Must run before the window swaps its buffers, as the back buffer's contents are undefined after
// that.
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
    // Flips the picture to start at the top: with a height of 3, output row 0 comes from raw row
    // 2.
    for (int y = 0; y < image.height; ++y)
        std::copy_n(raw.data() + static_cast<std::size_t>(image.height - 1 - y) * row, row,
                    image.pixels.data() + static_cast<std::size_t>(y) * row);
    // Blending writes to the framebuffer's alpha as well, so it is set to opaque here to keep the
    // saved picture from having see-through patches.
    for (std::size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
    return image;
}

} // namespace rw
