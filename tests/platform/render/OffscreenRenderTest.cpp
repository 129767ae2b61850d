// Offscreen rendering of a fixture scene: what lands on which pixels. These run without a
// display (SDL's offscreen driver on Mesa); without a GL context they fail.

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/RenderTestSupport.h"
#include "platform/render/Trail.h"
#include "platform/render/WorldText.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/PlayArea.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"
#include "support/TestEngine.h"

using engine::Color;
using engine::Image;
using render_test::CountPixels;
using render_test::Near;
using testing_support::TestGame;

namespace {

// The pixel positions written out in the tests below hold for this size only; a different size
// moves the UI and the projected points.
constexpr int kW = 540, kH = 960;
const Color kRed{1, 0, 0, 1}, kMagenta{1, 0, 1, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1},
    kBlack{0, 0, 0, 1};

// Loads the fixture scene afresh for each test, so tests may change its entities, materials and
// camera without putting them back. Pictures have their origin at the bottom left with y going up,
// like the camera's screen points.
class PixelScene : public render_test::OffscreenTest {
 protected:
  void SetUp() override {
    OffscreenTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so this one has to stop
    // by itself before it goes on without a working renderer.
    if (HasFatalFailure()) return;
    scene_ = &game_.Load("render/pixels.json");
    // Set before the first run, so that code asking the input for the screen size during that
    // frame finds the size the picture is rendered at.
    game_.E().GetInput().SetScreenSize(kW, kH);
    game_.Run(1);
  }
  // Draws the scene as it stands, without running the game. Changes that take effect in an update
  // need a Run first, while changes to a renderer's fields show at once.
  Image Render() {
    std::string error;
    Image img = renderer_->RenderToImage(*scene_, kW, kH, &error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(img.Width(), kW);
    EXPECT_EQ(img.Height(), kH);
    return img;
  }
  // Where a world point shows on the screen.
  engine::Vec3 Project(engine::Vec3 world) {
    return engine::Camera::Main(*scene_)->WorldToScreenPoint(world, kW, kH);
  }
  // Cuts the fraction off, so a point at x = 135.7 reads pixel 135. Probes are best kept a few
  // pixels away from edges.
  Color At(const Image& img, engine::Vec3 screen) {
    return img.At(static_cast<int>(screen.x), static_cast<int>(screen.y));
  }
  // One orange particle, 0.5 across, standing still at `at` for 10 s.
  engine::Entity* AddSpark(engine::Vec3 at) {
    engine::Entity* spark = scene_->CreateEntity("Spark");
    spark->SetPosition(at);
    auto* effect = spark->AddComponent<engine::ParticleEffect>();
    // Started by hand below once all fields are set, so the single burst uses these values. Equal
    // lower and upper bounds leave nothing to chance.
    effect->playOnStart = false;
    effect->burst = 1;
    effect->speed = {0, 0};
    effect->size = {0.5f, 0.5f};
    effect->lifetime = {10, 10};
    effect->startColor = {1, 0.5f, 0, 1};
    effect->Play();
    return spark;
  }
  engine::UIImage* ImageOf(const char* name) {
    return scene_->Find(name)->GetComponent<engine::UIImage>();
  }

  TestGame game_;
  engine::Scene* scene_ = nullptr;
};

// The high bound on blue keeps the yellow label, the red box and the orange spark from counting as
// white, while half-blended edge pixels may fall out of the count.
bool IsWhite(Color c) {
  return c.r > 0.8f && c.g > 0.8f && c.b > 0.8f;
}
// Needs little blue, so white text never counts as yellow; the orange spark with 0.5 green stays
// under the green bound.
bool IsYellow(Color c) {
  return c.r > 0.6f && c.g > 0.6f && c.b < 0.3f;
}

}  // namespace

// The boxes are 1 across and centred at y = 1, so their top is at 1.5: the probe at 1.4 hits the
// face and the one at 1.7 misses it.
TEST_F(PixelScene, BoxesTextAndUIImagesLandWhereTheyBelong) {
  Image img = Render();
  EXPECT_TRUE(Near(At(img, Project({-1, 1, 6})), kRed)) << "the box at its projected centre";
  EXPECT_TRUE(Near(At(img, Project({1, 1, 6})), kMagenta));
  EXPECT_TRUE(Near(At(img, Project({-1, 1.4f, 6})), kRed)) << "inside the box's face";
  EXPECT_TRUE(Near(At(img, Project({-1, 1.7f, 6})), kBlack)) << "above the box";
  EXPECT_TRUE(Near(img.At(kW / 2, kH / 2), kBlack)) << "between the boxes: background";

  // The world text "88", 1.2 units tall, centred on its entity.
  engine::Vec3 label = Project({0, -1.5f, 6});
  // Half of 1.2 is 0.6, so the text's top lies at y = -0.9. Projecting both points turns this into
  // pixels at the label's depth.
  float halfHeight = Project({0, -0.9f, 6}).y - label.y;
  int lx = static_cast<int>(label.x), ly = static_cast<int>(label.y);
  int h = static_cast<int>(halfHeight);
  EXPECT_GT(CountPixels(img, lx - 2 * h, ly - h, lx + 2 * h, ly + h, IsYellow), 200);
  EXPECT_EQ(CountPixels(img, 0, ly + h + 2, kW, kH, IsYellow), 0) << "nothing yellow above it";

  // Canvas units at half the reference resolution: half as many pixels.
  EXPECT_TRUE(Near(img.At(70, 45), kGreen)) << "the panel";
  EXPECT_TRUE(Near(img.At(21, 21), kGreen)) << "its bottom-left corner";
  EXPECT_TRUE(Near(img.At(18, 45), kBlack)) << "left of it";
  EXPECT_TRUE(Near(img.At(122, 45), kBlack)) << "right of it";
  EXPECT_TRUE(Near(img.At(70, 72), kBlack)) << "above it";

  // The caption "HI" inside its rectangle (x 120..420, y 150..250), and no white elsewhere.
  EXPECT_GT(CountPixels(img, 120, 150, 420, 250, IsWhite), 300);
  // Two bands across the full width, below and above the caption's rows.
  EXPECT_EQ(CountPixels(img, 0, 0, kW, 150, IsWhite) + CountPixels(img, 0, 250, kW, kH, IsWhite),
            0);
}

// The filled part ends at 320 + 200 * fill: at 420 for 0.5, so 418 is blue and 422 is not, and at
// 340 for 0.1. The last two cases expect -1 to look like 0 and 3 like 1.
TEST_F(PixelScene, FillAmountShowsTheLeftPartOfAnImage) {
  // The bar spans x 320..520, y 910..940 on this screen.
  struct Case {
    float fill;
    int x;
    Color want;
  };
  const Case cases[] = {
      {0.5f, 322, kBlue},  {0.5f, 418, kBlue}, {0.5f, 422, kBlack}, {0.5f, 515, kBlack},
      {1.f, 515, kBlue},   {0.f, 322, kBlack}, {0.1f, 335, kBlue},  {0.1f, 345, kBlack},
      {-1.f, 322, kBlack}, {3.f, 515, kBlue},
  };
  for (const Case& c : cases) {
    ImageOf("Bar")->fillAmount = c.fill;
    Image img = Render();
    EXPECT_TRUE(Near(img.At(c.x, 925), c.want)) << "fill " << c.fill << " at x " << c.x;
  }
}

// The other box and the shared material must keep their colours while this renderer draws with its
// own. Setting the shared material again must bring back red, so the own one no longer counts
// after that.
TEST_F(PixelScene, OwnMaterialChangesOnlyThisRenderer) {
  auto* box = scene_->Find("Box")->GetComponent<engine::MeshRenderer>();
  // Fetched before OwnMaterial is called, so that the pointer still leads to the common material
  // for the comparison and for putting it back.
  const engine::MaterialPtr shared = box->SharedMaterial();
  box->OwnMaterial()->color = kGreen;
  Image img = Render();
  EXPECT_TRUE(Near(At(img, Project({-1, 1, 6})), kGreen));
  EXPECT_TRUE(Near(At(img, Project({1, 1, 6})), kMagenta));
  EXPECT_EQ(shared->color, kRed);
  box->SetSharedMaterial(shared);
  EXPECT_TRUE(Near(At(Render(), Project({-1, 1, 6})), kRed));
  box->enabled = false;
  EXPECT_TRUE(Near(At(Render(), Project({-1, 1, 6})), kBlack)) << "a disabled renderer";
}

TEST_F(PixelScene, ABoxTakesItsSizeAndDrawsItsBorderWithTheSecondSlot) {
  auto* box = scene_->Find("Box")->GetComponent<engine::MeshRenderer>();
  // Unlit materials show their plain colour, so the face and the border can be compared with exact
  // colours whatever light falls on them.
  auto unlit = [](Color c) {
    auto m = engine::Material::Make(c);
    m->unlit = true;
    return m;
  };
  // The box stands at (-1, 1, 6); at 1.2 across its front face is at z = 5.4.
  EXPECT_TRUE(Near(At(Render(), Project({-1, 1.55f, 5.5f})), kBlack)) << "1 across at first";
  // The top moves from 1 + 0.5 = 1.5 to 1 + 0.6 = 1.6, which puts the probe at 1.55 inside. The
  // left edge is then at -1.6, so -1.54 is inside too.
  box->size = {1.2f, 1.2f, 1.2f};
  Image sized = Render();
  EXPECT_TRUE(Near(At(sized, Project({-1, 1.55f, 5.4f})), kRed)) << "the box is 1.2 across";
  EXPECT_TRUE(Near(At(sized, Project({-1.54f, 1, 5.4f})), kRed)) << "no border yet";

  // The border takes the outer 0.15 of the face: from -1.6 to -1.45 on the left and from -0.55 to
  // -0.4 on the right. The probes at -1.54 and -0.46 lie in those bands, and likewise 1.54 and
  // 0.46 going up.
  box->border = 0.15f;
  box->SetSharedMaterials({unlit(kRed), unlit(kBlue)});
  Image framed = Render();
  EXPECT_TRUE(Near(At(framed, Project({-1, 1, 5.4f})), kRed)) << "the face's middle";
  for (engine::Vec3 edge : {engine::Vec3{-1.54f, 1, 5.4f}, engine::Vec3{-0.46f, 1, 5.4f},
                            engine::Vec3{-1, 1.54f, 5.4f}, engine::Vec3{-1, 0.46f, 5.4f}})
    EXPECT_TRUE(Near(At(framed, Project(edge)), kBlue))
        << "the border along the face's edges, at " << edge.x << ", " << edge.y;
  EXPECT_TRUE(Near(At(framed, Project({-1, 1.67f, 5.4f})), kBlack)) << "nothing beyond the box";

  box->SetSharedMaterials({unlit(kRed)});
  EXPECT_TRUE(Near(At(Render(), Project({-1.54f, 1, 5.4f})), kRed))
      << "without a second slot the border takes the last one";
}

// Counts yellow pixels in a fixed window of 120 by 80 around the label, which turns in place, so
// only the side it shows can change the count.
TEST_F(PixelScene, AOneSidedTextIsDrawnOnlyFromTheSideItIsReadFrom) {
  engine::Entity& label = *scene_->Find("Label");
  auto* text = label.GetComponent<engine::WorldText>();
  const engine::Vec3 at = Project({0, -1.5f, 6});
  auto yellow = [&] {
    Image img = Render();
    const int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
    return CountPixels(img, x - 60, y - 40, x + 60, y + 40, IsYellow);
  };
  const int facing = yellow();
  ASSERT_GT(facing, 50) << "the label faces the camera";
  text->doubleSided = false;
  // Exactly the same count is asked for, since leaving out the back must not touch the front. From
  // behind the picture is mirrored, so the last check asks only for a minimum.
  EXPECT_EQ(yellow(), facing) << "read from its -z side, as the camera sees it";
  label.SetRotation(engine::Quat::Euler({0, 180, 0}));
  EXPECT_EQ(yellow(), 0) << "seen from behind";
  text->doubleSided = true;
  EXPECT_GT(yellow(), 50) << "a double-sided text shows from behind too";
}

TEST_F(PixelScene, AWorldTextKeepsWithinItsWidthAndItsRimReadsOnLightGround) {
  auto* text = scene_->Find("Label")->GetComponent<engine::WorldText>();
  const engine::Vec3 at = Project({0, -1.5f, 6});
  const float unit = Project({1, -1.5f, 6}).x - at.x;  // pixels a world unit there
  const int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
  // The yellow's extent across and up the label's neighbourhood.
  auto extent = [&](const Image& img, bool across) {
    int lo = 1 << 20, hi = -1;
    for (int py = y - 100; py <= y + 100; ++py)
      for (int px = x - 150; px <= x + 150; ++px)
        if (IsYellow(img.At(px, py))) {
          lo = std::min(lo, across ? px : py);
          hi = std::max(hi, across ? px : py);
        }
    return hi - lo + 1;
  };
  const Image free = Render();
  const int width = extent(free, true), height = extent(free, false);
  // If the text were narrow to begin with, the limit of half a unit would not have to shrink it
  // and the checks below would prove nothing.
  ASSERT_GT(width, unit) << "\"88\" 1.2 units tall is more than a unit wide";
  text->maxWidth = 0.5f;
  const Image fitted = Render();
  // The few pixels of slack either way cover rounding and the soft edges of the glyphs.
  EXPECT_LE(extent(fitted, true), unit * 0.5f + 2) << "within half a unit";
  EXPECT_GE(extent(fitted, true), unit * 0.5f - 4) << "and no smaller than it must";
  // Compares the proportions by cross-multiplying, without a division. For a text 100 by 80 fitted
  // to a width of 50, the height should be 40: the products are 4000 each, and the slack of 320
  // allows about 3 pixels of height.
  EXPECT_NEAR(extent(fitted, false) * width, height * extent(fitted, true), height * 4)
      << "its shape kept";
  text->maxWidth = 0;

  // On white ground a plain text has no dark pixels around it; a rimmed one has its rim.
  engine::Camera::Main(*scene_)->backgroundColor = {1, 1, 1, 1};
  auto dark = [](Color c) { return c.r < 0.2f && c.g < 0.2f && c.b < 0.2f; };
  // Shows that neither the glyphs nor their blended edges count as dark, so what is counted once
  // the outline is set comes from the rim.
  EXPECT_EQ(CountPixels(Render(), x - 150, y - 100, x + 150, y + 100, dark), 0);
  text->outline = 0.1f;
  const Image rimmed = Render();
  EXPECT_GT(CountPixels(rimmed, x - 150, y - 100, x + 150, y + 100, dark), 300) << "the rim";
  EXPECT_GT(CountPixels(rimmed, x - 150, y - 100, x + 150, y + 100, IsYellow), height * 4)
      << "the glyphs keep their colour inside it";
}

// Fills a grid of 20 columns and 15 rows, far enough away to be in view as a whole, since the
// statistics leave out what is not. The 302 instances are these 300 and the two boxes of the
// fixture.
TEST_F(PixelScene, ManyObjectsCostFewDrawCalls) {
  for (int i = 0; i < 300; ++i) {
    engine::Entity* e = scene_->CreateEntity("Crate" + std::to_string(i));
    e->SetPosition({static_cast<float>(i % 20) - 10.f, static_cast<float>(i / 20) - 7.f, 30.f});
    auto* r = e->AddComponent<engine::MeshRenderer>();
    // Each with its own colour: colours travel per instance, not per draw.
    r->SetSharedMaterial(engine::Material::Make({static_cast<float>(i) / 300.f, 0.5f, 0.5f, 1}));
  }
  Render();
  const engine::RenderStats& s = renderer_->Stats();
  EXPECT_EQ(s.meshInstances, 302);
  // One call for every box, one for the world text, two for the UI (rectangles, caption).
  EXPECT_EQ(s.drawCalls, 4);
  // The label in the world and the caption on the canvas; the three UI elements are the panel, the
  // bar and that same caption.
  EXPECT_EQ(s.texts, 2);
  EXPECT_EQ(s.uiElements, 3);
}

TEST_F(PixelScene, WhatLiesWhollyOutsideTheViewIsLeftOut) {
  Render();
  const int before = renderer_->Stats().meshInstances;
  // Where the left edge of the picture is, 6 units in front of the camera.
  const float perUnit = Project({1, 0, 6}).x - Project({0, 0, 6}).x;
  const float edge = -Project({0, 0, 6}).x / perUnit;
  auto green = engine::Material::Make(kGreen);
  green->unlit = true;
  for (float x : {edge - 0.5f, edge - 1.5f}) {  // half in view; wholly out of it
    engine::Entity* e = scene_->CreateEntity("Edge");
    e->SetPosition({x, 2.6f, 6});
    auto* r = e->AddComponent<engine::MeshRenderer>();
    // Two wide, so the box at edge - 0.5 reaches 0.5 into the picture, and the one at edge - 1.5
    // ends 0.5 outside it. Being thin, both stay near the depth the edge was worked out for.
    r->size = {2, 2, 0.2f};
    r->SetSharedMaterial(green);
  }
  Image img = Render();
  // Compared with the count from before, so the test does not depend on how many boxes the fixture
  // holds.
  EXPECT_EQ(renderer_->Stats().meshInstances, before + 1);
  EXPECT_TRUE(Near(img.At(2, static_cast<int>(Project({edge, 2.6f, 6}).y)), kGreen))
      << "the part in view is drawn";
}

// The game does not run between the pictures, so the particles stand still and any different byte
// must come from the renderer's own state, such as where it is in its buffers.
TEST_F(PixelScene, TheSameSceneDrawnAgainLooksTheSame) {
  // So many sparks that a frame's sprites do not fit in the buffer after the last frame's: the
  // drawing goes on in a fresh buffer as well as after the earlier batches of the frame.
  engine::Entity* spark = scene_->CreateEntity("Sparks");
  spark->SetPosition({0, 0, 8});
  auto* effect = spark->AddComponent<engine::ParticleEffect>();
  effect->playOnStart = false;
  effect->burst = 600;
  effect->speed = {0, 0};
  effect->radius = 3;
  effect->lifetime = {10, 10};
  effect->Play();
  game_.Run(1);
  const Image first = Render();
  // Drawn without reading the pictures back, only to move the renderer on by three frames before
  // the one that is compared.
  for (int i = 0; i < 3; ++i) renderer_->Render(*scene_, kW, kH);
  EXPECT_EQ(Render().Bytes(), first.Bytes());
  EXPECT_EQ(renderer_->Stats().particles, 600);
}

// The label counts y from the top, the picture from the bottom: y 0 to 40 of the label is rows 920
// to 960 of the picture.
TEST_F(PixelScene, OverlayLabelsDrawOnTopFromTheTopLeft) {
  engine::OverlayLabel label;
  label.x = 0;
  label.y = 0;
  label.width = kW;
  label.height = 40;
  label.fontSize = 32;
  label.color = {1, 1, 1, 1};
  label.text = "DEBUG MODE: pixels";
  game_.E().GetOverlay().Label(label);
  Image img = Render();
  EXPECT_GT(CountPixels(img, 0, kH - 40, kW / 2, kH, IsWhite), 150) << "in the top strip";
  // Starts at row 250, because the white caption of the fixture lies below that.
  EXPECT_EQ(CountPixels(img, 0, 250, kW, kH - 40, IsWhite), 0) << "nowhere below it";
  game_.E().GetOverlay().Clear();
  img = Render();
  EXPECT_EQ(CountPixels(img, 0, kH - 40, kW, kH, IsWhite), 0);
}

// The wanted grey is the material's 0.5 times the sum of ambient light and light falling on the
// face: 0.5 * (0.2 + 1) = 0.6, at half intensity 0.35, and 0.1 with ambient alone.
TEST_F(PixelScene, LightShadesTheFacesItShinesOn) {
  engine::Entity* box = scene_->CreateEntity("Lit");
  box->SetPosition({0, 0, 4});
  box->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(
      engine::Material::Make({0.5f, 0.5f, 0.5f, 1}));
  engine::Entity* sun = scene_->CreateEntity("Sun");
  auto* light = sun->AddComponent<engine::Light>();
  light->color = {1, 1, 1, 1};
  light->ambientColor = {0.2f, 0.2f, 0.2f, 1};
  // The box is 1 across and centred at z = 4, so the face towards the camera is at 3.5.
  const engine::Vec3 face = Project({0, 0, 3.5f});
  struct Case {
    const char* name;
    float yaw;  // the light shines along its entity's forward axis
    float intensity;
    float want;  // grey level of the face turned to the camera
  };
  const Case cases[] = {
      {"light from behind the camera: ambient plus full light", 0, 1, 0.5f * (0.2f + 1.f)},
      {"half the intensity", 0, 0.5f, 0.5f * (0.2f + 0.5f)},
      {"light from behind the box: ambient only", 180, 1, 0.5f * 0.2f},
      {"light from the side: ambient only on this face", 90, 1, 0.5f * 0.2f},
  };
  for (const Case& c : cases) {
    sun->SetRotation(engine::Quat::Euler({0, c.yaw, 0}));
    light->intensity = c.intensity;
    Color got = At(Render(), face);
    EXPECT_TRUE(Near(got, {c.want, c.want, c.want, 1}, 0.02f))
        << c.name << ": got " << got.r << " want " << c.want;
  }
}

TEST_F(PixelScene, TrailsAndParticlesDrawWhereTheyAre) {
  engine::Entity* ball = scene_->CreateEntity("Ball");
  auto* trail = ball->AddComponent<engine::Trail>();
  trail->time = 5;
  trail->startWidth = trail->endWidth = 0.4f;
  trail->gradient = engine::Gradient::Constant({0, 1, 1, 1});
  // The ball moves from x = -2 to 2 in steps of 0.2 and the game runs after each, so the trail
  // gets to follow it. Its 5 seconds should outlast the run, and the probes stay well between the
  // ends.
  for (int i = 0; i <= 20; ++i) {
    ball->SetPosition({-2.f + 0.2f * static_cast<float>(i), 2.5f, 6});
    game_.Run(1);
  }
  AddSpark({-1.2f, -2.8f, 6});
  game_.Run(1);

  Image img = Render();
  for (float x : {-1.5f, 0.f, 1.5f})
    EXPECT_TRUE(Near(At(img, Project({x, 2.5f, 6})), {0, 1, 1, 1})) << "the trail at x " << x;
  // Half the width is 0.2, so the trail's upper edge is at y = 2.7, and the probe at 2.85 is clear
  // of it.
  EXPECT_TRUE(Near(At(img, Project({0, 2.85f, 6})), kBlack)) << "the trail is 0.4 wide";
  Color sparkColor = At(img, Project({-1.2f, -2.8f, 6}));
  EXPECT_TRUE(Near(sparkColor, {1, 0.5f, 0, 1}, 0.08f))
      << "the spark: " << sparkColor.r << " " << sparkColor.g << " " << sparkColor.b;
  // The spark reaches 0.25 up from its centre, to y = -2.55.
  EXPECT_TRUE(Near(At(img, Project({-1.2f, -2.4f, 6})), kBlack)) << "beyond the spark's edge";
  EXPECT_EQ(renderer_->Stats().particles, 1);
}

// Uses the count of white caption pixels as its measure: red, yellow and orange never pass as
// white, so a letter covered by any of the three would lower it.
TEST_F(PixelScene, TheScreenUIDrawsOverWhatIsInFrontOfTheCamera) {
  // A box, a world text and a particle just in front of the camera, each covering the panel and
  // the caption: the UI still shows whole over them.
  engine::Entity* box = scene_->Find("Box");
  box->SetPosition({0, 0, 1.5f});
  // Six units across at a depth of one unit, where its front face stands, is enough to fill the
  // picture; the check near the top row confirms it before the UI is looked at.
  box->SetLocalScale({6, 6, 1});
  engine::Entity* label = scene_->Find("Label");
  label->SetPosition({0, -0.55f, 1});
  label->GetComponent<engine::WorldText>()->text = "8888";
  engine::Entity* spark = AddSpark({-0.3f, -0.5f, 0.9f});
  game_.Run(1);

  Image img = Render();
  EXPECT_TRUE(Near(img.At(kW / 2, kH - 20), kRed)) << "the box fills the view";
  EXPECT_GT(CountPixels(img, 0, 100, kW, 300, IsYellow), 500) << "the world text in front";
  EXPECT_EQ(renderer_->Stats().particles, 1);
  for (int y : {25, 45, 65})
    for (int x : {25, 70, 115})
      EXPECT_TRUE(Near(img.At(x, y), kGreen)) << "the panel at " << x << ", " << y;
  // The caption's letters are white wherever they are, over the text and the spark too.
  const int captionWhite = CountPixels(img, 120, 150, 420, 250, IsWhite);
  EXPECT_GT(captionWhite, 300);
  box->SetActive(false);
  label->SetActive(false);
  spark->SetActive(false);
  game_.Run(1);
  EXPECT_EQ(CountPixels(Render(), 120, 150, 420, 250, IsWhite), captionWhite)
      << "as many caption pixels as with nothing in front";
}

// The picture is wider than the area the game plays in. The input is told the size of that area
// and not of the whole picture, so the camera's screen points count from the area's corner and
// need its offset to find a pixel.
TEST_F(PixelScene, OnAWideScreenTheSceneStandsInTheCentreWithBarsBeside) {
  constexpr int kWideW = 1200, kWideH = 500;
  const engine::PixelRect area = engine::PlayAreaOf(kWideW, kWideH);
  // Without bars at the sides the checks below would have nothing to look at.
  ASSERT_LT(area.width, kWideW);
  game_.E().GetInput().SetScreenSize(area.width, area.height);
  // The bars are black like the fixture's background, so the area needs a colour of its own for
  // its edges to show.
  engine::Camera::Main(*scene_)->backgroundColor = {0.2f, 0.2f, 0.2f, 1};
  game_.Run(1);
  std::string error;
  Image img = renderer_->RenderToImage(*scene_, kWideW, kWideH, &error);
  ASSERT_EQ(error, "");
  ASSERT_EQ(img.Width(), kWideW);
  const Color grey{0.2f, 0.2f, 0.2f, 1};
  auto inArea = [&](engine::Vec3 world) {
    engine::Vec3 p = engine::Camera::Main(*scene_)->WorldToScreenPoint(world);
    return img.At(area.x + static_cast<int>(p.x), area.y + static_cast<int>(p.y));
  };
  EXPECT_TRUE(Near(inArea({-1, 1, 6}), kRed)) << "the box where the play area's camera sees it";
  EXPECT_TRUE(Near(inArea({1, 1, 6}), kMagenta));
  for (int y : {5, kWideH / 2, kWideH - 5}) {
    EXPECT_TRUE(Near(img.At(5, y), kBlack)) << "the left bar at y " << y;
    EXPECT_TRUE(Near(img.At(area.x - 2, y), kBlack)) << "the left bar's inner edge";
    EXPECT_TRUE(Near(img.At(area.x + 2, y), grey)) << "the play area's left edge";
    EXPECT_TRUE(Near(img.At(area.x + area.width - 3, y), grey)) << "its right edge";
    EXPECT_TRUE(Near(img.At(area.x + area.width + 1, y), kBlack)) << "the right bar";
  }
  // The panel, 40 canvas units from the play area's bottom-left corner.
  const float s =
      scene_->Find("Canvas")->GetComponent<engine::Canvas>()->ScaleFactor(area.width, area.height);
  // The tests at 540 by 960 find the panel at pixel 70, 45, where a canvas unit is half a pixel.
  // Doubling gives 140, 90 canvas units, and s turns these into pixels here: with s = 0.25 that is
  // 35, 22 from the area's corner.
  const int px = area.x + static_cast<int>(70 * s * 2), py = static_cast<int>(45 * s * 2);
  EXPECT_TRUE(Near(img.At(px, py), kGreen)) << "the panel at " << px << ", " << py;
  EXPECT_TRUE(Near(img.At(px - area.x, py), kBlack))
      << "nothing of it where a full-width canvas would put it";
}

// Works by comparing counts inside the caption's rectangle: first plain, then with an outline,
// then with the text faded out. The game runs after each change, before the picture is taken.
TEST_F(PixelScene, AnOutlinedTextReadsOverAWhiteWorld) {
  // A white box fills the view behind the caption "HI" (x 120..420, y 150..250), yellow here so
  // that its letters can be told from the box.
  engine::Entity* box = scene_->Find("Box");
  box->SetPosition({0, 0, 1.5f});
  box->SetLocalScale({6, 6, 1});
  box->GetComponent<engine::MeshRenderer>()->OwnMaterial()->color = {1, 1, 1, 1};
  auto* caption = scene_->Find("Caption")->GetComponent<engine::UIText>();
  auto dark = [](Color c) { return c.r < 0.3f && c.g < 0.3f && c.b < 0.3f; };
  auto count = [&](const Image& img, auto&& test) {
    return CountPixels(img, 120, 150, 420, 250, test);
  };
  caption->color = {1, 1, 0, 1};
  game_.Run(1);
  const Image plain = Render();
  const int letters = count(plain, IsYellow);
  ASSERT_GT(letters, 300);
  // Neither the white box nor the yellow letters may pass as dark, so that dark pixels later on
  // can only be the rim.
  EXPECT_EQ(count(plain, dark), 0) << "no rim unless asked for";

  caption->outline = 0.06f;
  game_.Run(1);
  const Image rimmed = Render();
  // Both bounds are tied to the plain letters, not to a fixed number: with 900 letter pixels, more
  // than 300 must be dark and at least 810 still yellow.
  EXPECT_GT(count(rimmed, dark), letters / 3) << "a dark rim around the letters";
  EXPECT_GE(count(rimmed, IsYellow), letters * 9 / 10) << "the letters drawn over their rim";

  // Only the alpha drops to 0 while the outline stays set, so a rim drawn with an opacity of its
  // own would still be found here.
  caption->color = {1, 1, 0, 0};
  game_.Run(1);
  const Image faded = Render();
  EXPECT_EQ(count(faded, dark) + count(faded, IsYellow), 0) << "the rim fades with the text";
}
