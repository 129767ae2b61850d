// Level data: every kind of bad file is refused with one error naming the file, entity path,
// component and field, and nothing of it is loaded.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Engine.h"
#include "platform/data/SceneLoader.h"
#include "platform/ui/UIText.h"
#include "support/TempDir.h"
#include "support/TestEngine.h"

namespace fs = std::filesystem;
using testing_support::CallLog;
using testing_support::Recorder;
using testing_support::TestGame;

namespace {

// A levels directory of its own per test, removed afterwards.
class LevelDir {
 public:
  // The templates folder exists even when a case writes no file into it. The case that names
  // "templates" itself as an instance needs this, because it expects "not a regular file" for a
  // folder that is really there.
  LevelDir() { fs::create_directories(dir_.Path() / "templates"); }
  void Write(const std::string& rel, const std::string& text) { dir_.Write(rel, text); }
  std::string Path() const { return dir_.Dir(); }

 private:
  // Owns the files on disk. The tests declare their LevelDir before their TestGame, so the game is
  // destroyed first and the files outlast it.
  testing_support::TempDir dir_;
};

// The scene that must survive a refused load. ExpectRefused finds its entity by the name "Good"
// and recognises its Recorder in the call log by the label "good", so both strings are tied to the
// checks there.
const char* kGood = R"({"entities": [{"id": "good", "name": "Good",
  "components": [{"type": "Recorder", "label": "good"}]}]})";

// One row of the tables below. Rows are brace-initialised in member order, so reordering the
// members means reordering every row.
struct RefusedCase {
  const char* name;
  std::string scene;
  // Pairs of a path relative to the level directory and the text to write there. It stays empty
  // when the bad scene needs no other file, or when the missing file is the point of the case.
  std::vector<std::pair<std::string, std::string>> templates;
  std::string expected;  // the error, after the file path
};

// Loads a good scene, then the case's bad one: the error is one line naming the file, and the
// good scene stays untouched.
void ExpectRefused(const RefusedCase& c) {
  // Adds the case name to any failure reported below. The ASSERT macros return from this function
  // only, so after a fatal failure the calling loop still goes on to the next case.
  SCOPED_TRACE(c.name);
  LevelDir dir;
  dir.Write("good.json", kGood);
  dir.Write("bad.json", c.scene);
  for (auto& [rel, text] : c.templates) dir.Write(rel, text);
  // The game starts once all files of the case are written, and it takes the level directory as
  // its root. This is what lets scenes name templates by relative paths such as
  // "templates/a.json".
  TestGame g(dir.Path());
  // LoadScenePath returns an empty string on success and the error text otherwise. Without a good
  // scene in place the checks after the refusal would mean nothing, hence the fatal assertion.
  ASSERT_EQ(g.E().LoadScenePath(dir.Path() + "/good.json"), "");
  // Drops the Created and Activated entries of the good scene, so whatever is in the log
  // afterwards was caused by the refused load.
  CallLog().clear();
  std::string err = g.E().LoadScenePath(dir.Path() + "/bad.json");
  // A substring match, so a case can leave out the directory in front and any detail behind, as
  // "extends cycle: " does. The failure message is cut to 500 characters in case the error is
  // huge.
  EXPECT_NE(err.find(c.expected), std::string::npos) << "error: " << err.substr(0, 500);
  EXPECT_EQ(err.find('\n'), std::string::npos) << "one line";
  // The case with 1,000 numbers in ignoreLayerCollisions depends on this bound: written out in
  // full, that array alone is several thousand characters long, so quoting all of it would fail
  // here.
  EXPECT_LT(err.size(), 1000u) << "no value is dumped whole";
  // A leading colon marks an error in bad.json itself, so the message must begin with that file's
  // full path; rfind with position 0 matches at the start only. Cases whose error lies in another
  // file start with that file's name or other text and skip this check.
  if (c.expected[0] == ':') {
    EXPECT_EQ(err.rfind(dir.Path() + "/bad.json", 0), 0u) << err;
  }
  // Nothing half-loaded: the old scene is still the active one and was not touched.
  ASSERT_NE(g.E().ActiveScene(), nullptr);
  EXPECT_NE(g.E().ActiveScene()->Find("Good"), nullptr);
  // The message after << is evaluated only when the check fails, that is when the log has an
  // entry, so front() is not called on an empty log.
  EXPECT_TRUE(CallLog().empty()) << CallLog().front();
  // The good scene has not run yet, so its Start is still due. Exactly one "good:Start" shows that
  // the refused load neither removed the entity, nor started it early, nor created it a second
  // time.
  g.Run(2);
  EXPECT_EQ(CallLog(), (std::vector<std::string>{"good:Start"}));
}

}  // namespace

