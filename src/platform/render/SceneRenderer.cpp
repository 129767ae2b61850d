#include "platform/render/SceneRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <optional>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/FigureRenderer.h"
#include "platform/render/GL.h"
#include "platform/render/Light.h"
#include "platform/render/MeshInstances.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/ShaderProgram.h"
#include "platform/render/SpriteBatch.h"
#include "platform/render/TextTextures.h"
#include "platform/render/Trail.h"
#include "platform/render/WorldText.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/PlayArea.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UILayout.h"
#include "platform/ui/UIText.h"

namespace engine {

namespace {

using detail::MeshInstance;

constexpr float kDegToRad = 3.14159265358979323846f / 180.f;
// The bars beside the play area on a wide screen: the page's own background.
constexpr Color kBarColor{0, 0, 0, 1};
// World texts are rasterised with lines this many pixels tall and scaled to their size.
constexpr int kWorldTextLinePixels = 96;
// Mesh values are cast straight to indices into the tables and lists of this length, so they must
// run from 0 to 5 in the order of the rows below.
constexpr size_t kMeshKinds = 6;
// Half the size of each primitive mesh along its own x, y and z (see MeshRenderer.h).
constexpr float kMeshHalfSize[kMeshKinds][3] = {
    {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {0.5f, 1.f, 0.5f},
    {0.5f, 1.f, 0.5f},  {5.f, 0.f, 5.f},    {0.5f, 0.5f, 0.f},
};

// Shared by GLSL 3.30 core and GLSL ES 3.00 (the version line is prepended).
// Lighting is worked out per vertex: the meshes are flat-faced or small, and on a software
// renderer the per-pixel cost is what limits the frame rate.
const char* kMeshVertex = R"(
precision highp float;
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec4 aColor;
layout(location = 7) in vec4 aEmission;
uniform mat4 uViewProj;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 vColor;
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  // Normals under a scaled rotation: divide by each axis's squared scale (no shear).
  vec3 c0 = aModel0.xyz, c1 = aModel1.xyz, c2 = aModel2.xyz;
  vec3 n = normalize(c0 * (aNormal.x / max(dot(c0, c0), 1e-8)) +
                     c1 * (aNormal.y / max(dot(c1, c1), 1e-8)) +
                     c2 * (aNormal.z / max(dot(c2, c2), 1e-8)));
  float diffuse = max(dot(n, -uLightDirection), 0.0);
  vec3 lit = aColor.rgb * (uAmbient + uLightColor * diffuse) + aEmission.rgb;
  vColor = vec4(min(mix(lit, aColor.rgb, aEmission.a), vec3(1.0)), aColor.a);
  gl_Position = uViewProj * (model * vec4(aPosition, 1.0));
}
)";

const char* kMeshFragment = R"(
precision highp float;
in vec4 vColor;
out vec4 fragColor;
void main() {
  fragColor = vColor;
}
)";

// Serves both sprite programs. Positions are in world space for the 3D pass and in pixels for the
// UI and overlay; only uViewProj differs.
const char* kSpriteVertex = R"(
precision highp float;
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

const char* kSolidFragment = R"(
precision highp float;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
  fragColor = vColor;
}
)";

// The texel is multiplied by the vertex colour, so a white texture that varies only in alpha takes
// on whatever colour the sprite has.
const char* kSpriteFragment = R"(
precision highp float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
  fragColor = texture(uTexture, vUv) * vColor;
}
)";

glm::vec3 G(Vec3 v) {
  return {v.x, v.y, v.z};
}
Vec3 E(const glm::vec3& v) {
  return {v.x, v.y, v.z};
}
// glm's constructor takes w first; passing x first would give a different rotation.
glm::quat G(Quat q) {
  return glm::quat(q.w, q.x, q.y, q.z);
}

// A point is scaled first, then turned, then moved. With scale 2, a quarter turn taking x to y and
// position (5, 0, 0), the point (1, 0, 0) ends at (5, 2, 0).
glm::mat4 Placement(Vec3 position, Quat rotation, Vec3 scale) {
  glm::mat4 m = glm::translate(glm::mat4(1.f), G(position));
  m *= glm::mat4_cast(G(rotation));
  return glm::scale(m, G(scale));
}

glm::mat4 WorldMatrix(const Entity& e) {
  return Placement(e.Position(), e.Rotation(), e.LossyScale());
}

// The pixels must hold w * h * 4 bytes, top or bottom row first as the caller's texture
// coordinates expect. The caller owns the returned name, and the texture is left bound.
unsigned MakeTexture(int w, int h, const std::vector<uint8_t>& rgba) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // Only level 0 is uploaded. GL's default minifying filter expects mipmaps, and without this line
  // the texture would count as incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return t;
}

