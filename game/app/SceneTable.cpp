/*
 * Keeps one ordered list of scene classes in a function-local vector and opens a scene from it by
 * name. Registration, lookup and opening all go through that vector, so a class has to be added
 * before it can be found or opened.
 */
#include "game/app/SceneTable.h"

#include "engine/base/log.h"
#include "engine/core/director.h"
#include "engine/core/scene.h"

namespace {

std::vector<SceneClass>& table() {
    // Reached from static initialisers of tests, so built on first use.
    static std::vector<SceneClass> classes;
    return classes;
}

}  // namespace

void addSceneClass(const std::string& name, SceneFactory factory, SceneOpening opening) {
    for (SceneClass& c : table()) {
        if (c.name == name) {
            c.factory = factory;
            c.opening = opening;
            return;
        }
    }
    // Growing the vector may move its entries, so a pointer from findSceneClass must not be kept
    // across a later call.
    table().push_back({name, factory, opening});
}

const std::vector<SceneClass>& sceneTable() {
    return table();
}

const SceneClass* findSceneClass(const std::string& name) {
    for (const SceneClass& c : table())
        if (c.name == name) return &c;
    return nullptr;
}

std::string sceneClassNames() {
    std::string names;
    for (const SceneClass& c : table()) names += (names.empty() ? "" : ", ") + c.name;
    return names;
}

bool openSceneClass(const std::string& name) {
    const SceneClass* c = findSceneClass(name);
    // An entry registered with a null factory is refused as well, before the stack is touched.
    if (!c || !c->factory) return false;
    eng::Director& director = eng::Director::get();
    if (c->opening == SceneOpening::Pushed) {
        director.replaceStack(eng::Scene::create());
        director.pushScene(c->factory());
    } else {
        director.replaceStack(c->factory());
    }
    ENG_LOGI("scenes", "opened %s on its own%s", name.c_str(),
             c->opening == SceneOpening::Pushed ? " over a plain scene" : "");
    return true;
}