// Covers mistakes an author of level files can make: syntax, unknown keys, wrong types, broken
// references, and misuse of templates, "extends" and "edits". Each row goes through ExpectRefused,
// so it checks the wording of the error and also that the running scene is unharmed.
TEST(Loader, BadFilesAreRefusedWithOneClearError) {
  using Case = RefusedCase;
  const std::vector<Case> cases = {
      {"malformed JSON",
       "{\"entities\": [\n  {\"name\": \"A\",, }\n]}",
       {},
       ": malformed JSON at line 2, column 16"},
      {"not an object", "[1, 2]", {}, ": a scene file must be a JSON object"},
      {"unknown top-level key", R"({"entitys": []})", {}, ": unknown key \"entitys\""},
      {"unknown component",
       R"({"entities": [{"name": "A", "components": [{"type": "Nope"}]}]})",
       {},
       ": entity 'A': unknown component type \"Nope\""},
      {"unknown field",
       R"({"entities": [{"name": "Root", "children": [{"name": "Child",
          "components": [{"type": "Recorder", "colour": 1}]}]}]})",
       {},
       ": entity 'Root/Child', component 'Recorder', field 'colour': unknown field (fields: "
       "label, link, peer, spawn)"},
      {"wrong type",
       R"({"entities": [{"name": "A", "components": [{"type": "Recorder", "label": 3}]}]})",
       {},
       ": entity 'A', component 'Recorder', field 'label': expected a string, got an integer"},
      {"dangling entity reference",
       R"({"entities": [{"name": "A", "components": [{"type": "Recorder", "link": "ghost"}]}]})",
       {},
       ": entity 'A', component 'Recorder', field 'link': no entity with id \"ghost\""},
      {"component reference to an entity without it",
       R"({"entities": [{"id": "a", "name": "A", "components": [{"type": "Recorder", "peer": "b"}]},
                         {"id": "b", "name": "B"}]})",
       {},
       ": entity 'A', component 'Recorder', field 'peer': entity \"b\" has no Recorder component"},
      {"duplicate id",
       R"({"entities": [{"id": "x", "name": "A"}, {"id": "x", "name": "B"}]})",
       {},
       ": entity 'B': duplicate id \"x\""},
      {"bad enum value",
       R"({"entities": [{"name": "A", "components": [{"type": "UIText", "alignment": "Middle"}]}]})",
       {},
       ": entity 'A', component 'UIText', field 'alignment': unknown value \"Middle\", expected "
       "one "
       "of \"Left\", \"Center\", \"Right\""},
      {"bad colour",
       R"({"entities": [{"name": "A", "components": [{"type": "UIText", "color": [1, 0]}]}]})",
       {},
       ": entity 'A', component 'UIText', field 'color': expected a colour"},
      {"layer out of range",
       R"({"entities": [{"name": "A", "layer": 32}]})",
       {},
       ": entity 'A': field 'layer': expected an integer from 0 to 31"},
      {"bad placement",
       R"({"entities": [{"name": "A", "position": [0, "1", 2]}]})",
       {},
       ": entity 'A', field 'position': expected an array of 3 numbers, got an array"},
      {"unknown entity key",
       R"({"entities": [{"name": "A", "parent": "B"}]})",
       {},
       ": entity 'A': unknown key \"parent\""},
      {"missing template file",
       R"({"entities": [{"name": "A", "components": [{"type": "Recorder", "spawn": "templates/none.json"}]}]})",
       {},
       "templates/none.json: cannot read file"},
      {"template cycle",
       R"({"entities": [{"name": "A", "instance": "templates/a.json"}]})",
       {{"templates/a.json",
         R"({"template": {"name": "TA", "children": [{"instance": "templates/b.json"}]}})"},
        {"templates/b.json",
         R"({"template": {"name": "TB", "children": [{"instance": "templates/a.json"}]}})"}},
       "templates/b.json: entity 'TB/Entity': field 'instance': template cycle: templates/a.json "
       "-> "
       "templates/b.json -> templates/a.json"},
      {"error inside a template file",
       R"({"entities": [{"name": "A", "components": [{"type": "Recorder", "spawn": "templates/t.json"}]}]})",
       {{"templates/t.json",
         R"({"template": {"name": "T", "components": [{"type": "Recorder", "peer": 5}]}})"}},
       "templates/t.json: entity 'T', component 'Recorder', field 'peer': expected an entity id"},
      {"extends cycle",
       R"({"extends": "templates/m1.json"})",
       {{"templates/m1.json", R"({"extends": "templates/m2.json"})"},
        {"templates/m2.json", R"({"extends": "templates/m1.json"})"}},
       "templates/m2.json: extends cycle: "},
      {"edits without extends",
       R"({"edits": {"A": {"active": false}}})",
       {},
       ": \"edits\" change the scene a file extends; add \"extends\""},
      {"missing scene template",
       R"({"extends": "templates/gone.json"})",
       {},
       "templates/gone.json: cannot read file"},
      {"edit of an entity the template lacks",
       R"({"extends": "templates/mode.json", "edits": {"Arena/Wal": {"active": false}}})",
       {{"templates/mode.json",
         R"({"entities": [{"name": "Arena", "children": [{"name": "Wall"}]}]})"}},
       ": edit 'Arena/Wal': no entity with this id or path in the scenes this file extends"},
      {"unknown key in an edit",
       R"({"extends": "templates/mode.json", "edits": {"Arena": {"instance": "templates/x.json"}}})",
       {{"templates/mode.json", R"({"entities": [{"name": "Arena"}]})"}},
       ": edit 'Arena': unknown key \"instance\""},
      {"edit of a component the entity lacks",
       R"({"extends": "templates/mode.json", "edits": {"Arena": {"fields": {"UIText": {}}}}})",
       {{"templates/mode.json", R"({"entities": [{"name": "Arena"}]})"}},
       ": edit 'Arena': the entity has no component 'UIText' to override"},
      {"bad value in an edit names the level, not the template",
       R"({"extends": "templates/mode.json",
           "edits": {"arena": {"fields": {"Recorder": {"label": 7}}}}})",
       {{"templates/mode.json",
         R"({"entities": [{"id": "arena", "name": "Arena", "components": [{"type": "Recorder"}]}]})"}},
       ": entity 'Arena', component 'Recorder', field 'label': expected a string, got an integer"},
      {"bad value in the template names the template",
       R"({"extends": "templates/mode.json"})",
       {{"templates/mode.json",
         R"({"entities": [{"name": "Arena", "components": [{"type": "Recorder", "label": 7}]}]})"}},
       "templates/mode.json: entity 'Arena', component 'Recorder', field 'label': expected a "
       "string"},
      {"a level's id that its template already uses",
       R"({"extends": "templates/mode.json", "entities": [{"id": "arena", "name": "Mine"}]})",
       {{"templates/mode.json", R"({"entities": [{"id": "arena", "name": "Arena"}]})"}},
       ": entity 'Mine': duplicate id \"arena\""},
  };
  // Every case gets its own directory and its own game, so files or scenes of one row cannot
  // affect another and rows may be added in any order.
  for (const Case& c : cases) ExpectRefused(c);
}