// A soft round dot for particles.
std::vector<uint8_t> DotPixels(int size) {
  // Every byte starts at 255, so the dot is white throughout and the loop has only alpha to write.
  std::vector<uint8_t> px(static_cast<size_t>(size * size) * 4, 255);
  const float r = static_cast<float>(size) * 0.5f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float dx = (static_cast<float>(x) + 0.5f - r) / r,
            dy = (static_cast<float>(y) + 0.5f - r) / r;
      float d = std::sqrt(dx * dx + dy * dy);
      // Alpha is full out to two thirds of the radius and then falls evenly to 0 at the edge: at d
      // = 0.8 it is 0.6, stored as 153.
      float a = Clamp01((1.f - d) * 3.f);
      px[static_cast<size_t>(y * size + x) * 4 + 3] = static_cast<uint8_t>(a * 255.f + 0.5f);
    }
  return px;
}

// Without a material the instance gets the default colour, no emission and normal lighting.
void Fill(MeshInstance& inst, const glm::mat4& m, const Material* mat) {
  std::memcpy(inst.model, glm::value_ptr(m), sizeof inst.model);
  Color c = mat ? mat->color : Color{};
  inst.color[0] = c.r;
  inst.color[1] = c.g;
  inst.color[2] = c.b;
  inst.color[3] = c.a;
  inst.emission[0] = mat ? mat->emission.r : 0.f;
  inst.emission[1] = mat ? mat->emission.g : 0.f;
  inst.emission[2] = mat ? mat->emission.b : 0.f;
  // The fourth emission value carries the unlit switch: at 1 the vertex shader's mix returns the
  // plain colour, leaving out both light and emission.
  inst.emission[3] = mat && mat->unlit ? 1.f : 0.f;
}

// The camera's view and projection for a `width` x `height` picture.
glm::mat4 ViewProjection(const Camera& cam, int width, int height) {
  const Entity& ce = cam.GetEntity();
  // The camera looks along +z with +x to the right; GL's eye space looks along -z, so the view
  // matrix maps forward to -z. That mirrors the world, which flips the winding of front faces.
  Vec3 r = ce.Right(), u = ce.Up(), f = ce.Forward(), p = ce.Position();
  glm::mat4 view(glm::vec4(r.x, u.x, -f.x, 0), glm::vec4(r.y, u.y, -f.y, 0),
                 glm::vec4(r.z, u.z, -f.z, 0),
                 glm::vec4(-Vec3::Dot(r, p), -Vec3::Dot(u, p), Vec3::Dot(f, p), 1));
  float aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
  float nearClip = std::max(cam.nearClip, 1e-4f);
  float farClip = std::max(cam.farClip, nearClip * 2.f);
  glm::mat4 proj =
      glm::perspective(2.f * std::atan(cam.TanHalfFov(aspect)), aspect, nearClip, farClip);
  return proj * view;
}

// True when the points (clip space) all lie beyond one and the same side of the view: whatever
// they enclose, the GL would clip away whole.
bool OutsideView(const glm::vec4* p, size_t n) {
  for (int axis = 0; axis < 3; ++axis)
    for (float side : {-1.f, 1.f}) {
      size_t beyond = 0;
      while (beyond < n && side * p[beyond][axis] > p[beyond].w) ++beyond;
      if (beyond == n) return true;
    }
  return false;
}

// Left edge of a `width`-wide block aligned in [left, right].
float AlignX(TextAlignment a, float left, float right, float width) {
  switch (a) {
    case TextAlignment::Left:
      return left;
    case TextAlignment::Right:
      return right - width;
    case TextAlignment::Center:
      break;
  }
  // In the range 0 to 100, a block 40 wide starts at 30. An empty range at 0 centres the block on
  // 0, giving -20, which is how world texts use it.
  return (left + right - width) * 0.5f;
}

// The corners of a text's drawn part on the screen, its box's bottom-left corner at (x, y).
std::array<Vec3, 4> ScreenQuad(const detail::TextTexture& tex, float x, float y) {
  const auto [l, b, r, t] = tex.InkRect(x, y, 1);
  return {Vec3{l, b, 0}, Vec3{r, b, 0}, Vec3{r, t, 0}, Vec3{l, t, 0}};
}

}  // namespace

struct SceneRenderer::Impl {
  detail::ShaderProgram meshProgram, spriteProgram, solidProgram;
  detail::MeshInstances meshes;
  detail::SpriteBatch sprites;
  detail::TextRasterizer rasterizer;
  std::unique_ptr<detail::TextTextures> texts;
  detail::RenderTarget target;
  unsigned dot = 0;  // the soft round particle
  RenderStats stats;

