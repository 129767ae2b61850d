#include "platform/data/SceneLoader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <list>
#include <sstream>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/Json.h"
#include "platform/data/LoadContext.h"

namespace engine {

using nlohmann::json;

namespace {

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

// "line L, column C" of a byte offset, for parse errors.
std::string Position(const std::string& text, size_t offset) {
  size_t line = 1, col = 1;
  for (size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      col = 1;
    } else {
      ++col;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

}  // namespace

std::map<std::string, SceneSettingsReader>& SceneLoader::Settings() {
  static std::map<std::string, SceneSettingsReader> readers;
  return readers;
}

void SceneLoader::RegisterSettings(const std::string& key, SceneSettingsReader reader) {
  Settings()[key] = std::move(reader);
}

bool SceneLoader::ReadFile(const std::string& path, std::string& text, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot read file (" + std::strerror(errno) + ")";
    return false;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  text = ss.str();
  return true;
}

// Builds entities from one scene into the scene under construction. Friend of Entity and Scene.
class SceneBuilder {
 public:
  SceneBuilder(Engine& engine, Scene& scene, std::string levelsDir)
      : engine_(engine), scene_(scene), levelsDir_(std::move(levelsDir)) {}

  void LoadScene(const std::string& path) {
    const json& doc = Parse(path);
    if (!doc.is_object()) throw LoadError{path + ": a scene file must be a JSON object"};
    File file(*this, path);
    for (auto& [key, value] : doc.items()) {
      if (key == "entities") {
        if (!value.is_array()) throw LoadError{path + ": \"entities\" must be an array"};
      } else if (!SceneLoader::Settings().count(key)) {
        throw LoadError{path + ": unknown key \"" + key + "\""};
      }
    }
    if (doc.contains("entities"))
      for (const json& e : doc["entities"]) BuildEntity(file, e, nullptr, "", false);
    file.LoadFields();
    for (auto& [key, value] : doc.items()) {
      auto it = SceneLoader::Settings().find(key);
      if (it == SceneLoader::Settings().end()) continue;
      std::string err = it->second(scene_, detail::Json{value});
      if (!err.empty()) throw LoadError{path + ": \"" + key + "\": " + err};
    }
  }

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
          std::string prefix = path_ + ": entity '" + p.entityPath + "', component '" + p.typeName +
                               "', field '" + key + "': ";
          if (!f) throw LoadError{prefix + "unknown field" + KnownFields(*type)};
          std::string err = f->codec->Load(f->Get(p.component), detail::Json{value}, *this);
          if (!err.empty()) throw LoadError{prefix + err};
        }
      }
    }
    const std::string& Path() const { return path_; }
    std::vector<Pending>& PendingList() { return pending_; }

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
    try {
      *doc = json::parse(text);
    } catch (const json::parse_error& e) {
      std::string what = e.what();
      // nlohmann's text starts with "[json.exception.parse_error.101] parse error at ...: ".
      size_t colon = what.find("; ");
      std::string detail = colon == std::string::npos ? what : what.substr(colon + 2);
      throw LoadError{path + ": malformed JSON at " + Position(text, e.byte ? e.byte - 1 : 0) +
                      ": " + detail};
    }
    documents_.push_back(std::move(doc));
    return *documents_.back();
  }

  // `forInstance`: the template is copied into the file being built, so it must be complete; a
  // plain reference (a field) only needs its handle and may point at a file still loading.
  Entity* LoadTemplateFile(const std::string& rel, std::string& error, bool forInstance) {
    bool loading = std::find(stack_.begin(), stack_.end(), rel) != stack_.end();
    if (!(forInstance && loading))
      if (Entity* e = scene_.TemplateFile(rel)) return e;
    if (loading) {
      error = "template cycle: ";
      for (const std::string& s : stack_) error += s + " -> ";
      error += rel;
      return nullptr;
    }
    stack_.push_back(rel);
    std::string path = JoinPath(levelsDir_, rel);
    const json& doc = Parse(path);
    if (!doc.is_object() || !doc.contains("template") || doc.size() != 1)
      throw LoadError{path + ": a template file must be an object with one key, \"template\""};
    File file(*this, path);
    Entity* root = BuildEntity(file, doc["template"], nullptr, "", true, rel);
    file.LoadFields();
    stack_.pop_back();
    return root;
  }

  static Vec3 ReadVec3(const File& f, const json& v, const std::string& where, const char* key) {
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() ||
        !v[2].is_number())
      throw LoadError{f.Path() + ": entity '" + where + "', field '" + key +
                      "': expected an array of 3 numbers, got " + detail::Describe(v)};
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
    for (const auto& item : j.items()) {
      const std::string& key = item.key();
      if (std::find_if(std::begin(kKeys), std::end(kKeys),
                       [&](const char* k) { return key == k; }) == std::end(kKeys))
        throw fail("unknown key \"" + key + "\"");
    }
    auto str = [&](const char* key) -> std::string {
      if (!j[key].is_string())
        throw fail(std::string("field '") + key + "': expected a string, got " +
                   detail::Describe(j[key]));
      return j[key].get<std::string>();
    };
    if (j.contains("name")) str("name");

    Entity* e;
    if (j.contains("instance")) {
      std::string error;
      Entity* src = LoadTemplateFile(str("instance"), error, true);
      if (!src) throw fail("field 'instance': " + error);
      if (j.contains("components"))
        throw fail("an instance takes \"fields\" overrides, not \"components\"");
      e = scene_.CopyTree(src, parent, isTemplate, batch_);
      if (j.contains("name")) e->name_ = name;
    } else {
      if (j.contains("fields")) throw fail("\"fields\" overrides are for instances only");
      e = scene_.NewEntity(name, parent, isTemplate);
      batch_.push_back(e);
      if (!templateFile.empty()) e->templateName_ = templateFile;
      if (isTemplate && !parent) scene_.AddTemplateFile(templateFile, e);
    }
    if (j.contains("id")) file.AddId(str("id"), e, path);
    if (j.contains("tag")) e->tag_ = str("tag");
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
        file.PendingList().push_back({comp, &c, path, typeName});
      }
    }
    if (j.contains("fields")) {  // overrides of an instance's root components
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
        if (!target) throw fail("the instance has no component '" + typeName + "' to override");
        file.PendingList().push_back({target, &values, path, typeName});
      }
    }
    if (j.contains("children")) {
      if (!j["children"].is_array()) throw fail("\"children\" must be an array");
      for (const json& c : j["children"]) BuildEntity(file, c, e, path, isTemplate);
    }
    return e;
  }

  Engine& engine_;
  Scene& scene_;
  std::string levelsDir_;
  std::vector<std::string> stack_;
  std::vector<Entity*> batch_;
  std::list<std::unique_ptr<json>> documents_;
};

std::string SceneLoader::Load(Engine& engine, Scene& scene, const std::string& path,
                              const std::string& levelsDir) {
  SceneBuilder builder(engine, scene, levelsDir);
  try {
    builder.LoadScene(path);
  } catch (const LoadError& e) {
    return e.message;
  } catch (const std::exception& e) {  // allocation and the like: still one clear line
    return path + ": " + e.what();
  }
  scene.SetPendingBatch(builder.LiveEntities());
  return {};
}

}  // namespace engine