// Data that would crash or exhaust the game later is refused at load like any other bad file.
TEST(Loader, DataBeyondTheLimitsIsRefusedBeforeItCanHurt) {
  // Builds nested text: open repeated depth times, then inner, then close repeated depth times.
  // For example nest(2, "[", "0", "]") gives "[[0]]". The result is balanced, so a refusal comes
  // from the depth and not from broken brackets.
  auto nest = [](int depth, const std::string& open, const std::string& inner,
                 const std::string& close) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += open;
    s += inner;
    for (int i = 0; i < depth; ++i) s += close;
    return s;
  };
  // A chain of template files, each an instance of the next.
  std::vector<std::pair<std::string, std::string>> chain;
  // Writes t0 to t39, each holding an instance of the next number. The chain has an end and no
  // repeats, so neither the cycle check nor a missing file can be what refuses it. The expected
  // message stops at t32, the 33rd file, one past the limit of 32.
  for (int i = 0; i < 40; ++i)
    chain.push_back({"templates/t" + std::to_string(i) + ".json",
                     R"({"template": {"name": "T", "children": [{"instance": "templates/t)" +
                         std::to_string(i + 1) + R"(.json"}]}})"});
  // Closes the chain with a plain template, so that every link in it points to a file that exists.
  chain.push_back({"templates/t40.json", R"({"template": {"name": "End"}})"});
  // A scene extending a chain of 3,000 scene templates, each extending the next.
  std::vector<std::pair<std::string, std::string>> extends;
  // Same idea for "extends": s0 to s2999 each name the next file and s3000 ends the chain, so only
  // the limit on depth can refuse it.
  for (int i = 0; i < 3000; ++i)
    extends.push_back({"templates/s" + std::to_string(i) + ".json",
                       R"({"extends": "templates/s)" + std::to_string(i + 1) + R"(.json"})"});
  extends.push_back({"templates/s3000.json", R"({"entities": [{"name": "End"}]})"});
  // Two templates 25 entities deep, one inside the other, placed 25 deep.
  auto tall = [&](const std::string& leaf) {
    // 24 nested entities around the leaf make 25. Chained in the case below, the level adds 25,
    // tall.json 24 more before its leaf, and tall2.json 25 in place of that leaf: 74 entities
    // deep, over the limit of 64. Each entity costs two JSON levels, an object and an array, so
    // each file alone stays below 64 JSON levels and it is the entity limit that is reached.
    return R"({"template": )" + nest(24, R"({"name": "T", "children": [)", leaf, "]}") + "}";
  };
  std::string wide = "[";
  // Joins 0 to 999 with a separator before every number but the first, giving a valid array that
  // is far too long to quote in full.
  for (int i = 0; i < 1000; ++i) wide += (i ? ", " : "") + std::to_string(i);
  wide += "]";
  // The numbers are picked for the type they break. 1e400 does not fit a double, so parsing itself
  // fails, at the last character of the number (column 34). 1e39 fits a double but not a float, so
  // it parses and is refused at its field; 3e9 likewise exceeds a 32-bit int. Positions inside a
  // vector count from 0: [1, 1e39, 0] reports number 1. The NUL is appended as a separate string
  // because a literal converted without a length would end there.
  const std::vector<RefusedCase> cases = {
      {"children nested thousands deep",
       R"({"entities": [)" + nest(3000, R"({"name": "A", "children": [)", "", "]}") + "]}",
       {},
       ": nested deeper than 64 levels at line 1, column "},
      {"a deeply nested physics value",
       R"({"physics": {"ignoreLayerCollisions": )" + nest(3000, "[", "0", "]") + "}}",
       {},
       ": nested deeper than 64 levels at line 1, column "},
      {"a long physics value is quoted, not dumped",
       R"({"physics": {"ignoreLayerCollisions": [)" + wide + "]}}",
       {},
       ": \"physics\": \"ignoreLayerCollisions\": entry 0: expected two layers from 0 to 31, got "
       "[0,1,2,3,4,5,"},
      {"template files inside template files without end",
       R"({"entities": [{"name": "A", "instance": "templates/t0.json"}]})", chain,
       "template files nested more than 32 deep: templates/t0.json -> ... -> templates/t32.json"},
      // The level and s0 .. s62 are the 64 files a scene may build on; s62's link is refused.
      {"scene templates extending each other without end", R"({"extends": "templates/s0.json"})",
       extends, "templates/s62.json: extends more than 64 files deep: "},
      {"entities nested deep through instances",
       R"({"entities": [)" +
           nest(25, R"({"name": "S", "children": [)", R"({"instance": "templates/tall.json"})",
                "]}") +
           "]}",
       {{"templates/tall.json", tall(R"({"instance": "templates/tall2.json"})")},
        {"templates/tall2.json", tall(R"({"name": "Leaf"})")}},
       ": entity 'S/S/S/S/S/S/S/S/S/S/S/S/S/S/S/S/S/S/S/S/S/S/S/S/S/Entity': entities nested more "
       "than 64 deep"},
      {"a device as a template",
       R"({"entities": [{"name": "A", "instance": "/dev/zero"}]})",
       {},
       "/dev/zero: not a regular file"},
      {"a folder as a template",
       R"({"entities": [{"name": "A", "instance": "templates"}]})",
       {},
       "templates: not a regular file"},
      {"a NUL byte after a complete scene",
       std::string("{\"entities\": []}\n", 17) + std::string(1, '\0') + "{\"x\":",
       {},
       ": malformed JSON at line 2, column 1: a NUL byte"},
      {"a number too large for a float",
       "{\"entities\": [\n  {\"name\": \"A\", \"position\": [1e400, 0, 0]}]}",
       {},
       ": malformed JSON at line 2, column 34: number overflow parsing '1e400'"},
      {"control characters in a name stay on one line",
       R"({"entities": [{"name": "A\nB\u0007", "components": [{"type": "Nope"}]}]})",
       {},
       ": entity 'A\\nB\\x07': unknown component type \"Nope\""},
      {"a negative tween duration",
       R"({"entities": [{"name": "A", "components": [{"type": "BlinkText", "duration": -1}]}]})",
       {},
       ": entity 'A', component 'BlinkText', field 'duration': -1 is out of range, expected a "
       "number from 0 to 3600"},
      {"particles without end",
       R"({"entities": [{"name": "A", "components": [{"type": "ParticleEffect",
           "maxParticles": 2147483647, "rate": 1e30}]}]})",
       {},
       ": entity 'A', component 'ParticleEffect', field 'maxParticles': 2147483647 is out of "
       "range, expected an integer from 0 to 10000"},
      {"a rate beyond int",
       R"({"entities": [{"name": "A", "components": [{"type": "ParticleEffect", "rate": 3e9}]}]})",
       {},
       "field 'rate': 3000000000 is out of range, expected a number from 0 to 100000"},
      {"a colour beyond float",
       R"({"entities": [{"name": "A", "components": [{"type": "UIText", "color": [1, 1e39, 0]}]}]})",
       {},
       ": entity 'A', component 'UIText', field 'color': number 1 out of range"},
      {"a vector beyond float",
       R"({"entities": [{"name": "A", "components": [{"type": "RectTransform", "anchoredPosition": [-1e39, 0]}]}]})",
       {},
       ": entity 'A', component 'RectTransform', field 'anchoredPosition': number 0 out of range"},
      {"a placement far beyond any level",
       R"({"entities": [{"name": "A", "position": [0, 0, 1e39]}]})",
       {},
       ": entity 'A', field 'position': number 2 out of range, expected from -1e6 to 1e6"},
      {"gravity beyond float",
       R"({"physics": {"gravity": [0, -1e39, 0]}})",
       {},
       ": \"physics\": \"gravity\": number 1 out of range, expected from -1e4 to 1e4"},
      {"a template that spawns itself",
       R"({"entities": [{"name": "A", "components": [{"type": "Recorder", "spawn": "templates/ball.json"}]}]})",
       {{"templates/ball.json",
         R"({"template": {"name": "Ball", "components": [{"type": "Recorder", "spawn": "templates/ball.json"}]}})"}},
       "templates/ball.json: entity 'Ball', component 'Recorder', field 'spawn': a template that "
       "spawns itself: templates/ball.json -> templates/ball.json"},
      {"templates that spawn each other",
       R"({"entities": [{"name": "A", "components": [{"type": "Recorder", "spawn": "templates/a.json"}]}]})",
       {{"templates/a.json",
         R"({"template": {"name": "TA", "components": [{"type": "Recorder", "spawn": "templates/b.json"}]}})"},
        {"templates/b.json",
         R"({"template": {"name": "TB", "components": [{"type": "Recorder", "spawn": "templates/a.json"}]}})"}},
       "a template that spawns itself: templates/a.json -> templates/b.json -> templates/a.json"},
  };
  for (const RefusedCase& c : cases) ExpectRefused(c);
}

