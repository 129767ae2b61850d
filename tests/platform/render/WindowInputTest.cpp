// The window's events as the engine sees them: pointer in pixels from the bottom-left corner,
// the first finger as the primary pointer, focus and quitting.

#include <gtest/gtest.h>

#include "platform/services/Input.h"
#include "platform/window/InputTranslator.h"

using engine::Input;
using engine::InputTranslator;
using engine::Vec2;
using engine::WindowEvent;

namespace {

// Feeds hand-built window events to an InputTranslator and reads the outcome from Input. The
// translator passes on pointer and key changes, which the tests read after Sample starts the next
// frame; the screen size, focus and quit request can be read at once. The fixture's window has
// 540x960 points on 1080x1920 pixels, so a point is two pixels, and y is flipped because window
// events count down from the top.
WindowEvent Mouse(WindowEvent::Kind kind, float x, float y, bool fromTouch = false) {
  WindowEvent e;
  e.kind = kind;
  e.x = x;
  e.y = y;
  e.fromTouch = fromTouch;
  return e;
}

// Unlike the mouse's window points, x and y here are fractions of the window from 0 to 1. The id
// ties a finger's down, move and up events together.
WindowEvent Finger(WindowEvent::Kind kind, int64_t id, float x, float y) {
  WindowEvent e;
  e.kind = kind;
  e.finger = id;
  e.x = x;
  e.y = y;
  return e;
}

// Position, key and size fields keep their defaults; callers that need them fill them in
// afterwards.
WindowEvent Simple(WindowEvent::Kind kind) {
  WindowEvent e;
  e.kind = kind;
  return e;
}

// GoogleTest builds a new fixture for each test, so no press, focus or quit state carries over
// from one to the next.
class Translator : public ::testing::Test {
 protected:
  void SetUp() override { t_.SetSizes(540, 960, 1080, 1920, input_); }
  void Apply(const WindowEvent& e) { t_.Apply(e, input_); }
  InputTranslator t_;
  Input input_;
};

}  // namespace

TEST_F(Translator, MousePositionsBecomeDrawablePixelsFromTheBottomLeft) {
  struct Case {
    const char* name;
    int w, h, pw, ph;
    float x, y;
    Vec2 want;
  };
  // In the second case the scale is 1080 / 540 = 2, so (10, 20) becomes x = 20 and y = 1920 - 40 =
  // 1880. The corner cases show that the far edges map to the full width or height, not one pixel
  // less.
  const Case cases[] = {
      {"same size", 540, 960, 540, 960, 10, 20, {10, 940}},
      {"high-DPI doubles", 540, 960, 1080, 1920, 10, 20, {20, 1880}},
      {"top-left corner", 540, 960, 1080, 1920, 0, 0, {0, 1920}},
      {"bottom-right corner", 540, 960, 1080, 1920, 540, 960, {1080, 0}},
  };
  for (const Case& c : cases) {
    t_.SetSizes(c.w, c.h, c.pw, c.ph, input_);
    EXPECT_EQ(input_.ScreenWidth(), c.pw) << c.name;
    EXPECT_EQ(input_.ScreenHeight(), c.ph) << c.name;
    Apply(Mouse(WindowEvent::kMouseDown, c.x, c.y));
    input_.Sample();
    EXPECT_TRUE(input_.PointerDown()) << c.name;
    EXPECT_EQ(input_.PointerPosition(), c.want) << c.name;
    // The translator and input are shared by the cases, so each press is released before the next
    // case expects a new one.
    Apply(Mouse(WindowEvent::kMouseUp, c.x, c.y));
    input_.Sample();
    EXPECT_TRUE(input_.PointerUp()) << c.name;
  }
}

