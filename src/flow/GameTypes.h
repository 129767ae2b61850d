#pragma once
// Value types that travel through the game's event hub.

#include <array>

#include "platform/data/Fields.h"

namespace game {

/// What a stickman-mode boost pickup grants.
enum class BoostType {
  ExtraBall = 0,
  KillingRandomEnemy = 1,
  IncreaseBallForce = 2,
  LengthenPlank = 3,
  Bomb = 4
};

/// The side of a falling enemy's outward side move.
enum class SidesDirection {
  Left = 0,  // towards -x
  Right = 1  // towards +x
};

/// What a number-cube-mode power-up cube grants.
enum class PowerUpType {
  ExtraBall = 0,
  DeleteRandomEnemy = 1,
  IncreaseBallForce = 2,
  LengthenPlank = 3
};

}  // namespace game

namespace engine {
template <>
struct EnumNames<game::BoostType> {
  static constexpr std::array names{"ExtraBall", "KillingRandomEnemy", "IncreaseBallForce",
                                    "LengthenPlank", "Bomb"};
};
template <>
struct EnumNames<game::SidesDirection> {
  static constexpr std::array names{"Left", "Right"};
};
template <>
struct EnumNames<game::PowerUpType> {
  static constexpr std::array names{"ExtraBall", "DeleteRandomEnemy", "IncreaseBallForce",
                                    "LengthenPlank"};
};
}  // namespace engine