// Checks both sides of the size limit: one byte over is refused, exactly at the limit loads. Both
// loads use the same game, so the refusal must also leave the engine able to load the next file.
TEST(Loader, FilesLargerThanTheLimitAreNotRead) {
  LevelDir dir;
  // resize_file needs an existing file, so an empty one is written first and then stretched.
  dir.Write("big.json", "");
  // Sparse: the size is what counts, not what is on disk.
  fs::resize_file(dir.Path() + "/big.json", engine::SceneLoader::kMaxFileBytes + 1);
  std::string atLimit = kGood;
  // Pads the good scene with spaces up to exactly the limit. Whitespace after the closing brace is
  // valid JSON, so size is the only unusual thing about this file.
  atLimit.resize(engine::SceneLoader::kMaxFileBytes, ' ');
  dir.Write("limit.json", atLimit);
  TestGame g(dir.Path());
  std::string err = g.E().LoadScenePath(dir.Path() + "/big.json");
  // 16777217 is 16 * 1024 * 1024 + 1. The stretched file holds only zero bytes and would be
  // refused as JSON too, so the check insists on the message about size.
  EXPECT_NE(err.find("big.json: file too large (16777217 bytes; the limit is 16 MiB)"),
            std::string::npos)
      << err;
  EXPECT_EQ(g.E().LoadScenePath(dir.Path() + "/limit.json"), "") << "a file at the limit loads";
}