TEST_F(Translator, FirstFingerIsThePointerAndItsMouseEchoesAreIgnored) {
  // A quarter across and three quarters down gives x = 0.25 * 1080 = 270 and y = 1920 - 0.75 *
  // 1920 = 480. The echo at (135, 720) points is the same spot.
  Apply(Finger(WindowEvent::kFingerDown, 7, 0.25f, 0.75f));
  // The system's made-up mouse events for the same touch.
  Apply(Mouse(WindowEvent::kMouseDown, 135, 720, true));
  Apply(Finger(WindowEvent::kFingerDown, 8, 0.9f, 0.1f));  // a second finger
  input_.Sample();
  EXPECT_TRUE(input_.PointerDown());
  EXPECT_EQ(input_.PointerPosition(), (Vec2{270, 480}));

  Apply(Finger(WindowEvent::kFingerMove, 8, 0.5f, 0.5f));
  // This move is not marked as coming from touch, yet it too must leave the pointer alone while
  // the first finger is down.
  Apply(Mouse(WindowEvent::kMouseMove, 400, 100));
  Apply(Finger(WindowEvent::kFingerUp, 8, 0.5f, 0.5f));
  input_.Sample();
  EXPECT_TRUE(input_.PointerHeld());
  EXPECT_FALSE(input_.PointerUp()) << "the second finger's lift is not the pointer's";
  EXPECT_EQ(input_.PointerPosition(), (Vec2{270, 480})) << "only the first finger moves it";

  Apply(Finger(WindowEvent::kFingerMove, 7, 0.5f, 0.5f));
  input_.Sample();
  EXPECT_EQ(input_.PointerPosition(), (Vec2{540, 960}));
  // The lift carries a position of its own, a quarter down the window, so the pointer ends at y =
  // 1920 - 480 = 1440.
  Apply(Finger(WindowEvent::kFingerUp, 7, 0.5f, 0.25f));
  input_.Sample();
  EXPECT_TRUE(input_.PointerUp());
  EXPECT_EQ(input_.PointerPosition(), (Vec2{540, 1440}));

  // With the finger gone, the mouse drives the pointer again.
  Apply(Mouse(WindowEvent::kMouseDown, 270, 480));
  input_.Sample();
  EXPECT_TRUE(input_.PointerDown());
  EXPECT_EQ(input_.PointerPosition(), (Vec2{540, 960}));
}

TEST_F(Translator, LosingFocusReleasesThePointerAndEscapeQuits) {
  EXPECT_TRUE(t_.Focused());
  Apply(Mouse(WindowEvent::kMouseDown, 100, 100));
  input_.Sample();
  // No button-up has arrived here: the loss of focus itself must release the pointer, which shows
  // at the next Sample.
  Apply(Simple(WindowEvent::kFocusLost));
  EXPECT_FALSE(t_.Focused());
  input_.Sample();
  EXPECT_TRUE(input_.PointerUp()) << "the release would go to another window";
  Apply(Mouse(WindowEvent::kMouseUp, 100, 100));
  input_.Sample();
  EXPECT_FALSE(input_.PointerUp()) << "no second release";
  Apply(Simple(WindowEvent::kFocusGained));
  EXPECT_TRUE(t_.Focused());

  EXPECT_FALSE(t_.QuitRequested());
  Apply(Simple(WindowEvent::kEscape));
  EXPECT_TRUE(t_.QuitRequested());
  // A new translator is needed because the fixture's already asks to quit. It gets no sizes first,
  // so a quit must work without them.
  InputTranslator closed;
  closed.Apply(Simple(WindowEvent::kQuit), input_);
  EXPECT_TRUE(closed.QuitRequested());
}

TEST_F(Translator, ResizingSetsTheScreenSize) {
  WindowEvent e = Simple(WindowEvent::kResized);
  // A portrait shape: the play area is the whole window (wider ones are below).
  e.width = 300;
  e.height = 400;
  e.pixelWidth = 600;
  e.pixelHeight = 800;
  Apply(e);
  EXPECT_EQ(input_.ScreenWidth(), 600);
  EXPECT_EQ(input_.ScreenHeight(), 800);
  // Two pixels to a point give x = 200 and y = 800 - 150 = 650, so the press already uses the new
  // size.
  Apply(Mouse(WindowEvent::kMouseDown, 100, 75));
  input_.Sample();
  EXPECT_EQ(input_.PointerPosition(), (Vec2{200, 650}));
}

