#include "hud/Score.h"

#include <algorithm>
#include <climits>

#include "flow/GameEvents.h"

namespace game {

void Score::OnCreated() {
  text = GetEntity().GetComponent<engine::UIText>();
}

void Score::OnStart() {
  if (GameEvents* hub = GameEvents::gameEvents.Get())
    hub->onAddScore.Subscribe(this, &Score::ChangeText);
}

std::string Score::Add(const std::string& current, int score) {
  // The first run of digits, found by hand: the regular expression that found it took nearly
  // half of what an enemy's hit costs.
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  auto c = std::find_if(current.begin(), current.end(), isDigit);
  long long value = 0;
  // A run too long for an int saturates instead of overflowing.
  for (; c != current.end() && isDigit(*c); ++c) {
    value = value * 10 + (*c - '0');
    if (value > INT_MAX) {
      value = INT_MAX;
      break;
    }
  }
  long long sum = value + score;
  if (sum > INT_MAX) sum = INT_MAX;
  if (sum < INT_MIN) sum = INT_MIN;
  return "SCORE: " + std::to_string(sum);
}

void Score::ChangeText(int score) {
  if (engine::UIText* t = text.Get()) t->text = Add(t->text, score);
}

}  // namespace game