TEST(Loader, InstancesCopyTheirTemplateAndApplyOverrides) {
  LevelDir dir;
  // The link "hat" is an id inside the template. The scene below places two copies, so the ids
  // must be resolved per copy: a single shared table would see "hat" twice.
  dir.Write("templates/enemy.json", R"({"template": {"id": "root", "name": "Enemy", "tag": "Enemy",
    "components": [{"type": "Recorder", "label": "enemy", "link": "hat"}],
    "children": [{"id": "hat", "name": "Hat", "components": [{"type": "UIText", "text": "hat"}]}]}})");
  // The first instance replaces name and position and keeps the fields; the second replaces two
  // fields and keeps the name. Together they show that an override touches just what it mentions.
  // "peer" names "e1", an id that exists in this file and not in the template.
  dir.Write("scene.json", R"({"entities": [
    {"id": "e1", "name": "First", "instance": "templates/enemy.json", "position": [1, 0, 5]},
    {"id": "e2", "instance": "templates/enemy.json",
     "fields": {"Recorder": {"label": "second", "peer": "e1"}}}]})");
  TestGame g(dir.Path());
  ASSERT_EQ(g.E().LoadScenePath(dir.Path() + "/scene.json"), "");
  engine::Scene& s = *g.E().ActiveScene();
  // The tag is written only in the template, so finding two entities by it shows that it was
  // copied. The indexes below rely on the result following the order of the scene file.
  auto enemies = s.FindAllWithTag("Enemy");
  ASSERT_EQ(enemies.size(), 2u);
  EXPECT_EQ(enemies[0]->Name(), "First");
  EXPECT_EQ(enemies[0]->Position(), (engine::Vec3{1, 0, 5}));
  EXPECT_EQ(enemies[1]->Name(), "Enemy");
  auto* r1 = enemies[0]->GetComponent<Recorder>();
  auto* r2 = enemies[1]->GetComponent<Recorder>();
  EXPECT_EQ(r1->label, "enemy");
  EXPECT_EQ(r2->label, "second");
  EXPECT_EQ(r2->peer.Get(), r1) << "overrides resolve ids of the instancing file";
  // Comparing with the entity's own child catches a link that points at the template's hat or at
  // the hat of the other copy.
  EXPECT_EQ(r1->link.Get(), enemies[0]->Children()[0]) << "each copy links its own hat";
  EXPECT_EQ(r2->link.Get(), enemies[1]->Children()[0]);
  EXPECT_EQ(enemies[0]->TemplateName(), "templates/enemy.json");
}

