/*
 * Examines a built scene without playing it and gathers one line of text for each mismatch between
 * the level's data and the rules coded here. Validate loads a scene file and passes it to Check,
 * which runs the six checks one after another on the same scene and the same Report; ValidateEach
 * does this for a list of files. The checks only read the scene and do not build on each other, so
 * their order decides just the order of the lines. A check that finds a problem carries on, so
 * that one pass shows as many as it can.
 */
#include "game/LevelValidator.h"

#include <cmath>
#include <filesystem>
#include <set>
#include <typeinfo>
#include <unordered_set>

#include "boosts/BoostHandler.h"
#include "cubes/Enemy2048.h"
#include "cubes/PowerUpController.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyBottom.h"
#include "enemies/EnemyController.h"
#include "enemies/EnemyHandler.h"
#include "enemies/EnemyTop.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/data/SceneLoader.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "player/Ball.h"
#include "player/Ball2048Controller.h"
#include "player/BallController.h"
#include "player/BallStickman.h"
#include "player/PlankWidth.h"
#include "player/PlayerMovement.h"
#include "player/RicochetedColliders.h"

namespace game {

namespace {

// The bomb's overlap query looks for enemy colliders on this layer only.
constexpr int kEnemyLayer = 9;
// Below this period the riser's dive asks for a negative pause.
constexpr int kRiserMinPeriod = 3;

// Climbs from the entity to its root and puts each parent's name in front, so a child C of B under
// A gives "A/B/C".
std::string PathOf(const engine::Entity* e) {
  std::string path = e->Name();
  for (const engine::Entity* p = e->Parent(); p; p = p->Parent()) path = p->Name() + "/" + path;
  return path;
}

// std::to_string writes six decimals, which are cut back for the message: 2.400000 becomes "2.4",
// and 7.000000 first "7." and then "7". The zeros of 100 survive because the search stops at the
// decimal point.
std::string Num(float v) {
  std::string s = std::to_string(v);
  s.erase(s.find_last_not_of('0') + 1);
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

// Collects the problem lines in the order they are added. An empty component name leaves that part
// out, for problems of the entity itself such as its layer. Take moves the lines out, so it
// belongs at the very end.
class Report {
 public:
  explicit Report(std::string file) : file_(std::move(file)) {}
  void Add(const engine::Entity* e, const std::string& component, const std::string& field,
           const std::string& what) {
    std::string line = file_ + ": entity '" + PathOf(e) + "'";
    if (!component.empty()) line += ", component '" + component + "'";
    line += ", field '" + field + "': " + what;
    lines_.push_back(line);
  }
  std::vector<std::string> Take() { return std::move(lines_); }

 private:
  std::string file_;
  std::vector<std::string> lines_;
};

// The level's live entities (template trees never play) that carry a T.
template <typename T>
std::vector<T*> All(const engine::Scene& s) {
  // The pointers are borrowed from the scene and hold only as long as it does.
  std::vector<T*> out;
  for (const auto& e : s.Entities())
    if (!e->IsTemplate())
      if (T* c = e->GetComponent<T>()) out.push_back(c);
  return out;
}

// Compares the waves of each EnemyHandler with the first EnemyController found. The member checks
// and the count both need that controller, so a handler without one gets a single line and is
// passed over.
void CheckWaves(const engine::Scene& s, Report& r) {
  std::vector<EnemyController*> controllers = All<EnemyController>(s);
  EnemyController* controller = controllers.empty() ? nullptr : controllers.front();
  for (EnemyHandler* h : All<EnemyHandler>(s)) {
    const engine::Entity* he = (&h->GetEntity());
    if (!controller) {
      r.Add(he, "EnemyHandler", "enemiesArray",
            "the level has no EnemyController to count its enemies");
      continue;
    }
    const engine::Entity* ce = (&controller->GetEntity());
    int enemies = 0;
    for (size_t i = 0; i < h->enemiesArray.size(); ++i) {
      const auto& wave = h->enemiesArray[i].enemy;
      std::string which = "wave " + std::to_string(i);
      if (wave.empty())
        r.Add(he, "EnemyHandler", "enemiesArray",
              which + " is empty: it never advances, so no later wave enters battle");
      for (size_t j = 0; j < wave.size(); ++j) {
        const engine::Entity* m = wave[j].Get();
        std::string member = which + ", member " + std::to_string(j);
        if (!m) {
          r.Add(he, "EnemyHandler", "enemiesArray", member + ": no entity");
          continue;
        }
        // This is the member's own flag, so an inactive parent does not excuse a member that is
        // itself active.
        if (m->ActiveSelf())
          r.Add(he, "EnemyHandler", "enemiesArray",
                member + " '" + m->Name() + "' lies active: it must wait inactive for its wave");
        if (m->Parent() != ce)
          r.Add(he, "EnemyHandler", "enemiesArray",
                member + " '" + m->Name() + "' is not a direct child of '" + PathOf(ce) +
                    "', the entity of the EnemyController");
        // Only members with an Enemy component count, and a misplaced or active one counts as
        // well, so those mistakes do not cause a second complaint about the total. Waves of 3 and
        // 2 enemies ask for an enemiesCount of 5.
        if (m->GetComponent<Enemy>()) ++enemies;
      }
    }
    if (controller->enemiesCount != enemies)
      r.Add(ce, "EnemyController", "enemiesCount",
            std::to_string(controller->enemiesCount) + ", but the waves put " +
                std::to_string(enemies) + " enemies into battle");
    // A period of 2 would make the dive's pause 2 - 3 = -1 s, while 3 gives a pause of 0 and
    // passes. Levels without risers may use a shorter one.
    if (h->delayTime < kRiserMinPeriod && !All<EnemyBottom>(s).empty())
      r.Add(he, "EnemyHandler", "delayTime",
            std::to_string(h->delayTime) + ": a level with risers needs a period of at least " +
                std::to_string(kRiserMinPeriod) + " s (the dive pauses for the period less 3 s)");
  }
}

// Checks each cube's parent, its number and its colour rows, and then the total that the
// controller expects. A level without cubes is left alone, so its enemiesCount is not held against
// a cube count of 0.
void CheckCubes(const engine::Scene& s, Report& r) {
  std::vector<Enemy2048*> cubes = All<Enemy2048>(s);
  if (cubes.empty()) return;
  std::vector<EnemyController*> controllers = All<EnemyController>(s);
  int counted = 0;
  for (Enemy2048* cube : cubes) {
    const engine::Entity* e = (&cube->GetEntity());
    // Only the direct parent is asked; a controller further up the tree does not count.
    EnemyController* parent = e->Parent() ? e->Parent()->GetComponent<EnemyController>() : nullptr;
    if (!parent)
      r.Add(e, "Enemy2048", "health",
            "the cube is not a direct child of the entity of an EnemyController, so its removal "
            "is never counted");
    else
      ++counted;
    // n & (n - 1) clears the lowest set bit, which leaves 0 only for a power of two: 8 & 7 is 0,
    // but 12 & 11 is 8. The test for less than 2 rejects 1, 0 and negative numbers.
    if (cube->health < 2 || (cube->health & (cube->health - 1)) != 0)
      r.Add(e, "Enemy2048", "health",
            std::to_string(cube->health) +
                " is not a power of two from 2 up: the colour table has no row for it");
    // The numbers a hit can leave, by force 2 or 4, down to the last one that still shows.
    std::set<int> reach, open{cube->health};
    // `open` holds numbers still to be divided and `reach` those already found, so a number is
    // expanded only once. From 16 come 8 and 4, then 4 gives 2, and 8 adds nothing new, which
    // leaves 2, 4 and 8. Results below 2 are dropped, and as each step makes the number smaller,
    // the loop ends.
    while (!open.empty()) {
      int n = *open.begin();
      open.erase(open.begin());
      for (int next : {n / 2, n / 4})
        if (next >= 2 && reach.insert(next).second) open.insert(next);
    }
    for (int n : reach) {
      bool found = false;
      for (const Enemy2048Colors& row : cube->enemy2048Colors) found |= row.health == n;
      if (!found)
        r.Add(e, "Enemy2048", "enemy2048Colors",
              "no colour row for " + std::to_string(n) + ", which " + std::to_string(cube->health) +
                  " reaches through division by 2 and 4");
    }
  }
  // With an EnemyHandler in the level, CheckWaves already holds enemiesCount against the waves,
  // and a second comparison with the cubes would contradict it. Cubes without a controller as
  // parent are not in `counted`.
  if (!controllers.empty() && All<EnemyHandler>(s).empty() &&
      controllers.front()->enemiesCount != counted)
    r.Add((&controllers.front()->GetEntity()), "EnemyController", "enemiesCount",
          std::to_string(controllers.front()->enemiesCount) + ", but the level has " +
              std::to_string(counted) + " cubes");
}

// Checks that an enemy can get its period and be found by the bomb, and then that the parent of
// each faller leaves local and world x equal.
void CheckEnemies(const engine::Scene& s, Report& r) {
  for (Enemy* enemy : All<Enemy>(s)) {
    const engine::Entity* e = (&enemy->GetEntity());
    if (!e->GetComponentInParent<EnemyHandler>())
      r.Add(e, "", "parent",
            "no EnemyHandler on the enemy or above it: its period comes from the wave driver");
    if (e->Layer() != kEnemyLayer)
      r.Add(e, "", "layer",
            std::to_string(e->Layer()) + ": the bomb finds enemies on layer " +
                std::to_string(kEnemyLayer) + " only");
  }
  for (EnemyTop* faller : All<EnemyTop>(s)) {
    const engine::Entity* p = faller->GetEntity().Parent();
    // Without a parent, local and world coordinates are the same, so there is nothing to check.
    if (!p) continue;
    // The side move computes world x and writes local x: they must be the same.
    if (std::fabs(p->Position().x) > 1e-4f)
      r.Add(p, "", "position",
            "x " + Num(p->Position().x) + ": the parent of the faller '" +
                faller->GetEntity().Name() + "' must have no x offset");
    // The w of a unit quaternion is the cosine of half the angle, so no rotation means 1, or -1
    // for the same rotation with its sign flipped. A quarter turn gives about 0.707 and is
    // reported; the tolerance lets about 1.6 degrees pass.
    engine::Quat q = p->Rotation();
    if (std::fabs(std::fabs(q.w) - 1.f) > 1e-4f)
      r.Add(p, "", "rotation",
            "the parent of the faller '" + faller->GetEntity().Name() + "' must not be rotated");
    // The world scale includes all ancestors, so a scaled grandparent shows up here as well.
    engine::Vec3 sc = p->LossyScale();
    if (std::fabs(sc.x - 1) > 1e-4f || std::fabs(sc.y - 1) > 1e-4f || std::fabs(sc.z - 1) > 1e-4f)
      r.Add(p, "", "scale",
            "the parent of the faller '" + faller->GetEntity().Name() + "' must not be scaled");
  }
}

// Null stands both for a template that does not resolve and for one without a Ball; CheckBalls
// reports the two with the same line.
const Ball* TemplateBall(const BallControllerBase* c) {
  const engine::Entity* t = c->ballTemplate.Get();
  return t ? t->GetComponent<Ball>() : nullptr;
}

// Holds each ball controller against its ball template and against the balls placed in the level,
// and then looks at the placed balls themselves. Speeds are compared exactly, so a template at 10
// and a controller at 10.001 disagree.
void CheckBalls(const engine::Scene& s, Report& r) {
  std::vector<Ball*> placed = All<Ball>(s);
  for (BallControllerBase* c : All<BallControllerBase>(s)) {
    const engine::Entity* e = (&c->GetEntity());
    const std::string type = c->Type() ? c->Type()->Name() : "BallController";
    const Ball* ball = TemplateBall(c);
    if (!ball) {
      r.Add(e, type, "ballTemplate", "no ball template with a ball component");
    } else if (ball->startSpeed != c->startSpeed) {
      r.Add(e, type, "startSpeed",
            Num(c->startSpeed) + ", but the ball template starts at " + Num(ball->startSpeed));
    }
    // Equal forces are reported too, since the maximum must lie strictly above the start.
    if (auto* sc = dynamic_cast<BallController*>(c)) {
      if (sc->maxForce <= sc->startForce)
        r.Add(e, type, "maxForce",
              std::to_string(sc->maxForce) + " must be above startForce " +
                  std::to_string(sc->startForce));
      // The cast of a null `ball` gives null, so a missing template, reported above, is not
      // reported again here.
      if (auto* b = dynamic_cast<const BallStickman*>(ball)) {
        if (b->startForce != sc->startForce)
          r.Add(e, type, "startForce",
                std::to_string(sc->startForce) + ", but the ball template starts at " +
                    std::to_string(b->startForce));
        if (b->maxForce != sc->maxForce)
          r.Add(e, type, "maxForce",
                std::to_string(sc->maxForce) + ", but the ball template's is " +
                    std::to_string(b->maxForce));
      }
    }
    if (auto* cc = dynamic_cast<Ball2048Controller*>(c)) {
      if (cc->maxSpeed <= cc->startSpeed)
        r.Add(e, type, "maxSpeed",
              Num(cc->maxSpeed) + " must be above startSpeed " + Num(cc->startSpeed));
      if (ball && ball->maxSpeed != cc->maxSpeed)
        r.Add(e, type, "maxSpeed",
              Num(cc->maxSpeed) + ", but the ball template's is " + Num(ball->maxSpeed));
    }
    // Each controller must state the full number of placed balls: with two balls in the level, a
    // ballCount of 1 is reported. Balls in template trees are not among them.
    if (c->ballCount != static_cast<int>(placed.size()))
      r.Add(e, type, "ballCount",
            std::to_string(c->ballCount) + ", but the level places " +
                std::to_string(placed.size()) + " balls");
  }
  // Stands outside the controller loop so that placed balls are checked once each, and also in a
  // level without a controller.
  for (Ball* b : placed)
    if (b->maxSpeed <= b->startSpeed)
      r.Add((&b->GetEntity()), b->Type() ? b->Type()->Name() : "Ball", "maxSpeed",
            Num(b->maxSpeed) + " must be above startSpeed " + Num(b->startSpeed));
}

// World x-extent of an entity's box collider.
bool BoxSpanX(const engine::Entity* e, float& lo, float& hi) {
  // A box of size 4 and centre 1 on an entity at x 3 with scale 0.5 has half width 1 and centre
  // 3.5, so it spans 2.5 to 4.5. The absolute value keeps lo at or below hi under a mirrored
  // scale. The sum holds for a box whose sides lie along the world axes. Without a box, lo and hi
  // are left unset, so callers must look at the result first.
  const auto* box = e->GetComponent<engine::BoxCollider>();
  if (!box) return false;
  float half = std::fabs(box->Size().x * e->LossyScale().x) * 0.5f;
  float centre = e->Position().x + box->Center().x * e->LossyScale().x;
  lo = centre - half;
  hi = centre + half;
  return true;
}

// The inner faces of the walls beside `z` (infinite where there is none).
void InnerWalls(const engine::Scene& s, float z, float& inner, float& innerRight) {
  // The infinite starting values mean that a side without a wall sets no limit in the later
  // comparison.
  inner = -INFINITY;
  innerRight = INFINITY;
  for (const auto& w : s.Entities()) {
    if (w->IsTemplate() || w->Tag() != "Ricocheted") continue;
    const auto* box = w->GetComponent<engine::BoxCollider>();
    float lo, hi;
    if (!box || !BoxSpanX(w.get(), lo, hi)) continue;
    float halfZ = std::fabs(box->Size().z * w->LossyScale().z) * 0.5f;
    if (std::fabs(w->Position().z - z) > halfZ) continue;  // not beside the plank
    // The side is told by the sign of x: a wall wholly at or below 0 is a left one, wholly at or
    // above 0 a right one, and one across 0 is neither. The nearest wall to the middle wins, so
    // walls spanning -6 to -5 and 5 to 6 give -5 and 5.
    if (hi <= 0) inner = std::max(inner, hi);
    if (lo >= 0) innerRight = std::min(innerRight, lo);
  }
}

// Where the plank reaches with the player at both ends of its range `xMax` and the plank at the
// local x-scale `scaleX`: "" inside the walls, or what it reaches past them.
std::string PlankPastWalls(const engine::Scene& s, const engine::Entity& player,
                           const engine::Entity& plank, float xMax, float scaleX) {
  float plo, phi;
  // A plank without a box collider has no extent to compare and counts as inside.
  if (!BoxSpanX(&plank, plo, phi)) return {};
  // The plank's extent relative to the player's own x, at both ends of the range.
  const float centre = (plo + phi) * 0.5f - player.Position().x;
  // The measured half width belongs to the plank's present scale, so it is multiplied by the ratio
  // of the new local scale to the present one, which keeps the parents' scale in it. A local scale
  // of 0 would divide by zero and gives a half width of 0.
  const float local = plank.LocalScale().x;
  const float half = local != 0 ? (phi - plo) * 0.5f * std::fabs(scaleX / local) : 0.f;
  // With the plank centred on the player, a half width of 1 at scale 1 and an xMax of 3, it
  // reaches -4 to 4; at scale 2.4 it reaches -5.4 to 5.4, which is past walls at -5 and 5.
  const float left = -xMax + centre - half, right = xMax + centre + half;
  float inner, innerRight;
  InnerWalls(s, plank.Position().z, inner, innerRight);
  constexpr float kSlack = 1e-3f;
  // The slack keeps a plank that just touches a wall from being reported over float rounding.
  if (left >= inner - kSlack && right <= innerRight + kSlack) return {};
  return "the plank to x " + Num(left) + " .. " + Num(right) + ", past the walls at " + Num(inner) +
         " .. " + Num(innerRight);
}

// The plank stays inside the side walls at the player's range, and lengthened (x-scale 2.4 at
// the lengthening's wider range) too.
void CheckPlayerRange(const engine::Scene& s, Report& r) {
  // Passing the plank's own scale makes the ratio 1, so this tests the plank as it lies in the
  // level. Only direct children of the player with the tag are looked at.
  for (PlayerMovement* pm : All<PlayerMovement>(s)) {
    const engine::Entity* player = (&pm->GetEntity());
    for (const engine::Entity* c : player->Children()) {
      if (c->Tag() != "Plank") continue;
      std::string past = PlankPastWalls(s, *player, *c, pm->xMax, c->LocalScale().x);
      if (!past.empty()) r.Add(player, "PlayerMovement", "xMax", Num(pm->xMax) + " takes " + past);
    }
  }
  // Shared by both components that can lengthen the plank. The problem is reported on the one that
  // applies it, and one whose player or plank reference is unset is skipped.
  auto lengthened = [&](const engine::Component& applier, const char* type, PlayerMovement* pm,
                        const engine::Entity* plank, float xMax) {
    if (!pm || !plank) return;
    std::string past = PlankPastWalls(s, pm->GetEntity(), *plank, xMax, kLengthenedPlankScaleX);
    if (!past.empty())
      r.Add(&applier.GetEntity(), type, "plank",
            "lengthened (x-scale " + Num(kLengthenedPlankScaleX) + ", xMax " + Num(xMax) +
                ") takes " + past);
  };
  for (BoostHandler* b : All<BoostHandler>(s))
    lengthened(*b, "BoostHandler", b->playerMovement.Get(), b->plank.Get(),
               BoostHandler::kPlankXMax);
  for (PowerUpController* p : All<PowerUpController>(s))
    lengthened(*p, "PowerUpController", p->playerMovement.Get(), p->plank.Get(),
               PowerUpController::kPlankXMax);
}

// The Template fields of a component, with their values.
template <typename F>
void ForEachTemplateField(const engine::Component& c, F&& f) {
  // Serves as a sample: a field is a Template field when its codec has the same dynamic type as
  // this one.
  static const engine::detail::CodecPtr templates = engine::detail::TemplateCodec();
  const engine::detail::FieldCodec& templateField = *templates;
  const engine::ComponentType* t = c.Type();
  if (!t) return;
  for (const engine::FieldInfo& field : t->Fields()) {
    const engine::detail::FieldCodec& codec = *field.codec;
    // This test must come before the cast below, which reads the field's raw storage as a Template
    // and would misread a field of another type.
    if (typeid(codec) != typeid(templateField)) continue;
    f(field, *static_cast<const engine::Template*>(field.Get(&c)));
  }
}

// Why a copy of the tree at `e` could make more copies: a body of its own (which can strike
// again) or a component that spawns in its turn. Empty when it can do neither.
std::string SpawnsAgain(const engine::Entity* e) {
  // Searches depth first, an entity's own components before its children, and stops at the first
  // reason. It does not follow the templates it finds: that a copy can spawn is reason enough, and
  // templates that name each other cannot lead it in circles.
  for (const auto& c : e->Components()) {
    if (dynamic_cast<const engine::Rigidbody*>(c.get()))
      return "holds a rigid body, which can strike again";
    std::string why;
    ForEachTemplateField(*c, [&](const engine::FieldInfo& f, const engine::Template& t) {
      // The walk over the fields cannot be cut short, so the test for an empty `why` keeps the
      // first reason. An unset template spawns nothing and is ignored.
      if (t && why.empty())
        why = "spawns in its turn ('" + PathOf(e) + "', component '" + c->Type()->Name() +
              "', field '" + f.name + "')";
    });
    if (!why.empty()) return why;
  }
  for (const engine::Entity* child : e->Children())
    if (std::string why = SpawnsAgain(child); !why.empty()) return why;
  return {};
}

// Turns a component type into a plain function whose address fits in the table below. Derived
// types match as well.
template <typename T>
bool Is(const engine::Component& c) {
  return dynamic_cast<const T*>(&c) != nullptr;
}

// Fields whose template is copied at every hit: each ball strike on a surface, each entry of
// an enemy or a cube into the failure line.
struct HitSpawn {
  bool (*is)(const engine::Component&);
  const char* field;
};
// A field is found by component type and exact name, so a renamed field or a new template copied
// at each hit needs its row here, or its copies go unchecked.
const HitSpawn kHitSpawns[] = {
    {Is<RicochetedColliders>, "ballDecalVFX"},
    {Is<Enemy>, "exclamationMarkTemplate"},
    {Is<Enemy2048>, "exclamationMarkTemplate"},
};

bool SpawnsAtEveryHit(const engine::Component& c, const engine::FieldInfo& f) {
  for (const HitSpawn& h : kHitSpawns)
    if (h.is(c) && f.name == h.field) return true;
  return false;
}

// Reports any Template field left unset, and for the fields in kHitSpawns also looks into the tree
// that would be copied.
void CheckTemplates(const engine::Scene& s, Report& r) {
  for (const auto& e : s.Entities()) {
    if (e->IsTemplate()) continue;
    for (const auto& owned : e->Components()) {
      const engine::Component& c = *owned;
      ForEachTemplateField(c, [&](const engine::FieldInfo& f, const engine::Template& t) {
        const std::string type = c.Type()->Name();
        if (!t) {
          r.Add(e.get(), type, f.name, "no template: it must name one that exists");
          // Leaves only the callback for this field; the component's other fields are still
          // checked.
          return;
        }
        if (!SpawnsAtEveryHit(c, f)) return;
        const engine::Entity* copied = t.Get();
        if (std::string why = SpawnsAgain(copied); !why.empty())
          r.Add(e.get(), type, f.name,
                "'" + (copied->TemplateName().empty() ? PathOf(copied) : copied->TemplateName()) +
                    "' is spawned at every hit, and a copy " + why +
                    ": copies would multiply until the scene's limits stop them");
      });
    }
  }
}

}  // namespace

std::vector<std::string> LevelValidator::Check(const engine::Scene& scene,
                                               const std::string& file) {
  Report r(file);
  CheckWaves(scene, r);
  CheckCubes(scene, r);
  CheckEnemies(scene, r);
  CheckBalls(scene, r);
  CheckPlayerRange(scene, r);
  CheckTemplates(scene, r);
  return r.Take();
}

std::vector<std::string> LevelValidator::Validate(const std::string& path) {
  engine::Scene scene(engine_, path, -1, path);
  // A failed load returns its error as the only line, because checks on a partly built scene would
  // report problems that are not in the file.
  std::string error = engine::SceneLoader::Load(engine_, scene, path, engine_.Options().levelsDir);
  if (!error.empty()) return {error};
  return Check(scene, path);
}

std::vector<std::string> LevelValidator::ValidateEach(const std::vector<std::string>& files,
                                                      size_t& checked) {
  std::vector<std::string> problems;
  std::unordered_set<std::string> seen;
  for (const std::string& f : files) {
    // Normalizing works on the text of the path alone, so "levels/./a" and "levels/a" count as one
    // file, but two links to the same file do not. Messages carry the spelling that came first.
    if (!seen.insert(std::filesystem::path(f).lexically_normal().string()).second) continue;
    for (std::string& line : Validate(f)) problems.push_back(std::move(line));
  }
  // Files that failed to load are included in this number.
  checked = seen.size();
  return problems;
}

}  // namespace game
