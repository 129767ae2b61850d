// Materials: shared by default, a renderer's own copy on request, and their level-data forms;
// colour gradients.

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/render/Gradient.h"
#include "platform/render/MaterialTweens.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTestSupport.h"
#include "platform/render/Trail.h"
#include "platform/time/Tween.h"
#include "support/TestEngine.h"

using engine::Color;
using engine::Gradient;
using engine::MaterialPtr;
using engine::MeshRenderer;
using testing_support::TestGame;

namespace {

// Checks who sees a change to a material, and how materials and gradients are read from level
// data. Renderers hold lists of shared material pointers, so a change through one pointer shows on
// the other renderers holding it until a renderer asks for its own copy or is given a new list.
// Most of the material tests compare two crates from one fixture scene, one being changed and the
// other acting as the control. The level-data tests write a tiny scene for each case, load it, and
// check either the error text or the resulting value. The flash test joins both ideas with a tween
// that runs on game time. This helper returns null for an unknown name, so callers assert before
// using the result.
MeshRenderer* RendererOf(engine::Scene& scene, const char* name) {
  engine::Entity* e = scene.Find(name);
  return e ? e->GetComponent<MeshRenderer>() : nullptr;
}

// The colour that the fixture scene gives to slot 0 of the crates.
const Color kWood{0.6f, 0.4f, 0.2f, 1};
const Color kGreen{0, 1, 0, 1};

}  // namespace

TEST(Materials, CopiesOfATemplateShareItsMaterials) {
  TestGame game;
  engine::Scene& scene = game.Load("render/materials.json");
  MeshRenderer* a = RendererOf(scene, "CrateA");
  MeshRenderer* b = RendererOf(scene, "CrateB");
  ASSERT_TRUE(a && b);
  ASSERT_EQ(a->SharedMaterials().size(), 2u);
  // Compares pointers, not colours: two equal but separate materials would fail here.
  EXPECT_EQ(a->SharedMaterial(), b->SharedMaterial());
  EXPECT_EQ(a->SharedMaterial()->name, "Wood");
  EXPECT_EQ(a->MainColor(0), kWood);
  // A shared material changed shows on every renderer that shares it.
  a->SharedMaterial()->color = kGreen;
  EXPECT_EQ(b->MainColor(0), kGreen);
}

TEST(Materials, OwnCopyLeavesTheSharedMaterialAlone) {
  TestGame game;
  engine::Scene& scene = game.Load("render/materials.json");
  MeshRenderer* a = RendererOf(scene, "CrateA");
  MeshRenderer* b = RendererOf(scene, "CrateB");
  ASSERT_TRUE(a && b);
  // Keeps hold of the original, because the next call puts a copy in slot 0 of CrateA and leaves
  // no other way to it through that renderer.
  const MaterialPtr shared = a->SharedMaterial();

  MaterialPtr own = a->OwnMaterial(0);
  ASSERT_TRUE(own);
  EXPECT_NE(own, shared);
  EXPECT_EQ(own->color, kWood) << "the copy starts as the shared material";
  own->color = kGreen;
  EXPECT_EQ(a->MainColor(0), kGreen);
  EXPECT_EQ(shared->color, kWood);
  EXPECT_EQ(b->MainColor(0), kWood);
  EXPECT_EQ(b->SharedMaterial(), shared);
  // If each call cloned again, changes made through an earlier pointer would stop showing.
  EXPECT_EQ(a->OwnMaterial(0), own) << "asking again gives the same copy";
  EXPECT_EQ(a->SharedMaterials()[1], b->SharedMaterials()[1]) << "other slots stay shared";

  // A flash: remember the list, show copies, then put the list back.
  std::vector<MaterialPtr> saved = b->SharedMaterials();
  std::vector<MaterialPtr> copies;
  for (const MaterialPtr& m : saved) copies.push_back(m->Clone());
  b->SetSharedMaterials(copies);
  // Slot 0 of CrateB is a clone at this point, so turning it white must not reach the shared wood.
  b->SharedMaterial()->color = {1, 1, 1, 1};
  EXPECT_EQ(shared->color, kWood);
  b->SetSharedMaterials(saved);
  EXPECT_EQ(b->MainColor(0), kWood);
  EXPECT_NE(b->OwnMaterial(0), shared) << "a replaced list is shared again: a new copy is made";
  EXPECT_EQ(shared->color, kWood);
}