  // Gathered each frame.
  struct Transparent {
    // Measured to the instance's centre, unlike farDepth below, as see-through surfaces are sorted
    // by where they are and not by where they end.
    float depth;
    PrimitiveMesh mesh;
    MeshInstance instance;
  };
  struct Opaque {
    float farDepth;  // depth of the instance's farthest corner along the camera's view
    MeshInstance instance;
  };
  std::array<std::vector<Opaque>, kMeshKinds> opaque;
  std::vector<MeshInstance> drawList;
  std::vector<Transparent> transparent;
  struct ShownText {
    const WorldText* text;
    const detail::TextTexture* texture;  // found by MakeTextTextures
  };
  std::vector<ShownText> worldTexts;
  std::vector<Entity*> uiOrder;
  std::vector<const ParticleEffect*> effects;
  std::vector<const Trail*> trails;
  const Light* light = nullptr;
  glm::mat4 viewProj{1.f};  // the main camera's, when there is one

  ~Impl() {
    // Needs the GL context to be current still when the renderer is destroyed.
    if (dot) glDeleteTextures(1, &dot);
  }

  void Gather(const Scene& scene);
  /// Rasterises the frame's new texts before anything is drawn. Making a texture's mipmaps makes
  /// the GL finish the drawing queued before it, so one new text in the middle of a frame (a
  /// cube's number after a hit, the score) would hold the frame until its meshes were filled.
  void MakeTextTextures(const Scene& scene, int width, int height);
  const detail::TextTexture& WorldTextTexture(const WorldText& t);
  const detail::TextTexture& UITextTexture(const UIText& t, const Entity& e, int width, int height);
  const detail::TextTexture& LabelTexture(const OverlayLabel& l);
  void SpriteProjection(const glm::mat4& projection);
  void AddMesh(PrimitiveMesh mesh, const glm::mat4& m, const Material* mat, const Camera* cam);
  /// A box with a border: `box` is the box's matrix with its size applied.
  void AddBoxFrame(const MeshRenderer& mr, const glm::mat4& box, const Camera* cam);
  void Draw3D(const Camera& cam, double now);
  void DrawTrails(const Camera& cam, double now);
  void DrawParticles(const Camera& cam);
  void DrawWorldTexts(const Camera& cam);
  void DrawUI(int width, int height);
  void DrawOverlay(const Overlay& overlay, int width, int height);
};

SceneRenderer::SceneRenderer() : impl_(std::make_unique<Impl>()) {}
// Defaulted here, below the definition of Impl, because deleting it needs the complete type.
SceneRenderer::~SceneRenderer() = default;

// Returns nullptr with a message in `error`, or a ready renderer with `error` empty.
std::unique_ptr<SceneRenderer> SceneRenderer::Create(std::string& error) {
  if (!SDL_GL_GetCurrentContext()) {
    error = "no current GL context to render with (open a window or an offscreen context first)";
    return nullptr;
  }
  const int version = gl::Version();
  // Versions are two digits in one number, so 33 stands for 3.3.
  if (gl::IsDesktop() ? version < 33 : version < 30) {
    error = "the GL context is version " + std::to_string(version / 10) + "." +
            std::to_string(version % 10) + "; rendering needs OpenGL 3.3 or OpenGL ES 3.0";
    return nullptr;
  }
  std::unique_ptr<SceneRenderer> r(new SceneRenderer());
  Impl& d = *r->impl_;
  // Each step runs only while no earlier one has failed, so the first message is the one reported.
  // Returning early destroys the half-built renderer along with what it had made.
  error = d.meshProgram.Build("mesh", kMeshVertex, kMeshFragment);
  if (error.empty()) error = d.spriteProgram.Build("sprite", kSpriteVertex, kSpriteFragment);
  if (error.empty()) error = d.solidProgram.Build("solid", kSpriteVertex, kSolidFragment);
  if (error.empty()) error = d.rasterizer.Open(RICOCHET_FONT_PATH);
  if (!error.empty()) return nullptr;
  d.texts = std::make_unique<detail::TextTextures>(d.rasterizer);
  d.meshes.Create();
  d.sprites.Create();
  d.sprites.SetPrograms(d.spriteProgram.Id(), d.solidProgram.Id());
  d.dot = MakeTexture(64, 64, DotPixels(64));
  // glUniform1i writes to the program in use, so Use has to come first. The value stays with the
  // program, so it is set once here and not per frame.
  d.spriteProgram.Use();
  glUniform1i(d.spriteProgram.Uniform("uTexture"), 0);
  glUseProgram(0);
  return r;
}

const RenderStats& SceneRenderer::Stats() const {
  return impl_->stats;
}

