#pragma once
// An ON / OFF switch of the settings window: shows "ON" or "OFF" (and, on an image of its own
// entity, a colour for each, so the state reads at a glance), and a click flips its setting and
// stores it: vibration (the haptics flag, "vibration") or sound (the audio flag, which silences at
// once, "sound").

#include <array>

#include "platform/core/Component.h"
#include "platform/data/Fields.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"

namespace game {

enum class Setting { Vibration = 0, Sound = 1 };

}  // namespace game

template <>
struct engine::EnumNames<game::Setting> {
  static constexpr std::array names{"Vibration", "Sound"};
};

namespace game {

class SettingSwitch : public engine::Component {
 public:
  Setting setting = Setting::Vibration;
  /// The UI text on this entity, looked up when the component is created.
  engine::ComponentRef<engine::UIText> text;
  /// The switch's image on this entity (none: no colour change), looked up when created.
  engine::ComponentRef<engine::UIImage> image;
  /// The image's colour while the setting is on and while it is off; set per level data.
  engine::Color onColor{0.24f, 0.78f, 0.43f, 1};
  engine::Color offColor{0.45f, 0.47f, 0.52f, 1};

  void OnCreated() override;
  void OnStart() override;
  void OnPointerClick(const engine::PointerEvent&) override { Flip(); }
  /// Text, flag and stored key change together.
  void Flip();

  template <typename T>
  static void DeclareFields(engine::TypeBuilder<T>& t) {
    t.Field("setting", &SettingSwitch::setting)
        .Field("onColor", &SettingSwitch::onColor)
        .Field("offColor", &SettingSwitch::offColor);
  }
  static void Declare(engine::TypeBuilder<SettingSwitch>& t) { DeclareFields(t); }

 private:
  bool Current();
  void Show(bool on);
};

}  // namespace game
