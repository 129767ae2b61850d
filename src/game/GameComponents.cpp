/*
 * Fills a component registry with pairs of a class and a text name, the link between the names in
 * level data and the C++ types. Flow, HUD and player classes are listed here one by one, while
 * enemies, boosts and cubes add theirs through functions of their own on the same registry.
 */
#include "game/GameComponents.h"

#include "boosts/BoostComponents.h"
#include "cubes/CubeComponents.h"
#include "enemies/EnemyComponents.h"
#include "flow/EntryScene.h"
#include "flow/GameEvents.h"
#include "flow/LevelFailedUI.h"
#include "flow/LevelManager.h"
#include "flow/LevelName.h"
#include "flow/LevelSuccessUI.h"
#include "flow/SoundCues.h"
#include "flow/TapToStart.h"
#include "flow/UIEvents.h"
#include "hud/AimHint.h"
#include "hud/BallIncreaseSpeedText.h"
#include "hud/BlinkText.h"
#include "hud/FPS.h"
#include "hud/PowerUpTimer.h"
#include "hud/Score.h"
#include "hud/SettingSwitch.h"
#include "hud/SettingsIcon.h"
#include "hud/SettingsModalWindow.h"
#include "hud/SpeedBarUI.h"
#include "hud/UIController.h"
#include "hud/VibrationHandler.h"
#include "platform/data/ComponentRegistry.h"
#include "player/Ball2048.h"
#include "player/Ball2048Controller.h"
#include "player/BallController.h"
#include "player/BallStickman.h"
#include "player/CrossLine.h"
#include "player/Dots.h"
#include "player/PlayerMovement.h"
#include "player/RicochetedColliders.h"

namespace game {

// GameSession calls this on its new engine's registry before it hands the engine to anyone, so the
// names are in place before a level is loaded through the session. Each session has its own
// engine, so the list runs again for each PlayLevel call.
void RegisterGameComponents(engine::ComponentRegistry& registry) {
  // The compiler does not compare the string with the type: a misspelt name still builds, and
  // renaming a class leaves its string as it was.
  registry.Register<GameEvents>("GameEvents");
  registry.Register<UIEvents>("UIEvents");
  registry.Register<SoundCues>("SoundCues");
  registry.Register<TapToStart>("TapToStart");
  registry.Register<EntryScene>("EntryScene");
  registry.Register<LevelName>("LevelName");
  registry.Register<LevelManager>("LevelManager");
  registry.Register<LevelSuccessUI>("LevelSuccessUI");
  registry.Register<LevelFailedUI>("LevelFailedUI");
  registry.Register<SettingsIcon>("SettingsIcon");
  registry.Register<SettingsModalWindow>("SettingsModalWindow");
  registry.Register<UIController>("UIController");
  registry.Register<VibrationHandler>("VibrationHandler");
  registry.Register<SettingSwitch>("SettingSwitch");
  registry.Register<FPS>("FPS");
  registry.Register<Score>("Score");
  registry.Register<SpeedBarUI>("SpeedBarUI");
  registry.Register<BlinkText>("BlinkText");
  registry.Register<AimHint>("AimHint");
  registry.Register<BallIncreaseSpeedText>("BallIncreaseSpeedText");
  registry.Register<PowerUpTimer>("PowerUpTimer");
  registry.Register<PlayerMovement>("PlayerMovement");
  registry.Register<RicochetedColliders>("RicochetedColliders");
  registry.Register<CrossLine>("CrossLine");
  registry.Register<Dots>("Dots");
  registry.Register<BallStickman>("BallStickman");
  registry.Register<Ball2048>("Ball2048");
  // No header included above bears this class's name; its declaration arrives through one of the
  // others.
  registry.Register<BallMovement>("BallMovement");
  registry.Register<BallController>("BallController");
  registry.Register<Ball2048Controller>("Ball2048Controller");
  RegisterEnemyComponents(registry);
  RegisterBoostComponents(registry);
  RegisterCubeComponents(registry);
}

}  // namespace game
