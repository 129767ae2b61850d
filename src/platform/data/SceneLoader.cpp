#include "platform/data/SceneLoader.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <list>
#include <sstream>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/Json.h"
#include "platform/data/JsonText.h"
#include "platform/data/LoadContext.h"

namespace engine {

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Entities nest at most this deep in a scene, and template files inside template files at most
// this many.
constexpr size_t kMaxEntityDepth = 64;
constexpr size_t kMaxTemplateNesting = 32;
// A scene extends at most this many files, one extending the next.
constexpr size_t kMaxExtendsChain = 64;
// Positions, rotations (degrees) and scales of entities lie within plus or minus this.
constexpr double kMaxPlacement = 1e6;

// Unwinds the whole load on the first error; caught in SceneLoader::Load.
struct LoadError {
  std::string message;
};

bool EndsWith(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() &&
         s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string JoinPath(const std::string& dir, const std::string& rel) {
  if (rel.empty() || rel[0] == '/' || dir.empty()) return rel;
  return dir.back() == '/' ? dir + rel : dir + "/" + rel;
}

}  // namespace

std::map<std::string, SceneSettingsReader>& SceneLoader::Settings() {
  static std::map<std::string, SceneSettingsReader> readers;
  return readers;
}

void SceneLoader::RegisterSettings(const std::string& key, SceneSettingsReader reader) {
  Settings()[key] = std::move(reader);
}

std::map<std::string, SceneCheck>& SceneLoader::Checks() {
  static std::map<std::string, SceneCheck> checks;
  return checks;
}

void SceneLoader::RegisterCheck(const std::string& name, SceneCheck check) {
  Checks()[name] = std::move(check);
}

bool SceneLoader::ReadFile(const std::string& path, std::string& text, std::string& error) {
  // A device or a pipe could be endless, and a huge file would be read whole: refuse both
  // before reading.
  std::error_code ec;
  fs::file_status st = fs::status(path, ec);
  if (!ec && fs::exists(st) && !fs::is_regular_file(st)) {
    error = path + ": not a regular file";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot read file (" + std::strerror(errno) + ")";
    return false;
  }
  uintmax_t size = fs::file_size(path, ec);
  if (!ec && size > kMaxFileBytes) {
    error = path + ": file too large (" + std::to_string(size) + " bytes; the limit is " +
            std::to_string(kMaxFileBytes >> 20) + " MiB)";
    return false;
  }
  // One read of the whole file: copying it through the stream buffer goes a character at a time,
  // which in the page took longer than parsing the JSON.
  text.assign(ec ? 0 : static_cast<size_t>(size), '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<size_t>(in.gcount()));
  // Whatever the size did not cover (a file that grew since, or one whose size is unknown).
  if (in) {
    std::ostringstream rest;
    rest << in.rdbuf();
    text += rest.str();
  }
  return true;
}

// Builds entities from one scene into the scene under construction. Friend of Entity and Scene.
class SceneBuilder {
 public:
  SceneBuilder(Engine& engine, Scene& scene, std::string levelsDir)
      : engine_(engine), scene_(scene), levelsDir_(std::move(levelsDir)) {}

  void LoadScene(const std::string& path) {
    // The scene file and the chain of files it extends, the level first and its mode template
    // last. They share one id namespace: a level refers to its template's entities by id.
    std::vector<Layer> chain;
    for (std::string at = path;;) {
      const json& doc = Parse(at);
      if (!doc.is_object()) throw LoadError{at + ": a scene file must be a JSON object"};
      for (auto& [key, value] : doc.items()) {
        if (key == "entities") {
          if (!value.is_array()) throw LoadError{at + ": \"entities\" must be an array"};
        } else if (key == "extends") {
          if (!value.is_string())
            throw LoadError{at + ": \"extends\" must be the path of a scene template"};
        } else if (key == "edits") {
          if (!value.is_object())
            throw LoadError{at + ": \"edits\" must be an object of entity ids or paths"};
          if (!doc.contains("extends"))
            throw LoadError{at + ": \"edits\" change the scene a file extends; add \"extends\""};
        } else if (!SceneLoader::Settings().count(key)) {
          throw LoadError{at + ": unknown key \"" + key + "\""};
        }
      }
      chain.push_back({at, &doc});
      if (!doc.contains("extends")) break;
      std::string rel = doc["extends"].get<std::string>();
      std::string next = JoinPath(levelsDir_, rel);
      for (const Layer& l : chain)
        if (l.path == next) {
          std::string cycle = "extends cycle: ";
          for (const Layer& c : chain) cycle += c.path + " -> ";
          throw LoadError{at + ": " + cycle + next};
        }
      if (chain.size() >= kMaxExtendsChain)
        throw LoadError{at + ": extends more than " + std::to_string(kMaxExtendsChain) +
                        " files deep: " + path + " -> ... -> " + next};
      at = next;
    }
    for (size_t depth = 0; depth < chain.size(); ++depth) {
      const json& doc = *chain[depth].doc;
      if (!doc.contains("edits")) continue;
      for (auto& [target, body] : doc["edits"].items()) {
        if (!body.is_object())
          throw LoadError{chain[depth].path + ": edit '" + target + "': expected an object"};
        edits_.push_back({target, &body, chain[depth].path, depth, false});
      }
    }
    File file(*this, path);
    // The deepest template first, so each file's entities follow those of the file it extends.
    for (size_t depth = chain.size(); depth-- > 0;) {
      const json& doc = *chain[depth].doc;
      file.SetPath(chain[depth].path);
      sceneDepth_ = static_cast<int>(depth);
      if (doc.contains("entities"))
        for (const json& e : doc["entities"]) BuildEntity(file, e, nullptr, "", false);
    }
    sceneDepth_ = -1;
    for (const Edit& edit : edits_)
      if (!edit.used)
        throw LoadError{edit.file + ": edit '" + edit.target +
                        "': no entity with this id or path in the scenes this file extends"};
    file.LoadFields();
    for (size_t depth = chain.size(); depth-- > 0;) {
      for (auto& [key, value] : chain[depth].doc->items()) {
        auto it = SceneLoader::Settings().find(key);
        if (it == SceneLoader::Settings().end()) continue;
        std::string err = it->second(scene_, detail::Json{value});
        if (!err.empty()) throw LoadError{chain[depth].path + ": \"" + key + "\": " + err};
      }
    }
    RunLoadChecks();
    if (!SceneLoader::Checks().empty()) {
      const std::vector<Entity*> live = LiveEntities();
      for (const auto& [name, check] : SceneLoader::Checks())
        if (std::string err = check(live); !err.empty()) throw LoadError{path + ": " + err};
    }
  }

  /// The declared checks of the scene's components (templates are checked where they are
  /// copied into a scene).
  void RunLoadChecks() const {
    for (const Entity* e : batch_) {
      if (e->isTemplate_) continue;
      for (const auto& c : e->Components()) {
        const ComponentType* type = c->Type();
        if (!type || !type->LoadCheck()) continue;
        const std::string err = type->LoadCheck()(*c);
        if (err.empty()) continue;
        std::string path = e->Name();
        for (const Entity* p = e->Parent(); p; p = p->Parent()) path = p->Name() + "/" + path;
        throw LoadError{DeclaredIn(e) + ": entity '" + path + "', component '" + type->Name() +
                        "': " + err};
      }
    }
  }

  // The file that placed `e` or its nearest placed ancestor.
  std::string DeclaredIn(const Entity* e) const {
    for (; e; e = e->Parent()) {
      auto it = declaredIn_.find(e);
      if (it != declaredIn_.end()) return it->second;
    }
    return {};
  }

  /// Every file the build read: the scene, the scenes it extends and the template files.
  const std::vector<std::string>& SourceFiles() const { return sources_; }

  /// Entities of the build in file order, without the template trees (which never go live).
  std::vector<Entity*> LiveEntities() const {
    std::vector<Entity*> live;
    for (Entity* e : batch_)
      if (!e->isTemplate_) live.push_back(e);
    return live;
  }

 private:
  struct Pending {
    Component* component;
    const json* fields;  // the component object, or an override object
    std::string entityPath;
    std::string typeName;
    std::string filePath;  // the file the values come from, for errors
  };
  // One file of a scene's chain of extended files.
  struct Layer {
    std::string path;
    const json* doc;
  };
  // A change that a scene file makes to an entity of a scene it extends.
  struct Edit {
    std::string target;  // an id, or a path of names from the top level
    const json* body;
    std::string file;
    size_t depth;  // 0: the scene itself, 1: the file it extends, ...
    bool used;
  };

  // One file's id namespace and its deferred field loads.
  class File : public detail::LoadContext {
   public:
    File(SceneBuilder& b, std::string path) : b_(b), path_(std::move(path)) {}
    Entity* ResolveId(const std::string& id) override {
      auto it = ids_.find(id);
      return it == ids_.end() ? nullptr : it->second.Get();
    }
    Entity* ResolveTemplate(const std::string& ref, std::string& error) override {
      if (EndsWith(ref, ".json")) return b_.LoadTemplateFile(ref, error, false);
      Entity* e = ResolveId(ref);
      if (!e) error = "no entity with id \"" + ref + "\" (and not a .json template path)";
      return e;
    }
    const ComponentRegistry& Registry() const override { return b_.engine_.Registry(); }

    void AddId(const std::string& id, Entity* e, const std::string& where) {
      if (!ids_.emplace(id, e->Ref()).second)
        throw LoadError{path_ + ": entity '" + where + "': duplicate id \"" + id + "\""};
    }
    void LoadFields() {
      for (const Pending& p : pending_) {
        const ComponentType* type = p.component->Type();
        for (auto& [key, value] : p.fields->items()) {
          if (key == "type") continue;
          const FieldInfo* f = type->FindField(key);
          std::string prefix = p.filePath + ": entity '" + p.entityPath + "', component '" +
                               p.typeName + "', field '" + key + "': ";
          if (!f) throw LoadError{prefix + "unknown field" + KnownFields(*type)};
          std::string err = f->codec->Load(f->Get(p.component), detail::Json{value}, *this);
          if (!err.empty()) throw LoadError{prefix + err};
        }
      }
    }
    const std::string& Path() const { return path_; }
    /// The file whose entities are being built now (a scene shares ids with what it extends).
    void SetPath(const std::string& path) { path_ = path; }
    void AddPending(Component* c, const json* fields, const std::string& entityPath,
                    const std::string& typeName) {
      pending_.push_back({c, fields, entityPath, typeName, path_});
    }

   private:
    static std::string KnownFields(const ComponentType& t) {
      if (t.Fields().empty()) return " (this component has no fields)";
      std::string s = " (fields:";
      for (size_t i = 0; i < t.Fields().size(); ++i) s += (i ? ", " : " ") + t.Fields()[i].name;
      return s + ")";
    }
    SceneBuilder& b_;
    std::string path_;
    std::map<std::string, EntityRef> ids_;
    std::vector<Pending> pending_;
  };

  const json& Parse(const std::string& path) {
    std::string text, error;
    if (!SceneLoader::ReadFile(path, text, error)) throw LoadError{error};
    auto doc = std::make_unique<json>();
    if (std::string err = detail::ParseJson(text, *doc); !err.empty())
      throw LoadError{path + ": " + err};
    documents_.push_back(std::move(doc));
    sources_.push_back(path);
    return *documents_.back();
  }

  // `forInstance`: the template is copied into the file being built, so it must be complete; a
  // plain reference (a field) only needs its handle and may point at a file still loading.
  Entity* LoadTemplateFile(const std::string& rel, std::string& error, bool forInstance) {
    auto loading = std::find(stack_.begin(), stack_.end(), rel);
    if (loading == stack_.end())
      if (Entity* e = scene_.TemplateFile(rel)) return e;
    if (loading != stack_.end()) {
      // Templates are loaded depth first and finish their fields before they are done, so a
      // file still loading is reached again only through a cycle. Through an instance the copy
      // would never end; through a field, every copy could spawn another without end.
      error = forInstance ? "template cycle: " : "a template that spawns itself: ";
      for (auto it = forInstance ? stack_.begin() : loading; it != stack_.end(); ++it)
        error += *it + " -> ";
      error += rel;
      return nullptr;
    }
    if (stack_.size() >= kMaxTemplateNesting) {
      error = "template files nested more than " + std::to_string(kMaxTemplateNesting) +
              " deep: " + stack_.front() + " -> ... -> " + rel;
      return nullptr;
    }
    stack_.push_back(rel);
    std::string path = JoinPath(levelsDir_, rel);
    const json& doc = Parse(path);
    if (!doc.is_object() || !doc.contains("template") || doc.size() != 1)
      throw LoadError{path + ": a template file must be an object with one key, \"template\""};
    File file(*this, path);
    int depth = std::exchange(sceneDepth_, -1);  // edits address scene entities only
    Entity* root = BuildEntity(file, doc["template"], nullptr, "", true, rel);
    sceneDepth_ = depth;
    file.LoadFields();
    stack_.pop_back();
    return root;
  }

  static Vec3 ReadVec3(const File& f, const json& v, const std::string& where, const char* key) {
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() ||
        !v[2].is_number())
      throw LoadError{f.Path() + ": entity '" + where + "', field '" + key +
                      "': expected an array of 3 numbers, got " + detail::Describe(v)};
    // Placements far beyond any level would overflow once composed with their parents'.
    for (size_t i = 0; i < 3; ++i)
      if (!(std::fabs(v[i].get<double>()) <= kMaxPlacement))
        throw LoadError{f.Path() + ": entity '" + where + "', field '" + key + "': number " +
                        std::to_string(i) + " out of range, expected from -1e6 to 1e6"};
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
  }

  Entity* BuildEntity(File& file, const json& j, Entity* parent, const std::string& parentPath,
                      bool isTemplate, const std::string& templateFile = "") {
    if (!j.is_object())
      throw LoadError{file.Path() + ": entity under '" + parentPath +
                      "': expected an object, got " + detail::Describe(j)};
    static const char* kKeys[] = {"id",         "name",     "tag",      "layer",
                                  "active",     "position", "rotation", "scale",
                                  "components", "children", "instance", "fields"};
    std::string name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>()
                       : j.contains("id") && j["id"].is_string()   ? j["id"].get<std::string>()
                                                                   : "Entity";
    std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    auto fail = [&](const std::string& what) -> LoadError {
      return LoadError{file.Path() + ": entity '" + path + "': " + what};
    };
    CheckKeys(j, std::begin(kKeys), std::end(kKeys), fail);
    if (j.contains("name")) String(j, "name", fail);

    Entity* e;
    if (j.contains("instance")) {
      std::string error;
      Entity* src = LoadTemplateFile(String(j, "instance", fail), error, true);
      if (!src) throw fail("field 'instance': " + error);
      if (j.contains("components"))
        throw fail("an instance takes \"fields\" overrides, not \"components\"");
      size_t first = batch_.size();
      e = scene_.CopyTree(src, parent, isTemplate, batch_);
      if (j.contains("name")) e->name_ = name;
      if (!isTemplate) declaredIn_[e] = file.Path();
      for (size_t i = first; i < batch_.size(); ++i) CheckDepth(batch_[i], fail);
    } else {
      if (j.contains("fields")) throw fail("\"fields\" overrides are for instances only");
      e = scene_.NewEntity(name, parent, isTemplate);
      batch_.push_back(e);
      if (!isTemplate) declaredIn_[e] = file.Path();
      CheckDepth(e, fail);
      if (!templateFile.empty()) e->templateName_ = templateFile;
      if (isTemplate && !parent) scene_.AddTemplateFile(templateFile, e);
    }
    std::string id = j.contains("id") ? String(j, "id", fail) : "";
    if (!id.empty()) file.AddId(id, e, path);
    ApplyKeys(file, j, e, path, isTemplate, fail);
    if (sceneDepth_ > 0) ApplyEdits(file, e, id, path);
    return e;
  }

  // Entity trees are walked recursively (copies, transforms, teardown): bound their depth,
  // including what instances bring in.
  template <typename Fail>
  static void CheckDepth(const Entity* e, Fail& fail) {
    size_t depth = 0;
    for (; e; e = e->Parent())
      if (++depth > kMaxEntityDepth)
        throw fail("entities nested more than " + std::to_string(kMaxEntityDepth) + " deep");
  }

  template <typename Fail>
  static void CheckKeys(const json& j, const char* const* begin, const char* const* end,
                        Fail& fail) {
    for (const auto& item : j.items()) {
      const std::string& key = item.key();
      if (std::find_if(begin, end, [&](const char* k) { return key == k; }) == end)
        throw fail("unknown key \"" + key + "\"");
    }
  }

  template <typename Fail>
  static std::string String(const json& j, const char* key, Fail& fail) {
    if (!j[key].is_string())
      throw fail(std::string("field '") + key + "': expected a string, got " +
                 detail::Describe(j[key]));
    return j[key].get<std::string>();
  }

  // The keys an entity and an edit of one share: tag, layer, flags, placement, components,
  // overrides of components it has, and children.
  template <typename Fail>
  void ApplyKeys(File& file, const json& j, Entity* e, const std::string& path, bool isTemplate,
                 Fail& fail) {
    if (j.contains("tag")) e->tag_ = String(j, "tag", fail);
    if (j.contains("layer")) {
      const json& l = j["layer"];
      if (!l.is_number_integer() || l.get<int64_t>() < 0 || l.get<int64_t>() > 31)
        throw fail("field 'layer': expected an integer from 0 to 31");
      e->layer_ = l.get<int>();
    }
    if (j.contains("active")) {
      if (!j["active"].is_boolean()) throw fail("field 'active': expected true or false");
      e->activeSelf_ = j["active"].get<bool>();
    }
    if (j.contains("position"))
      e->SetLocalPosition(ReadVec3(file, j["position"], path, "position"));
    if (j.contains("rotation"))
      e->SetLocalEulerAngles(ReadVec3(file, j["rotation"], path, "rotation"));
    if (j.contains("scale")) e->SetLocalScale(ReadVec3(file, j["scale"], path, "scale"));

    if (j.contains("components")) {
      const json& list = j["components"];
      if (!list.is_array()) throw fail("\"components\" must be an array");
      for (const json& c : list) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
          throw fail("each component must be an object with a \"type\" string");
        std::string typeName = c["type"].get<std::string>();
        const ComponentType* type = engine_.Registry().Find(typeName);
        if (!type) throw fail("unknown component type \"" + typeName + "\"");
        Component* comp = e->AddComponentImpl(type->Create());
        file.AddPending(comp, &c, path, typeName);
      }
    }
    if (j.contains("fields")) {  // overrides of components the entity already has
      const json& overrides = j["fields"];
      if (!overrides.is_object()) throw fail("\"fields\" must be an object of component types");
      for (auto& [typeName, values] : overrides.items()) {
        if (!values.is_object())
          throw fail("overrides of component '" + typeName + "' must be an object");
        Component* target = nullptr;
        for (auto& c : e->components_)
          if (c->Type() && c->Type()->Name() == typeName) {
            target = c.get();
            break;
          }
        if (!target) throw fail("the entity has no component '" + typeName + "' to override");
        file.AddPending(target, &values, path, typeName);
      }
    }
    if (j.contains("children")) {
      if (!j["children"].is_array()) throw fail("\"children\" must be an array");
      for (const json& c : j["children"]) BuildEntity(file, c, e, path, isTemplate);
    }
  }