TEST(Loader, ACopyKeepsItsReferencesToTemplateFiles) {
  // A template that spawns itself is refused (see above); one that names another template
  // keeps naming that template in every copy.
  LevelDir dir;
  dir.Write("templates/decal.json", R"({"template": {"name": "Decal"}})");
  dir.Write("templates/ball.json", R"({"template": {"name": "Ball",
    "components": [{"type": "Recorder", "label": "ball", "spawn": "templates/decal.json"}]}})");
  // Marker refers to the decal template straight from the scene. It serves as the reference value
  // for the comparison with the spawned ball further down.
  dir.Write("scene.json", R"({"entities": [{"name": "Spawner",
    "components": [{"type": "Recorder", "label": "spawner", "spawn": "templates/ball.json"}]},
    {"name": "Marker", "components": [{"type": "Recorder", "spawn": "templates/decal.json"}]}]})");
  TestGame g(dir.Path());
  ASSERT_EQ(g.E().LoadScenePath(dir.Path() + "/scene.json"), "");
  engine::Scene& s = *g.E().ActiveScene();
  auto* spawner = s.Find("Spawner")->GetComponent<Recorder>();
  ASSERT_TRUE(spawner->spawn);
  engine::Entity* ball = s.Instantiate(spawner->spawn, {0, 0, 0}, {});
  ASSERT_NE(ball, nullptr);
  // The ball got its reference by being copied, Marker got its own from the file. They are equal
  // only if copying leaves the reference alone instead of making a new decal for each ball.
  EXPECT_EQ(ball->GetComponent<Recorder>()->spawn,
            s.Find("Marker")->GetComponent<Recorder>()->spawn)
      << "a reference to a template file stays on that template";
  // The ball template was loaded along with the scene, yet the name search must return the spawned
  // copy. The decal was loaded too but nothing spawned it, so searching for it finds nothing.
  EXPECT_EQ(s.Find("Ball"), ball) << "the template itself is never found";
  EXPECT_EQ(s.Find("Decal"), nullptr);
}

