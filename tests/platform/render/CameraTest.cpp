// Projection of world points to screen pixels through a camera, computed without GL.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "support/TestEngine.h"

using engine::Camera;
using engine::Quat;
using engine::Vec3;
using testing_support::TestGame;

namespace {

// Checks the camera's mapping between world points and screen pixels, and the choice of a scene's
// main camera, against numbers worked out by hand. The fixture loads a scene and gives it one
// entity with a camera, which the tests then move, turn or reconfigure. A screen point holds
// pixels counted from the bottom-left corner in x and y, and the depth along the view direction in
// z. That depth is what lets the inverse mapping find the world point again.
class CameraProjection : public ::testing::Test {
 protected:
  void SetUp() override {
    game_.Load("empty.json");
    Entity()->SetPosition({0, 0, 0});
  }
  engine::Entity* Entity() {
    // The first call comes from SetUp, after the scene is loaded, because the entity is created in
    // the active scene. It also fills camera_, so tests can use that pointer directly.
    if (!cameraEntity_) {
      cameraEntity_ = game_.E().ActiveScene()->CreateEntity("Camera");
      camera_ = cameraEntity_->AddComponent<Camera>();
    }
    return cameraEntity_;
  }
  TestGame game_;
  engine::Entity* cameraEntity_ = nullptr;
  Camera* camera_ = nullptr;
};

void ExpectNear(Vec3 got, Vec3 want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 0.01f) << what;
  EXPECT_NEAR(got.y, want.y, 0.01f) << what;
  EXPECT_NEAR(got.z, want.z, 0.0001f) << what;
}

}  // namespace

TEST_F(CameraProjection, KnownPointsLandOnKnownPixels) {
  // 60 degrees vertically: at depth d the screen spans d * tan(30 degrees) up and down.
  const float t = std::tan(30.f * 3.14159265f / 180.f);
  const float aspect = 1080.f / 1920.f;
  struct Case {
    const char* name;
    Vec3 cameraPosition;
    Vec3 cameraEuler;
    Vec3 world;
    Vec3 screen;
  };
  // For the half-way case, depth 2 gives the screen a half width of 2 * t * aspect. The point's x
  // is half of that, so it lands 270 pixels right of the centre: 540 + 270 = 810.
  const Case cases[] = {
      {"straight ahead is the centre", {0, 0, 0}, {0, 0, 0}, {0, 0, 10}, {540, 960, 10}},
      {"top edge", {0, 0, 0}, {0, 0, 0}, {0, 10 * t, 10}, {540, 1920, 10}},
      {"bottom-left corner", {0, 0, 0}, {0, 0, 0}, {-4 * t * aspect, -4 * t, 4}, {0, 0, 4}},
      {"half way to the right edge", {0, 0, 0}, {0, 0, 0}, {t * aspect, 0, 2}, {810, 960, 2}},
      {"camera moved", {5, 2, -3}, {0, 0, 0}, {5, 2, 7}, {540, 960, 10}},
      {"camera turned right (+90 about y) looks along +x",
       {0, 0, 0},
       {0, 90, 0},
       {3, 0, 0},
       {540, 960, 3}},
      {"camera pitched down 90 looks along -y", {0, 10, 0}, {90, 0, 0}, {0, 0, 0}, {540, 960, 10}},
      {"behind the camera has negative depth", {0, 0, 0}, {0, 0, 0}, {0, 0, -5}, {540, 960, -5}},
  };
  for (const Case& c : cases) {
    Entity()->SetPosition(c.cameraPosition);
    Entity()->SetRotation(Quat::Euler(c.cameraEuler));
    ExpectNear(camera_->WorldToScreenPoint(c.world, 1080, 1920), c.screen, c.name);
  }
}

TEST_F(CameraProjection, UsesTheEngineScreenSizeAndRoundTrips) {
  // The overload without a size must pick up this one, so both calls below have to agree.
  game_.E().GetInput().SetScreenSize(540, 960);
  Entity()->SetPosition({1, 3, -6});
  Entity()->SetRotation(Quat::Euler({25, -10, 0}));
  camera_->fieldOfView = 45;
  const Vec3 world{0.5f, 1.f, 2.f};
  Vec3 screen = camera_->WorldToScreenPoint(world);
  ExpectNear(screen, camera_->WorldToScreenPoint(world, 540, 960), "engine size");
  // The depth in screen.z decides how far along the pixel's ray the point lies; x and y alone
  // would not be enough.
  Vec3 back = camera_->ScreenToWorldPoint(screen);
  EXPECT_NEAR(back.x, world.x, 1e-4f);
  EXPECT_NEAR(back.y, world.y, 1e-4f);
  EXPECT_NEAR(back.z, world.z, 1e-4f);
}

TEST_F(CameraProjection, MainCameraPrefersTheTaggedOne) {
  engine::Scene& scene = *game_.E().ActiveScene();
  EXPECT_EQ(Camera::Main(scene), camera_) << "the only camera";
  engine::Entity* second = scene.CreateEntity("Second");
  Camera* tagged = second->AddComponent<Camera>();
  EXPECT_EQ(Camera::Main(scene), camera_) << "the first camera while none is tagged";
  second->SetTag("MainCamera");
  EXPECT_EQ(Camera::Main(scene), tagged);
  // The second camera keeps its tag here, so being active has to count before the tag does.
  second->SetActive(false);
  EXPECT_EQ(Camera::Main(scene), camera_) << "inactive cameras do not count";
}

TEST_F(CameraProjection, NarrowerScreensThanMinAspectKeepTheFramedWidth) {
  // Framed for 9:16: a point on the right edge of a 1080x1920 screen stays on the right edge of a
  // taller phone screen, and the vertical view widens by the same factor; a wider screen keeps the
  // authored vertical field of view.
  camera_->minAspect = 1080.f / 1920.f;
  const float t = std::tan(30.f * 3.14159265f / 180.f);
  const Vec3 rightEdge{10 * t * camera_->minAspect, 0, 10};
  const Vec3 topEdge{0, 10 * t, 10};
  struct Case {
    int w, h;
    Vec3 world;
    Vec3 screen;
  };
  // On 780x1688 the aspect is about 0.462, below 0.5625, so the former top-edge point moves in to
  // 844 + 844 * 0.821, about 1537. On 1080x1080 the aspect is above minAspect and the point stays
  // on the top edge.
  const Case cases[] = {
      {1080, 1920, rightEdge, {1080, 960, 10}},
      {1080, 1920, topEdge, {540, 1920, 10}},
      {780, 1688, rightEdge, {780, 844, 10}},
      {780, 1688, topEdge, {390, 844 + 844 * (780.f / 1688.f) / camera_->minAspect, 10}},
      {1080, 1080, topEdge, {540, 1080, 10}},
  };
  for (const Case& c : cases) {
    std::string what = std::to_string(c.w) + "x" + std::to_string(c.h);
    ExpectNear(camera_->WorldToScreenPoint(c.world, c.w, c.h), c.screen, what);
    Vec3 back = camera_->ScreenToWorldPoint(c.screen, c.w, c.h);
    EXPECT_NEAR(back.x, c.world.x, 1e-3f) << what;
    EXPECT_NEAR(back.y, c.world.y, 1e-3f) << what;
  }
}
