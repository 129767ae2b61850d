#include "game/AutoPlayer.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <memory>
#include <optional>
#include <utility>

#include "enemies/Enemy.h"
#include "flow/LevelFailedUI.h"
#include "flow/LevelSuccessUI.h"
#include "flow/TapToStart.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/services/Random.h"
#include "platform/ui/UILayout.h"
#include "player/Ball.h"
#include "player/PlayerMovement.h"

namespace game {

namespace {

// The fastest the bot's finger travels, as a fraction of the screen width per frame (about three
// widths a second at 60 frames per second: a quick swipe).
constexpr float kMaxTravelPerFrame = 0.05f;
// The finger is lifted and put down again in the middle before it would leave this margin.
constexpr float kEdgeMargin = 0.06f;
// Height of the finger on the screen while dragging, as a fraction of the screen height.
constexpr float kDragHeight = 0.3f;
// A ball whose direction is at least this much along z runs "straight" and may need turning.
constexpr float kStraight = 0.8f;
// Seconds before a ball reaches the line from which the plank may move to meet it with its end
// (earlier the prediction is not certain enough for the narrow end).
constexpr float kTurnLead = 0.4f;
// A speed the plank surely reaches under the bot's finger, units per second.
constexpr float kPlankSpeed = 5.f;
// How far a ball leaving the plank's end turns towards that end's side, degrees.
constexpr float kEndTurnDegrees = 18.f;
// Sideways share of its direction above which a ball running towards an end may slip past it.
constexpr float kEndSafeSideways = 0.1f;
// A rebound whose direction is less than this along z crawls between the side walls: it does not
// count as reaching an enemy.
constexpr float kMinRise = 0.4f;

struct Arena {
  float left = -std::numeric_limits<float>::infinity();
  float right = std::numeric_limits<float>::infinity();
};

// A person misjudges afresh at most this often, seconds.
constexpr double kMinRejudge = 0.25;

struct BotState {
  enum class Phase { kWaiting, kHolding, kLifted, kDone };
  Phase phase = Phase::kWaiting;
  engine::Vec2 finger;
  // With limits: the aims seen by game time, oldest first (the first one is the aim acted on);
  // the current misjudgment and when the next one is drawn.
  std::deque<std::pair<double, std::optional<float>>> seen;
  float error = 0;
  double rejudgeAt = 0;
};

// What the bot acts on now: the aim it saw a reaction time ago (none while it has seen nothing
// that long ago), off by its current misjudgment.
std::optional<float> PacedAim(const BotLimits& limits, engine::LightRandom& random, double now,
                              std::optional<float> aim, BotState& bot) {
  if (limits.reaction <= 0 && limits.aimError <= 0) return aim;
  bot.seen.emplace_back(now, aim);
  const double due = now - limits.reaction + 1e-9;
  while (bot.seen.size() > 1 && bot.seen[1].first <= due) bot.seen.pop_front();
  if (bot.seen.front().first > due) return std::nullopt;
  const std::optional<float> acted = bot.seen.front().second;
  if (now >= bot.rejudgeAt) {
    const auto e = static_cast<float>(limits.aimError);
    bot.error = e > 0 ? random.Range(-e, e) : 0.f;
    bot.rejudgeAt = now + std::max(limits.reaction, kMinRejudge);
  }
  if (!acted) return std::nullopt;
  return *acted + bot.error;
}

// The inner faces of the side walls ("Ricocheted" boxes longer along z than along x).
Arena FindArena(const engine::Scene& scene) {
  Arena a;
  for (engine::Entity* wall : scene.FindAllWithTag("Ricocheted")) {
    const auto* box = wall->GetComponent<engine::BoxCollider>();
    if (!box) continue;
    const engine::Vec3 size = box->Size() * wall->LossyScale();
    if (std::fabs(size.z) <= std::fabs(size.x)) continue;
    const float x = wall->TransformPoint(box->Center()).x;
    const float half = std::fabs(size.x) * 0.5f;
    if (x < 0) a.left = std::max(a.left, x + half);
    if (x > 0) a.right = std::min(a.right, x - half);
  }
  return a;
}

// A straight-line x folded back into [lo, hi], as a ball bouncing between two walls goes, and
// whether the bounces have turned its sideways motion round.
struct Folded {
  float x;
  bool reversed;
};
Folded FoldPath(float x, float lo, float hi) {
  if (!(hi > lo) || !std::isfinite(lo) || !std::isfinite(hi)) return {x, false};
  const float w = hi - lo;
  float u = std::fmod(x - lo, 2 * w);
  if (u < 0) u += 2 * w;
  return u <= w ? Folded{lo + u, false} : Folded{lo + 2 * w - u, true};
}
float Fold(float x, float lo, float hi) {
  return FoldPath(x, lo, hi).x;
}

// `v` turned about the vertical axis by `degrees` (positive towards +x for a ball going +z).
engine::Vec3 Turn(engine::Vec3 v, float degrees) {
  const float a = degrees * 0.017453292f;
  const float c = std::cos(a), s = std::sin(a);
  return {v.x * c + v.z * s, 0, -v.x * s + v.z * c};
}

// Half the width of an entity's box collider along world x (0 without one).
float HalfWidth(const engine::Entity& e) {
  const auto* box = e.GetComponent<engine::BoxCollider>();
  return box ? std::fabs(box->Size().x * e.LossyScale().x) * 0.5f : 0.f;
}

// A live enemy that a ball flying at height `ballY` can meet now, as the player sees it. A
// stickman enemy must stand where its body spans that height: a riser that dived under the floor
// (only its hole shows) and a faller still dropping in from above are out of reach.
bool WithinBallsReach(const engine::Entity& enemy, float ballY) {
  const auto* box = enemy.GetComponent<engine::BoxCollider>();
  if (!box || !box->Enabled()) return false;
  if (!enemy.GetComponent<Enemy>()) return true;
  const float centre = enemy.TransformPoint(box->Center()).y;
  const float half = std::fabs(box->Size().y * enemy.LossyScale().y) * 0.5f;
  return ballY > centre - half && ballY < centre + half;
}

// True when a ball leaving the line at (x, z) along `v` would strike a live enemy before the far
// end. Enemies are taken where they stand now.
bool PathHitsEnemy(const engine::Scene& scene, const Arena& arena, float x, float z, engine::Vec3 v,
                   float r, float ballY) {
  if (v.z <= 1e-3f) return false;
  for (engine::Entity* enemy : scene.FindAllWithTag("Enemy")) {
    if (!WithinBallsReach(*enemy, ballY)) continue;
    const engine::Vec3 p = enemy->Position();
    if (p.z < z) continue;
    const float t = (p.z - z) / v.z;
    const float xt = Fold(x + v.x * t, arena.left + r, arena.right - r);
    if (std::fabs(xt - p.x) < HalfWidth(*enemy) + r) return true;
  }
  return false;
}

// The x of the live enemy nearest to `x` sideways, if any.
std::optional<float> NearestEnemyX(const engine::Scene& scene, float x, float ballY) {
  std::optional<float> best;
  for (engine::Entity* enemy : scene.FindAllWithTag("Enemy")) {
    if (!WithinBallsReach(*enemy, ballY)) continue;
    const float ex = enemy->Position().x;
    if (!best || std::fabs(ex - x) < std::fabs(*best - x)) best = ex;
  }
  return best;
}

// Where the plank's centre should be. The ball that reaches the plank's line first is met where
// it crosses, square on the plank's face, unless its rebound would then miss every enemy: in its
// last moments before the line the plank moves to meet it with one of its ends instead, when the
// turned rebound would strike an enemy (or, for a ball running straight, to send it towards the
// nearest one). With no ball coming, the plank waits below the nearest ball.
std::optional<float> AimX(const engine::Scene& scene, float lineZ, float plankHalf, float plankX) {
  const Arena arena = FindArena(scene);
  const Ball* coming = nullptr;
  float bestTime = std::numeric_limits<float>::infinity();
  float crossX = 0, radius = 0;
  bool reversed = false;
  std::optional<float> nearest;
  float nearestZ = std::numeric_limits<float>::infinity();
  for (Ball* ball : scene.FindObjectsOfType<Ball>()) {
    engine::Entity& e = ball->GetEntity();
    const engine::Vec3 p = e.Position();
    if (p.z < lineZ) continue;  // already past the plank
    float r = 0;
    if (const auto* sphere = e.GetComponent<engine::SphereCollider>())
      r = sphere->Radius() * std::fabs(e.LossyScale().x);
    if (p.z < nearestZ) {
      nearestZ = p.z;
      nearest = Fold(p.x, arena.left + r, arena.right - r);
    }
    const engine::Vec3 v = ball->direction * ball->startSpeed;
    if (!ball->startMovement || v.z > -1e-3f) continue;
    const float t = (p.z - (lineZ + r)) / -v.z;
    if (t < 0 || t >= bestTime) continue;
    bestTime = t;
    coming = ball;
    radius = r;
    const Folded f = FoldPath(p.x + v.x * t, arena.left + r, arena.right - r);
    crossX = f.x;
    reversed = f.reversed;
  }
  if (!coming) return nearest;
  if (bestTime > kTurnLead) return crossX;

  // The rebound off the face keeps the sideways motion (as the walls left it) and turns the
  // motion along z; met with the plank's very end instead, the ball sinks into the rounded corner
  // and leaves turned about 18 degrees towards that end's side. An end is used only for a ball
  // that is not already running towards that side, which might slip past the end.
  const engine::Vec3 d = coming->direction;
  const float dx = reversed ? -d.x : d.x;
  const engine::Vec3 flat{dx, 0, -d.z};
  const float z0 = lineZ + radius;
  const float ballY = coming->GetEntity().Position().y;
  auto hits = [&](engine::Vec3 out) {
    return std::fabs(out.z) >= kMinRise &&
           PathHitsEnemy(scene, arena, crossX, z0, out, radius, ballY);
  };
  if (hits(flat)) return crossX;
  // An end the plank cannot reach in time would lose the ball: the face is the safer bet.
  auto reachable = [&](float x) { return std::fabs(x - plankX) <= kPlankSpeed * bestTime; };
  for (float side : {1.f, -1.f}) {
    const float x = crossX - side * plankHalf;
    if (side * dx > kEndSafeSideways || !reachable(x)) continue;
    if (hits(Turn(flat, side * kEndTurnDegrees))) return x;
  }
  // Nothing is in reach either way: a straight ball is sent off towards the nearest enemy, which
  // it would otherwise never meet.
  std::optional<float> target = NearestEnemyX(scene, crossX, ballY);
  if (!target || std::fabs(d.z) < kStraight) return crossX;
  const float side = *target >= crossX ? 1.f : -1.f;
  const float x = crossX - side * plankHalf;
  if (side * dx > kEndSafeSideways || !reachable(x)) return crossX;
  return x;
}

bool OutcomeShown(const engine::Scene& scene) {
  return scene.FindObjectOfType<LevelSuccessUI>() || scene.FindObjectOfType<LevelFailedUI>();
}

// A point on the tap-to-start overlay that no other element covers.
std::optional<engine::Vec2> TapPoint(const engine::Scene& scene, const engine::Entity& overlay,
                                     int w, int h) {
  auto rect = engine::ScreenRect(overlay, w, h);
  if (!rect) return std::nullopt;
  for (float fy : {0.3f, 0.5f, 0.7f, 0.15f}) {
    const engine::Vec2 p{rect->min.x + rect->Size().x * 0.5f, rect->min.y + rect->Size().y * fy};
    if (engine::HitTest(scene, p, w, h) == &overlay) return p;
  }
  return std::nullopt;
}

void Decide(engine::Engine& engine, engine::Scene& scene, const BotLimits& limits,
            engine::LightRandom& random, BotState& bot) {
  engine::Input& in = engine.GetInput();
  const int w = in.ScreenWidth(), h = in.ScreenHeight();
  const engine::Vec2 centre{static_cast<float>(w) * 0.5f, static_cast<float>(h) * kDragHeight};

  if (bot.phase == BotState::Phase::kDone) return;
  if (bot.phase != BotState::Phase::kWaiting && OutcomeShown(scene)) {
    if (bot.phase == BotState::Phase::kHolding) in.QueueUp();
    bot.phase = BotState::Phase::kDone;
    return;
  }
  if (bot.phase == BotState::Phase::kWaiting) {
    TapToStart* tap = scene.FindObjectOfType<TapToStart>();
    if (!tap) return;
    std::optional<engine::Vec2> p = TapPoint(scene, tap->GetEntity(), w, h);
    if (!p) return;
    // The tap starts the level and, held on, becomes the drag.
    bot.finger = *p;
    in.QueueDown(bot.finger);
    bot.phase = BotState::Phase::kHolding;
    return;
  }
  if (bot.phase == BotState::Phase::kLifted) {
    bot.finger = centre;
    in.QueueDown(bot.finger);
    bot.phase = BotState::Phase::kHolding;
    return;
  }

  PlayerMovement* player = scene.FindObjectOfType<PlayerMovement>();
  engine::Entity* plank = scene.FindWithTag("Plank");
  if (!player || !plank || player->sensitivity == 0) return;
  const engine::Vec3 playerPos = player->GetEntity().Position();
  const engine::Vec3 plankPos = plank->Position();
  float lineZ = plankPos.z;
  if (const auto* box = plank->GetComponent<engine::BoxCollider>())
    lineZ += std::fabs(box->Size().z * plank->LossyScale().z) * 0.5f;
  std::optional<float> aim = PacedAim(limits, random, engine.Time(),
                                      AimX(scene, lineZ, HalfWidth(*plank), plankPos.x), bot);
  if (!aim) return;
  const float offset = plankPos.x - playerPos.x;
  const float wanted = std::clamp(*aim - offset, -player->xMax, player->xMax);

  // The player covers clamp(dt × speed, 0, 1) of the way to the target the drag sets, so the drag
  // asks for the whole remaining distance divided by that share.
  const float share = engine::Clamp01(engine.DeltaTime() * player->speed);
  if (share <= 0) return;
  const float travel = (wanted - playerPos.x) / share / player->sensitivity;
  float cap = kMaxTravelPerFrame;
  if (limits.thumbSpeed > 0)
    cap = std::min(cap, static_cast<float>(limits.thumbSpeed) * engine.DeltaTime());
  const float step = std::clamp(travel, -cap, cap);
  engine::Vec2 next{bot.finger.x + step * static_cast<float>(w), bot.finger.y};
  const float lo = kEdgeMargin * static_cast<float>(w), hi = static_cast<float>(w) - lo;
  if (next.x < lo || next.x > hi) {
    // Out of room on the screen: lift the finger now and put it down in the middle next frame.
    in.QueueUp();
    bot.phase = BotState::Phase::kLifted;
    return;
  }
  bot.finger = next;
  in.QueueMove(bot.finger);
}

}  // namespace

void InstallAutoPlayer(engine::Engine& engine, const BotLimits& limits) {
  auto bot = std::make_shared<BotState>();
  auto random = std::make_shared<engine::LightRandom>(limits.seed);
  // While an attempt plays again its recorded input replaces any other: the bot stays out of
  // it, so that it is where it was (and its draws of the aim error too) when the watch ends.
  engine.AddSceneLoadedHook([bot, &engine](engine::Scene&) {
    if (!engine.WatchingAttempt()) *bot = BotState{};
  });
  engine.AddEndOfFrameHook([bot, random, limits, &engine](engine::Scene& scene) {
    if (!engine.WatchingAttempt()) Decide(engine, scene, limits, *random, *bot);
  });
}

}  // namespace game