TEST_F(Translator, OnAWideWindowThePointerIsMeasuredInThePlayArea) {
  // The same press, in a window of each shape: the engine's screen is the play area, and a point
  // of the window is measured from the play area's bottom-left corner (beyond it on the bars).
  struct Case {
    const char* name;
    int w, h, pw, ph;
    WindowEvent press;  // in window points, or 0..1 across the window for a finger
    int screenW, screenH;
    Vec2 want;
  };
  // On the wide windows the play area is three quarters as wide as it is high: 500 high gives 375.
  // The 825 pixels left over split into 412 on the left and 413 on the right, so a press at 600
  // lands at 600 - 412 = 188, and one at 12 lands at -400, not clamped to the edge. For the phone,
  // 1688 - 585 leaves 551 on the left, so its centre is 844 - 551 = 293.
  const Case cases[] = {
      {"portrait fills",
       540,
       960,
       540,
       960,
       Mouse(WindowEvent::kMouseDown, 270, 480),
       540,
       960,
       {270, 480}},
      {"tablet fills",
       820,
       1180,
       820,
       1180,
       Mouse(WindowEvent::kMouseDown, 10, 1170),
       820,
       1180,
       {10, 10}},
      {"wide: centre (the odd pixel is in the right bar)",
       1200,
       500,
       1200,
       500,
       Mouse(WindowEvent::kMouseDown, 600, 250),
       375,
       500,
       {188, 250}},
      {"wide: play area's left edge",
       1200,
       500,
       1200,
       500,
       Mouse(WindowEvent::kMouseDown, 412, 0),
       375,
       500,
       {0, 500}},
      {"wide: on the left bar",
       1200,
       500,
       1200,
       500,
       Mouse(WindowEvent::kMouseDown, 12, 100),
       375,
       500,
       {-400, 400}},
      {"wide, high-DPI",
       1200,
       500,
       2400,
       1000,
       Mouse(WindowEvent::kMouseDown, 600, 250),
       750,
       1000,
       {375, 500}},
      {"sideways phone, finger",
       844,
       390,
       1688,
       780,
       Finger(WindowEvent::kFingerDown, 1, 0.5f, 0.5f),
       585,
       780,
       {293, 390}},
      {"sideways phone, finger on the right bar",
       844,
       390,
       1688,
       780,
       Finger(WindowEvent::kFingerDown, 1, 1.f, 1.f),
       585,
       780,
       {1137, 0}},
  };
  // Each case gets its own translator and input, since its press is never released.
  for (const Case& c : cases) {
    InputTranslator t;
    Input in;
    t.SetSizes(c.w, c.h, c.pw, c.ph, in);
    EXPECT_EQ(in.ScreenWidth(), c.screenW) << c.name;
    EXPECT_EQ(in.ScreenHeight(), c.screenH) << c.name;
    t.Apply(c.press, in);
    in.Sample();
    EXPECT_EQ(in.PointerPosition(), c.want) << c.name;
  }
}

TEST_F(Translator, KeysReachTheEngineForOneFrame) {
  WindowEvent e = Simple(WindowEvent::kKey);
  e.key = 'w';
  Apply(e);
  EXPECT_FALSE(input_.KeyDown('w')) << "a key takes effect at the next frame";
  input_.Sample();
  EXPECT_TRUE(input_.KeyDown('w'));
  EXPECT_FALSE(input_.KeyDown('l'));
  EXPECT_FALSE(t_.QuitRequested()) << "only Escape quits";
  // No key-up event is sent; the second Sample alone must clear the key.
  input_.Sample();
  EXPECT_FALSE(input_.KeyDown('w')) << "pressed once, seen once";
}