TEST(Materials, SlotsBeyondTheListUseTheLastSlot) {
  TestGame game;
  engine::Scene& scene = game.Load("render/materials.json");
  MeshRenderer* a = RendererOf(scene, "CrateA");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->MainColor(1), (Color{1, 1, 1, 1}));
  // The list has two slots, wood and white. Index 7 gives the white of slot 1, not the wood of
  // slot 0.
  EXPECT_EQ(a->MainColor(7), (Color{1, 1, 1, 1}));
  a->SetSharedMaterials({});
  EXPECT_EQ(a->MainColor(0), (Color{1, 1, 1, 1})) << "no slots: white";
  EXPECT_EQ(a->SharedMaterial(), nullptr);
  // Works on the emptied list too: slot 0 is created for the new material.
  a->SetSharedMaterial(engine::Material::Make(kGreen));
  EXPECT_EQ(a->MainColor(0), kGreen);
}

TEST(Materials, LevelDataForms) {
  struct Case {
    const char* json;
    const char* error;  // expected part of the load error; nullptr: loads
    Color color;
    bool unlit;
  };
  // A material may be an object, a colour string or a bare array of numbers. Keys left out keep
  // their defaults, so the object with only an emission is white and lit.
  const Case cases[] = {
      {R"({"color": [0, 0, 1, 0.5], "unlit": true, "name": "Glass"})",
       nullptr,
       {0, 0, 1, 0.5f},
       true},
      {R"("#00ff00")", nullptr, {0, 1, 0, 1}, false},
      {R"([1, 0, 0])", nullptr, {1, 0, 0, 1}, false},
      {R"({"emission": [1, 1, 1]})", nullptr, {1, 1, 1, 1}, false},
      {R"({"colour": [1, 0, 0]})", "unknown key \"colour\"", {}, false},
      {R"({"color": "red"})", "\"color\": expected a colour", {}, false},
      {R"({"unlit": 1})", "\"unlit\": expected true or false", {}, false},
      {R"(5)", "expected a material", {}, false},
  };
  for (const Case& c : cases) {
    // Declared before the game, so it is destroyed after it, and each case has files of its own.
    render_test::SceneFiles files;
    // The case's JSON is pasted in as the single entry of the renderer's material list, inside an
    // otherwise valid scene. An error can then only come from that entry.
    std::string path = files.Write(
        "scene.json", std::string(R"({"entities": [{"name": "M", "components": [)") +
                          R"({"type": "MeshRenderer", "materials": [)" + c.json + "]}]}]}");
    TestGame game(files.Dir());
    std::string error = game.E().LoadScenePath(path);
    if (c.error) {
      EXPECT_NE(error.find(c.error), std::string::npos) << c.json << " gave: " << error;
      // The message has to name the field as well as the problem, so that a level author can find
      // the place.
      EXPECT_NE(error.find("field 'materials'"), std::string::npos) << error;
      continue;
    }
    ASSERT_EQ(error, "") << c.json;
    MeshRenderer* r = RendererOf(*game.E().ActiveScene(), "M");
    ASSERT_TRUE(r && r->SharedMaterial()) << c.json;
    EXPECT_EQ(r->SharedMaterial()->color, c.color) << c.json;
    EXPECT_EQ(r->SharedMaterial()->unlit, c.unlit) << c.json;
  }
}

TEST(Gradients, EvaluateBetweenAndBeyondTheKeys) {
  const Color red{1, 0, 0, 1}, clear{1, 1, 1, 0}, blue{0, 0, 1, 1};
  const Gradient g({{0.75f, clear}, {0.25f, red}});  // keys out of order are sorted
  struct Case {
    float t;
    Color want;
  };
  // The time 0.5 lies half way between the keys at 0.25 and 0.75, which gives the mean of red and
  // clear, with alpha halved as well. Times outside the keys take the nearest key's colour, as -1
  // and 3 show.
  const Case cases[] = {
      {-1, red},      {0, red},   {0.25f, red}, {0.5f, {1, 0.5f, 0.5f, 0.5f}},
      {0.75f, clear}, {1, clear}, {3, clear},
  };
  for (const Case& c : cases) {
    Color got = g.Evaluate(c.t);
    EXPECT_TRUE(render_test::Near(got, c.want, 1e-5f) && std::abs(got.a - c.want.a) < 1e-5f)
        << "t = " << c.t;
  }
  EXPECT_EQ(Gradient().Evaluate(0.3f), (Color{1, 1, 1, 1})) << "no keys: white";
  EXPECT_EQ(Gradient::Constant(blue).Evaluate(0.9f), blue);
}

TEST(Gradients, LevelDataForms) {
  struct Case {
    const char* json;
    const char* error;
    float t;
    Color want;
  };
  // Plain colours are spread evenly over 0 to 1, so the second of three sits exactly at 0.5. Keys
  // with times may come in either order: from white at 0 to black at 1, the time 0.25 gives 0.75
  // grey.
  const Case cases[] = {
      {R"(["#ff0000", "#0000ff"])", nullptr, 0.5f, {0.5f, 0, 0.5f, 1}},
      {R"(["#ff0000", "#00ff00", "#0000ff"])", nullptr, 0.5f, {0, 1, 0, 1}},
      {R"([{"time": 1, "color": [0, 0, 0]}, {"time": 0, "color": [1, 1, 1]}])",
       nullptr,
       0.25f,
       {0.75f, 0.75f, 0.75f, 1}},
      {R"([])", "expected a gradient", 0, {}},
      {R"([{"time": 2, "color": [1, 1, 1]}])", "\"time\" must be from 0 to 1", 0, {}},
      {R"([{"color": [1, 1, 1]}])", "key 0: expected {\"time\"", 0, {}},
      {R"(["blue"])", "key 0: expected a colour", 0, {}},
  };
  for (const Case& c : cases) {
    render_test::SceneFiles files;
    std::string path =
        files.Write("scene.json", std::string(R"({"entities": [{"name": "T", "components": [)") +
                                      R"({"type": "Trail", "gradient": )" + c.json + "}]}]}");
    TestGame game(files.Dir());
    std::string error = game.E().LoadScenePath(path);
    if (c.error) {
      EXPECT_NE(error.find(c.error), std::string::npos) << c.json << " gave: " << error;
      continue;
    }
    ASSERT_EQ(error, "") << c.json;
    engine::Trail* t = game.E().ActiveScene()->Find("T")->GetComponent<engine::Trail>();
    EXPECT_TRUE(render_test::Near(t->gradient.Evaluate(c.t), c.want, 1e-5f)) << c.json;
  }
}

TEST(Materials, AFlashTweensCopiesAndPutsTheSharedListBack) {
  TestGame game;
  engine::Scene& scene = game.Load("render/materials.json");
  MeshRenderer* a = RendererOf(scene, "CrateA");
  MeshRenderer* b = RendererOf(scene, "CrateB");
  ASSERT_TRUE(a && b);
  const std::vector<MaterialPtr> saved = a->SharedMaterials();
  std::vector<MaterialPtr> copies;
  for (const MaterialPtr& m : saved) copies.push_back(m->Clone());
  // The copies go on the crate before the tween starts, so the tween changes only materials that
  // no other renderer holds.
  a->SetSharedMaterials(copies);
  const Color white{1, 1, 1, 1};
  // Negative until the callback runs, so the later check also fails if the tween never completes.
  double completedAt = -1;
  engine::Engine& e = game.E();
  engine::ColorTo(e.GetTweens(), a->GetEntity(), copies[0], white, 0.15f)
      .SetEase(engine::Ease::Linear)
      .OnComplete([&] {
        completedAt = e.Time();
        a->SetSharedMaterials(saved);
      });
  const double start = e.Time();
  game.Run(5);  // a third of the way
  // Five frames are 0.083 s of 0.15 s, a fraction of about 0.556, so green should be near 0.4 +
  // 0.6 * 0.556 = 0.733.
  EXPECT_NEAR(a->MainColor(0).g, kWood.g + (1 - kWood.g) * (5.f / 60.f) / 0.15f, 0.02f);
  EXPECT_EQ(b->MainColor(0), kWood) << "the other crate keeps the shared look";
  game.Run(10);
  // By now 15 frames, or 0.25 s, have passed, well beyond the tween's 0.15 s.
  EXPECT_GE(completedAt, start + 0.15 - 1e-6);
  EXPECT_EQ(copies[0]->color, white);
  EXPECT_EQ(a->SharedMaterials(), saved);
  EXPECT_EQ(a->MainColor(0), kWood) << "the flash ends with the saved materials";

  // A tween whose entity goes is dropped without touching the material again.
  MaterialPtr copy = saved[0]->Clone();
  // Lasts 60 frames, so it is still far from done when its entity is destroyed after three.
  engine::ColorTo(e.GetTweens(), b->GetEntity(), copy, white, 1.f);
  game.Run(3);
  scene.Destroy(&b->GetEntity());
  game.Run(1);  // the entity goes at the end of this frame
  Color before = copy->color;
  game.Run(10);
  EXPECT_EQ(copy->color, before);
  // Not having reached white shows that the tween was dropped midway and not finished early.
  EXPECT_NE(copy->color, white);
}