TEST(Loader, AScenePlaysItsTemplateWithItsOwnEditsInPlace) {
  // mode.json is the arena every level shares; tuned.json extends it for a group of levels; the
  // level extends tuned.json. Edits address entities by id or by their path of names, change
  // fields of nested entities, add children where the template has them, and the nearest file
  // wins.
  LevelDir dir;
  // Arena and Wall have no id on purpose, so an edit can reach Wall only by the path "Arena/Wall".
  // The other three have ids and are addressed by those.
  dir.Write("templates/mode.json", R"({"entities": [
    {"id": "hub", "name": "Hub", "components": [{"type": "Recorder", "label": "hub"}]},
    {"name": "Arena", "children": [
      {"name": "Wall", "position": [4, 0, 0], "components": [{"type": "Recorder", "label": "wall"}]}]},
    {"id": "waves", "name": "Waves", "components": [{"type": "Recorder", "label": "waves"}]},
    {"id": "ui", "name": "UI", "components": [{"type": "Recorder", "label": "ui"}]}]})");
  // The middle file changes Wall and the UI label. The level below changes the UI label again but
  // does not mention Wall, so one edit is overridden and the other must pass through unchanged.
  dir.Write("templates/tuned.json", R"({"extends": "templates/mode.json",
    "edits": {"Arena/Wall": {"position": [5, 0, 0],
                             "fields": {"Recorder": {"label": "tuned wall"}}},
              "ui": {"fields": {"Recorder": {"label": "tuned ui"}}}}})");
  // References cross the files in both directions: the edit of "waves" links to "e1", a child
  // added by that same edit, and to "hub" from mode.json, while Extra, the level's own entity,
  // refers to "waves". They can resolve only once all three files are combined.
  dir.Write("level.json", R"({"extends": "templates/tuned.json",
    "edits": {"waves": {"fields": {"Recorder": {"link": "e1", "peer": "hub"}},
                        "children": [
                          {"id": "e1", "name": "E1", "active": false,
                           "components": [{"type": "Recorder", "label": "e1"}]}]},
              "ui": {"fields": {"Recorder": {"label": "level ui"}}}},
    "entities": [{"name": "Extra", "components": [{"type": "Recorder", "label": "extra",
                                                  "peer": "waves"}]}]})");
  TestGame g(dir.Path());
  // The log is shared between tests, so entries left by an earlier one would break the exact
  // comparison below.
  CallLog().clear();
  ASSERT_EQ(g.E().LoadScenePath(dir.Path() + "/level.json"), "");
  engine::Scene& s = *g.E().ActiveScene();
  // The scene takes its name from the file that was loaded, without the extension, and not from
  // the files it extends.
  EXPECT_EQ(s.Name(), "level");
  engine::Entity* wall = s.Find("Wall");
  ASSERT_NE(wall, nullptr);
  // mode.json says 4 and tuned.json says 5; the level is silent, so the value of the middle file
  // stands.
  EXPECT_EQ(wall->Position(), (engine::Vec3{5, 0, 0}));
  EXPECT_EQ(wall->GetComponent<Recorder>()->label, "tuned wall");
  EXPECT_EQ(s.Find("UI")->GetComponent<Recorder>()->label, "level ui") << "the level wins";
  auto* waves = s.Find("Waves")->GetComponent<Recorder>();
  ASSERT_EQ(s.Find("Waves")->Children().size(), 1u);
  engine::Entity* e1 = s.Find("Waves")->Children()[0];
  EXPECT_EQ(e1->Name(), "E1");
  // Being inactive, e1 is built and can be linked to, but its Recorder logs neither Created nor
  // Activated. That is why the expected log below has no entry for it.
  EXPECT_FALSE(e1->ActiveSelf());
  EXPECT_EQ(waves->link.Get(), e1) << "the template's entity refers to the level's";
  EXPECT_EQ(waves->peer.Get(), s.Find("Hub")->GetComponent<Recorder>());
  EXPECT_EQ(s.Find("Extra")->GetComponent<Recorder>()->peer.Get(), waves);
  // Entities are built in the template's order, with added children in their place and the
  // level's own entities last.
  EXPECT_EQ(CallLog(),
            (std::vector<std::string>{"hub:Created", "hub:Activated", "tuned wall:Created",
                                      "tuned wall:Activated", "waves:Created", "waves:Activated",
                                      "level ui:Created", "level ui:Activated", "extra:Created",
                                      "extra:Activated"}));
  // The full paths contain the temporary directory, which differs from run to run, so only the
  // file names are compared. The order runs from the loaded level along the "extends" links to the
  // base scene.
  std::vector<std::string> sources;
  for (const std::string& f : s.SourceFiles()) sources.push_back(fs::path(f).filename().string());
  EXPECT_EQ(sources, (std::vector<std::string>{"level.json", "tuned.json", "mode.json"}));
}