// Blocks until the GL has carried out everything issued so far; Render itself does not wait.
void SceneRenderer::Finish() const {
  glFinish();
}

void SceneRenderer::Render(Scene& scene) {
  const Input& in = scene.GetEngine().GetInput();
  Render(scene, in.ScreenWidth(), in.ScreenHeight());
}

void SceneRenderer::Render(Scene& scene, int screenWidth, int screenHeight) {
  Impl& d = *impl_;
  d.stats = {};
  d.sprites.ResetCount();
  // Everything is drawn in the play area, sized as the engine's screen is; beside it are bars.
  const PixelRect area = PlayAreaOf(screenWidth, screenHeight);
  const int width = area.width, height = area.height;
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  const bool bars = width != screenWidth || height != screenHeight;
  if (bars) {
    glViewport(0, 0, screenWidth, screenHeight);
    glClearColor(kBarColor.r, kBarColor.g, kBarColor.b, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(area.x, area.y, width, height);
  }
  glViewport(area.x, area.y, width, height);
  const Camera* cam = Camera::Main(scene);
  if (cam) d.viewProj = ViewProjection(*cam, width, height);
  d.Gather(scene);
  d.MakeTextTextures(scene, width, height);
  Color bg = cam ? cam->backgroundColor : Color{0, 0, 0, 1};
  glClearColor(bg.r, bg.g, bg.b, 1.f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // Blending keeps the framebuffer's alpha opaque, so read-backs look like the screen.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);

  if (cam) d.Draw3D(*cam, scene.GetEngine().Time());
  d.DrawUI(width, height);
  d.DrawOverlay(scene.GetEngine().GetOverlay(), width, height);
  d.stats.drawCalls += d.sprites.DrawCalls();

  d.texts->EndFrame();
  glUseProgram(0);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
}

// A size the target refuses gives an empty image and, if `error` is not null, the reason. On
// success `error` is not written to.
Image SceneRenderer::RenderToImage(Scene& scene, int width, int height, std::string* error) {
  std::string err = impl_->target.Resize(width, height);
  if (!err.empty()) {
    if (error) *error = err;
    return {};
  }
  impl_->target.Bind();
  Render(scene, width, height);
  // Read while the target is still bound; after Unbind the same call would read the window's
  // framebuffer.
  Image img = detail::RenderTarget::ReadBound(width, height);
  detail::RenderTarget::Unbind();
  return img;
}

// Call this after Render and before the buffers are swapped, as the back buffer's contents are
// undefined after a swap.
Image SceneRenderer::ReadScreen(int width, int height) const {
  detail::RenderTarget::Unbind();
  return detail::RenderTarget::ReadBound(width, height);
}

// --- gathering ------------------------------------------------------------------------------

void SceneRenderer::Impl::AddMesh(PrimitiveMesh mesh, const glm::mat4& m, const Material* mat,
                                  const Camera* cam) {
  const size_t kind = static_cast<size_t>(mesh);
  // A copy wholly outside the view costs its vertices and nothing else: it is left out.
  if (cam) {
    const glm::mat4 clip = viewProj * m;
    const float* h = kMeshHalfSize[kind];
    glm::vec4 corners[8];
    for (int i = 0; i < 8; ++i)
      corners[i] =
          clip * glm::vec4(i & 1 ? h[0] : -h[0], i & 2 ? h[1] : -h[1], i & 4 ? h[2] : -h[2], 1.f);
    if (OutsideView(corners, 8)) return;
  }
  MeshInstance inst;
  Fill(inst, m, mat);
  ++stats.meshInstances;
  if (!cam) {
    opaque[kind].push_back({0.f, inst});
    return;
  }
  const Entity& ce = cam->GetEntity();
  const Vec3 forward = ce.Forward();
  Vec3 centre{m[3][0], m[3][1], m[3][2]};
  const float depth = Vec3::Dot(centre - ce.Position(), forward);
  if (inst.color[3] < 0.999f) {
    transparent.push_back({depth, mesh, inst});
    return;
  }
  float reach = 0;
  for (int axis = 0; axis < 3; ++axis)
    reach += std::fabs(Vec3::Dot({m[axis][0], m[axis][1], m[axis][2]}, forward)) *
             kMeshHalfSize[kind][axis];
  opaque[kind].push_back({depth + reach, inst});
}

void SceneRenderer::Impl::AddBoxFrame(const MeshRenderer& mr, const glm::mat4& box,
                                      const Camera* cam) {
  // The box itself is drawn in the border's material, and each face gets a plate of the main
  // material inset by the border's width, standing out of the face by a hair so that it wins the
  // depth test: seven instances and 24 triangles a box.
  constexpr float kStandOut = 0.003f;
  AddMesh(PrimitiveMesh::Box, box, mr.MaterialForSlot(1), cam);
  const Material* main = mr.MaterialForSlot(0);
  auto inset = [&](float size) {
    return size != 0 ? std::max(1 - 2 * mr.border / size, 0.f) : 0.f;
  };
  const float wx = inset(mr.size.x), wy = inset(mr.size.y), wz = inset(mr.size.z);
  const float out = 0.5f + kStandOut;
  // A quad faces -z: each plate is turned to face out of its side.
  struct Plate {
    Vec3 centre, euler;
    float sx, sy;
  };
  const Plate plates[] = {
      {{0, 0, -out}, {0, 0, 0}, wx, wy},  {{0, 0, out}, {0, 180, 0}, wx, wy},
      {{-out, 0, 0}, {0, 90, 0}, wz, wy}, {{out, 0, 0}, {0, -90, 0}, wz, wy},
      {{0, out, 0}, {90, 0, 0}, wx, wz},  {{0, -out, 0}, {-90, 0, 0}, wx, wz},
  };
  // A plate on a face turned away from the camera would only be culled by the GL: it is left out
  // here, sparing its vertices and its place in the sorting (about half a box's plates). A face
  // is turned away when the eye, in the box's own space, lies behind the face's plane; a face
  // seen edge-on is kept (the GL decides), and so are all six of a mirrored box's.
  std::optional<glm::vec3> eye;
  if (cam && glm::determinant(glm::mat3(box)) > 0)
    eye = glm::vec3(glm::inverse(box) * glm::vec4(G(cam->GetEntity().Position()), 1));
  for (const Plate& p : plates) {
    if (eye && glm::dot(*eye, G(p.centre)) < out * out - 1e-4f) continue;
    AddMesh(PrimitiveMesh::Quad, box * Placement(p.centre, Quat::Euler(p.euler), {p.sx, p.sy, 1}),
            main, cam);
  }
}

void SceneRenderer::Impl::Gather(const Scene& scene) {
  for (auto& v : opaque) v.clear();
  transparent.clear();
  worldTexts.clear();
  uiOrder = UIDrawOrder(scene);
  effects.clear();
  trails.clear();
  light = nullptr;
  const Camera* cam = Camera::Main(scene);
  scene.ForEachActive([&](Entity* e) {
    // The entity's animation controller poses its renderers; looked up once per entity.
    const Animator* anim = nullptr;
    bool animLooked = false;
    auto animator = [&]() {
      if (!animLooked) {
        anim = e->GetComponent<Animator>();
        animLooked = true;
      }
      return anim;
    };
    for (auto& owned : e->Components()) {
      Component* c = owned.get();
      if (auto* mr = dynamic_cast<MeshRenderer*>(c)) {
        if (!mr->enabled) continue;
        glm::mat4 m = WorldMatrix(*e);
        if (const Animator* a = animator()) {
          const Pose& p = a->CurrentPose();
          m = m * Placement(p.rootOffset, Quat::Euler(p.rootRotation), p.rootScale);
        }
        if (mr->size != Vec3{1, 1, 1}) m = m * Placement({}, Quat::Identity(), mr->size);
        if (mr->mesh == PrimitiveMesh::Box && mr->border > 0)
          AddBoxFrame(*mr, m, cam);
        else
          AddMesh(mr->mesh, m, mr->MaterialForSlot(0), cam);
      } else if (auto* fr = dynamic_cast<FigureRenderer*>(c)) {
        if (!fr->enabled) continue;
        const Animator* a = animator();
        glm::mat4 m = WorldMatrix(*e);
        for (const FigurePart& part :
             FigureRenderer::BuildParts(fr->figure, a ? a->CurrentPose() : Pose{}))
          AddMesh(part.mesh, m * Placement(part.position, part.rotation, part.scale),
                  fr->MaterialForSlot(part.slot), cam);
      } else if (auto* wt = dynamic_cast<WorldText*>(c)) {
        if (wt->text.empty()) continue;
        // A one-sided text is read from its -z side only: seen from behind, it is skipped.
        if (!wt->doubleSided && cam &&
            Vec3::Dot(cam->GetEntity().Position() - e->Position(), e->Forward()) >= 0)
          continue;
        worldTexts.push_back({wt, nullptr});
      } else if (auto* pe = dynamic_cast<ParticleEffect*>(c)) {
        if (!pe->Particles().empty()) effects.push_back(pe);
      } else if (auto* tr = dynamic_cast<Trail*>(c)) {
        trails.push_back(tr);
      } else if (auto* li = dynamic_cast<Light*>(c)) {
        if (!light) light = li;
      }
    }
  });
}

const detail::TextTexture& SceneRenderer::Impl::WorldTextTexture(const WorldText& t) {
  const int outline = static_cast<int>(
      std::lround(std::clamp(t.outline, 0.f, 0.25f) * static_cast<float>(kWorldTextLinePixels)));
  return texts->Get(t.text, kWorldTextLinePixels, t.alignment, false, outline);
}

const detail::TextTexture& SceneRenderer::Impl::UITextTexture(const UIText& t, const Entity& e,
                                                              int width, int height) {
  const Canvas* canvas = CanvasOf(e);
  float scale = canvas ? canvas->ScaleFactor(width, height) : 1.f;
  const int line = static_cast<int>(std::lround(t.fontSize * scale));
  const int outline = t.outline > 0
                          ? std::max(1, static_cast<int>(std::lround(std::min(t.outline, 0.25f) *
                                                                     static_cast<float>(line))))
                          : 0;
  return texts->Get(t.text, line, t.alignment, false, outline);
}

const detail::TextTexture& SceneRenderer::Impl::LabelTexture(const OverlayLabel& l) {
  return texts->Get(l.text, l.fontSize, TextAlignment::Left, true);
}

void SceneRenderer::Impl::MakeTextTextures(const Scene& scene, int width, int height) {
  for (ShownText& t : worldTexts) t.texture = &WorldTextTexture(*t.text);
  for (const Entity* e : uiOrder) {
    const UIText* txt = e->GetComponent<UIText>();
    if (txt && !txt->text.empty() && txt->color.a > 0) UITextTexture(*txt, *e, width, height);
  }
  for (const OverlayLabel& l : scene.GetEngine().GetOverlay().Labels()) LabelTexture(l);
}

void SceneRenderer::Impl::SpriteProjection(const glm::mat4& projection) {
  sprites.Flush();
  for (const detail::ShaderProgram* p : {&spriteProgram, &solidProgram}) {
    p->Use();
    glUniformMatrix4fv(p->Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(projection));
  }
}

// --- 3D -------------------------------------------------------------------------------------

void SceneRenderer::Impl::Draw3D(const Camera& cam, double now) {
  Vec3 lightDir = Vec3{-0.3f, -0.8f, 0.5f}.Normalized();
  Color lightColor{0.75f, 0.75f, 0.72f, 1};
  Color ambient{0.42f, 0.44f, 0.5f, 1};
  if (light) {
    lightDir = light->GetEntity().Forward();
    lightColor = {light->color.r * light->intensity, light->color.g * light->intensity,
                  light->color.b * light->intensity, 1};
    ambient = light->ambientColor;
  }

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);
  meshProgram.Use();
  glUniformMatrix4fv(meshProgram.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
  glUniform3f(meshProgram.Uniform("uLightDirection"), lightDir.x, lightDir.y, lightDir.z);
  glUniform3f(meshProgram.Uniform("uLightColor"), lightColor.r, lightColor.g, lightColor.b);
  glUniform3f(meshProgram.Uniform("uAmbient"), ambient.r, ambient.g, ambient.b);
  // Opaque surfaces near to far, by where each one ends: what is in front fills its pixels first
  // and what lies behind fails the depth test there instead of being drawn and then covered
  // (tiles before the floor under them). Software GL pays for every pixel written.
  for (size_t k = 0; k < kMeshKinds; ++k) {
    auto& list = opaque[k];
    std::stable_sort(list.begin(), list.end(),
                     [](const Opaque& a, const Opaque& b) { return a.farDepth < b.farDepth; });
    drawList.clear();
    for (const Opaque& o : list) drawList.push_back(o.instance);
    stats.drawCalls += meshes.Draw(static_cast<PrimitiveMesh>(k), drawList.data(), drawList.size());
    stats.triangles +=
        static_cast<int>(list.size() * meshes.Triangles(static_cast<PrimitiveMesh>(k)));
  }

  // See-through surfaces, far to near, over the opaque ones without hiding each other.
  glEnable(GL_BLEND);
  glDepthMask(GL_FALSE);
  std::stable_sort(transparent.begin(), transparent.end(),
                   [](const Transparent& a, const Transparent& b) { return a.depth > b.depth; });
  std::vector<MeshInstance> run;
  for (size_t i = 0; i < transparent.size();) {
    size_t j = i;
    run.clear();
    while (j < transparent.size() && transparent[j].mesh == transparent[i].mesh)
      run.push_back(transparent[j++].instance);
    stats.drawCalls += meshes.Draw(transparent[i].mesh, run.data(), run.size());
    stats.triangles += static_cast<int>(run.size() * meshes.Triangles(transparent[i].mesh));
    i = j;
  }

  // Ribbons, particles and texts: seen from both sides, depth-tested, not writing depth.
  glDisable(GL_CULL_FACE);
  SpriteProjection(viewProj);
  DrawTrails(cam, now);
  DrawParticles(cam);
  DrawWorldTexts(cam);
  sprites.Flush();
  glDepthMask(GL_TRUE);
}

void SceneRenderer::Impl::DrawTrails(const Camera& cam, double now) {
  const Vec3 eye = cam.GetEntity().Position();
  std::vector<Vec3> pts;
  std::vector<float> ages;
  for (const Trail* t : trails) {
    const auto& points = t->Points();
    if (points.empty() || t->time <= 0) continue;
    // The ribbon starts at the entity's present position with age 0, so it stays attached to it
    // between recorded points.
    pts.assign(1, t->GetEntity().Position());
    ages.assign(1, 0.f);
    // Walks the recorded points from the back of the list, so the ribbon runs from the entity to
    // its tail.
    for (auto it = points.rbegin(); it != points.rend(); ++it) {
      // Points that almost coincide are dropped, because they would give no direction to build a
      // side from.
      if ((it->position - pts.back()).Length() < 1e-5f) continue;
      pts.push_back(it->position);
      ages.push_back(static_cast<float>(now - it->time));
    }
    if (pts.size() < 2) continue;
    sprites.SetTexture(0);
    std::vector<detail::SpriteVertex> left(pts.size()), right(pts.size());
    for (size_t i = 0; i < pts.size(); ++i) {
      // The direction at a point runs between its two neighbours, which smooths the bends; the
      // ends use the one neighbour they have. With three points, the middle one uses point 2 minus
      // point 0.
      Vec3 along = pts[std::min(i + 1, pts.size() - 1)] - pts[i == 0 ? 0 : i - 1];
      // At right angles to both the path and the line to the eye, so the ribbon turns its flat
      // side to the camera.
      Vec3 side = Vec3::Cross(along, eye - pts[i]).Normalized();
      // 0 at the entity and 1 once a point is as old as the trail's time. With widths 0.4 to 0 and
      // an age of half that time, the ribbon is 0.2 wide, 0.1 to either side.
      float k = Clamp01(ages[i] / t->time);
      float w = t->startWidth + (t->endWidth - t->startWidth) * k;
      Color c = t->gradient.Evaluate(k);
      Vec3 a = pts[i] + side * (w * 0.5f), b = pts[i] - side * (w * 0.5f);
      left[i] = {{a.x, a.y, a.z}, {0, 0}, {c.r, c.g, c.b, c.a}};
      right[i] = {{b.x, b.y, b.z}, {0, 0}, {c.r, c.g, c.b, c.a}};
    }
    // Two triangles for each gap between points, sharing the edge vertices so that colour and
    // width run on smoothly.
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
      sprites.Triangle(left[i], right[i], right[i + 1]);
      sprites.Triangle(left[i], right[i + 1], left[i + 1]);
    }
  }
}

void SceneRenderer::Impl::DrawParticles(const Camera& cam) {
  // Particles are built from the camera's own axes and so lie parallel to the screen. They are
  // drawn in list order, without sorting by depth.
  const Vec3 right = cam.GetEntity().Right(), up = cam.GetEntity().Up();
  for (const ParticleEffect* pe : effects) {
    sprites.SetTexture(pe->round ? dot : 0);
    for (const ParticleEffect::Particle& p : pe->Particles()) {
      float h = pe->SizeOf(p) * 0.5f;
      float a = p.rotation * kDegToRad;
      // Turns both half axes within the screen plane, from right towards up: at 90 degrees rx
      // points up and uy points left.
      Vec3 rx = (right * std::cos(a) + up * std::sin(a)) * h;
      Vec3 uy = (up * std::cos(a) - right * std::sin(a)) * h;
      Vec3 c[4] = {p.position - rx - uy, p.position + rx - uy, p.position + rx + uy,
                   p.position - rx + uy};
      sprites.Quad(c, 0, 0, 1, 1, pe->ColorOf(p));
      ++stats.particles;
    }
  }
}

void SceneRenderer::Impl::DrawWorldTexts(const Camera& cam) {
  const Entity& ce = cam.GetEntity();
  std::vector<std::pair<float, const ShownText*>> order;
  order.reserve(worldTexts.size());
  for (const ShownText& s : worldTexts)
    order.emplace_back(Vec3::Dot(s.text->GetEntity().Position() - ce.Position(), ce.Forward()), &s);
  std::stable_sort(order.begin(), order.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  for (const auto& [depth, shown] : order) {
    const WorldText* t = shown->text;
    const detail::TextTexture& tex = *shown->texture;
    if (!tex.texture) continue;
    float k = t->LineHeight() / static_cast<float>(kWorldTextLinePixels);
    const float inkWidth = static_cast<float>(tex.inkWidth) * k;
    if (t->maxWidth > 0 && inkWidth > t->maxWidth) k *= t->maxWidth / inkWidth;
    float w = static_cast<float>(tex.width) * k, h = static_cast<float>(tex.height) * k;
    const auto [l, b, r, top] = tex.InkRect(AlignX(t->alignment, 0, 0, w), -h / 2, k);
    glm::mat4 m = WorldMatrix(t->GetEntity());
    auto at = [&](float x, float y) { return E(glm::vec3(m * glm::vec4(x, y, 0, 1))); };
    Vec3 c[4] = {at(l, b), at(r, b), at(r, top), at(l, top)};
    glm::vec4 clip[4];
    for (int i = 0; i < 4; ++i) clip[i] = viewProj * glm::vec4(G(c[i]), 1.f);
    if (OutsideView(clip, 4)) continue;
    sprites.SetTexture(tex.texture);
    // Texture rows run top first.
    sprites.Quad(c, 0, 1, 1, 0, t->color);
    ++stats.texts;
  }
}

// --- screen space ---------------------------------------------------------------------------

void SceneRenderer::Impl::DrawUI(int width, int height) {
  if (uiOrder.empty()) return;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glDepthMask(GL_FALSE);
  SpriteProjection(glm::ortho(0.f, static_cast<float>(width), 0.f, static_cast<float>(height)));
  for (Entity* e : uiOrder) {
    const UIImage* img = e->GetComponent<UIImage>();
    const UIText* txt = e->GetComponent<UIText>();
    if (!img && !txt) continue;
    std::optional<Rect> rect = ScreenRect(*e, width, height);
    if (!rect) continue;
    if (img) {
      ++stats.uiElements;
      float fill = Clamp01(img->fillAmount);
      if (fill > 0 && img->color.a > 0) {
        // The fill shows the left part of the rectangle, as a bar fills.
        float right = rect->min.x + (rect->max.x - rect->min.x) * fill;
        Vec3 c[4] = {{rect->min.x, rect->min.y, 0},
                     {right, rect->min.y, 0},
                     {right, rect->max.y, 0},
                     {rect->min.x, rect->max.y, 0}};
        sprites.SetTexture(0);
        sprites.Quad(c, 0, 0, 1, 1, img->color);
      }
    }
    if (txt && !txt->text.empty() && txt->color.a > 0) {
      ++stats.uiElements;
      const detail::TextTexture& tex = UITextTexture(*txt, *e, width, height);
      if (!tex.texture) continue;
      float w = static_cast<float>(tex.width), h = static_cast<float>(tex.height);
      // Whole pixels keep glyphs sharp.
      float x = std::round(AlignX(txt->alignment, rect->min.x, rect->max.x, w));
      float y = std::round((rect->min.y + rect->max.y - h) * 0.5f);
      const std::array<Vec3, 4> c = ScreenQuad(tex, x, y);
      sprites.SetTexture(tex.texture);
      sprites.Quad(c.data(), 0, 1, 1, 0, txt->color);
      ++stats.texts;
    }
  }
  sprites.Flush();
}

void SceneRenderer::Impl::DrawOverlay(const Overlay& overlay, int width, int height) {
  if (overlay.Labels().empty()) return;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  SpriteProjection(glm::ortho(0.f, static_cast<float>(width), 0.f, static_cast<float>(height)));
  for (const OverlayLabel& l : overlay.Labels()) {
    if (l.background.a > 0 && l.width > 0 && l.height > 0) {
      float bx = std::round(l.x), by = std::round(static_cast<float>(height) - l.y - l.height);
      Vec3 b[4] = {{bx, by, 0},
                   {bx + l.width, by, 0},
                   {bx + l.width, by + l.height, 0},
                   {bx, by + l.height, 0}};
      sprites.SetTexture(0);
      sprites.Quad(b, 0, 0, 1, 1, l.background);
    }
    const detail::TextTexture& tex = LabelTexture(l);
    if (!tex.texture) continue;
    const float h = static_cast<float>(tex.height);
    // Labels sit at the upper left of their rectangle, measured from the top of the screen.
    float x = std::round(l.x);
    float y = std::round(static_cast<float>(height) - l.y - h);
    const std::array<Vec3, 4> c = ScreenQuad(tex, x, y);
    sprites.SetTexture(tex.texture);
    sprites.Quad(c.data(), 0, 1, 1, 0, l.color);
    ++stats.texts;
  }
  sprites.Flush();
}

}  // namespace engine
