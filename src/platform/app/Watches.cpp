/*
 * Looks up the watched names afresh on each call, so entities created or activated during the run
 * are picked up and missing ones simply give no record.
 */
#include "platform/app/Watches.h"

#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/core/Scene.h"
#include "platform/data/SceneLoader.h"

namespace engine {

void RecordWatches(Engine& engine, const std::vector<std::string>& watch) {
  Trace& trace = engine.GetTrace();
  Scene* scene = engine.ActiveScene();
  if (!scene || !trace.Enabled() || watch.empty()) return;
  for (const std::string& w : watch) {
    // NAME, or NAME.Component.field
    size_t dot = w.find('.');
    std::string name = w.substr(0, dot);
    std::string component, field;
    if (dot != std::string::npos) {
      size_t dot2 = w.find('.', dot + 1);
      component = w.substr(dot + 1, dot2 == std::string::npos ? std::string::npos : dot2 - dot - 1);
      field = dot2 == std::string::npos ? "" : w.substr(dot2 + 1);
    }
    scene->ForEachActive([&](Entity* e) {
      // Names need not be unique: each active entity with this name gets its own record, and "id"
      // tells them apart.
      if (e->Name() != name) return;
      if (component.empty()) {
        trace.Record("placement", {{"entity", e->Name()},
                                   {"id", static_cast<int>(e->Serial())},
                                   {"position", e->Position()}});
        return;
      }
      for (auto& c : e->Components()) {
        const ComponentType* t = c->Type();
        // An entity without the component is passed over silently; in headless runs, CheckWatches
        // has already refused unknown types and fields.
        if (!t || t->Name() != component) continue;
        const FieldInfo* f = t->FindField(field);
        if (!f) continue;
        RawJson value;
        // The codec writes the value as JSON text, and RawJson carries that text to the record.
        f->codec->Dump(f->Get(c.get()), value.text);
        trace.Record("field", {{"entity", e->Name()},
                               {"id", static_cast<int>(e->Serial())},
                               {"component", component},
                               {"field", field},
                               {"value", value}});
      }
    });
  }
}

}  // namespace engine