  // Applies, in place, what the files that extend the one being built change about this
  // entity: the file nearest the template first, so the level's own edits win.
  void ApplyEdits(File& file, Entity* e, const std::string& id, const std::string& path) {
    static const char* kEditKeys[] = {"tag",   "layer",      "active", "position", "rotation",
                                      "scale", "components", "fields", "children"};
    const std::string built = file.Path();
    const int depth = sceneDepth_;
    for (size_t d = static_cast<size_t>(depth); d-- > 0;) {
      for (Edit& edit : edits_) {
        if (edit.depth != d || edit.used || (edit.target != id && edit.target != path)) continue;
        edit.used = true;
        file.SetPath(edit.file);
        sceneDepth_ = static_cast<int>(d);  // children an edit adds belong to the editing file
        auto fail = [&](const std::string& what) -> LoadError {
          return LoadError{edit.file + ": edit '" + edit.target + "': " + what};
        };
        CheckKeys(*edit.body, std::begin(kEditKeys), std::end(kEditKeys), fail);
        ApplyKeys(file, *edit.body, e, path, false, fail);
      }
    }
    file.SetPath(built);
    sceneDepth_ = depth;
  }

  Engine& engine_;
  Scene& scene_;
  std::string levelsDir_;
  std::vector<std::string> stack_;
  std::vector<Entity*> batch_;
  std::unordered_map<const Entity*, std::string> declaredIn_;
  std::vector<Edit> edits_;
  std::vector<std::string> sources_;
  int sceneDepth_ = -1;  // depth in the chain of the scene file being built; -1 in templates
  std::list<std::unique_ptr<json>> documents_;
};

std::string SceneLoader::Load(Engine& engine, Scene& scene, const std::string& path,
                              const std::string& levelsDir) {
  SceneBuilder builder(engine, scene, levelsDir);
  try {
    builder.LoadScene(path);
  } catch (const LoadError& e) {
    return detail::OneLine(e.message);
  } catch (const std::exception& e) {  // allocation and the like: still one clear line
    return detail::OneLine(path + ": " + e.what());
  }
  scene.SetPendingBatch(builder.LiveEntities());
  scene.SetSourceFiles(builder.SourceFiles());
  return {};
}

}  // namespace engine
