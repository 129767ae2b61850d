/*
 * Keeps the running total in the displayed text itself: each onAddScore event parses the text,
 * adds the points and writes the result back.
 */
#include "hud/Score.h"

#include <climits>
#include <regex>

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
  static const std::regex digits("\\d+");
  std::smatch m;
  long long value = 0;
  if (std::regex_search(current, m, digits)) {
    // A run too long for an int saturates instead of overflowing.
    for (char c : m.str()) {
      // "120" builds up as 1, 12, 120.
      value = value * 10 + (c - '0');
      // Checking after each digit keeps the value far inside the long long range, however long the
      // run is.
      if (value > INT_MAX) {
        value = INT_MAX;
        break;
      }
    }
  }
  // Adding in long long lets a sum past INT_MAX be clamped instead of overflowing.
  long long sum = value + score;
  if (sum > INT_MAX) sum = INT_MAX;
  if (sum < INT_MIN) sum = INT_MIN;
  return "SCORE: " + std::to_string(sum);
}

void Score::ChangeText(int score) {
  if (engine::UIText* t = text.Get()) t->text = Add(t->text, score);
}

}  // namespace game
