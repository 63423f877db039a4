/*
 * Builds a JSON picture of the running game for tests and tools to read. makeStateDump gathers the
 * Director's state, the store, the audio log, the recorded Java calls, message boxes and recent
 * log lines, and lets the Application add its globals. The node tree comes from dumpNode, which
 * calls itself for the children. Everything is read at the moment of the call, and float
 * properties pass through number().
 */
#include "engine/app/dump.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/app/application.h"
#include "engine/audio/audio.h"
#include "engine/base/log.h"
#include "engine/core/director.h"
#include "engine/core/node.h"
#include "engine/platform/java_bridge.h"
#include "engine/platform/message_box.h"
#include "engine/store/store.h"

namespace eng {
namespace {

// Node properties are floats: written as the shortest decimal that reads back as the same float, so 0.8f
// shows as 0.8 rather than 0.800000011920929. JSON has no NaN or infinity: those show as null.
nlohmann::json number(float v) {
    if (!std::isfinite(v)) return nullptr;
    char buf[32];
    const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, v);
    // to_chars writes no terminating zero, so the text is first bounded by r.ptr in a string.
    // Reading it back as a double gives the JSON writer a value that prints in the same short
    // form.
    return std::strtod(std::string(buf, r.ptr).c_str(), nullptr);
}

}  // namespace

nlohmann::json dumpNode(const Node* node) {
    // A null node becomes JSON null, so "nodes" is null while no scene runs.
    if (!node) return nullptr;
    NodeInfo info;
    node->inspect(info);
    // The box is the content rectangle carried into world space, whereas x, y, scale and rotation
    // below are the node's own values, untouched by its parents.
    const Rect box = node->getNodeToWorldTransform().applyToRect(
        Rect(0, 0, node->getContentSize().width, node->getContentSize().height));
    nlohmann::json j;
    j["class"] = node->getClassName();
    j["name"] = node->getName();
    j["tag"] = node->getTag();
    j["picture"] = info.picture;
    j["text"] = info.text;
    j["x"] = number(node->getPositionX());
    j["y"] = number(node->getPositionY());
    j["box"] = {number(box.origin.x), number(box.origin.y), number(box.size.width), number(box.size.height)};
    j["scale"] = {number(node->getScaleX()), number(node->getScaleY())};
    j["rotation"] = number(node->getRotation());
    j["opacity"] = node->getOpacity();
    j["visible"] = node->isVisible();
    j["z"] = node->getLocalZOrder();
    j["actions"] = node->getNumberOfRunningActions();
    const Color3B tint = node->getColor();
    j["color"] = {tint.r, tint.g, tint.b};
    // From here on a key appears only when inspect() filled in the matching field, so a missing
    // key means the property was not reported, which differs from zero or false.
    if (info.percent) j["percent"] = number(*info.percent);
    // One reported axis is enough to write the pair; the other then shows as false.
    if (info.flippedX || info.flippedY)
        j["flip"] = {info.flippedX.value_or(false), info.flippedY.value_or(false)};
    if (info.enabled) j["enabled"] = *info.enabled;
    if (info.particlesActive || info.particleCount)
        j["particles"] = {{"active", info.particlesActive.value_or(false)},
                          {"live", info.particleCount.value_or(0)}};
    if (info.skeleton) {
        const SkeletonInfo& s = *info.skeleton;
        // Created as an array on purpose: a default json value is null, and a skeleton without
        // tracks should show [] there. The other lists and objects start out the same way.
        nlohmann::json tracks = nlohmann::json::array();
        for (const SkeletonTrackInfo& t : s.tracks) {
            nlohmann::json queued = nlohmann::json::array();
            // The queued entries are listed apart from the track's current animation and keep the
            // order the track reports.
            for (const SkeletonTrackInfo::Entry& e : t.queued)
                queued.push_back({{"animation", e.animation}, {"loop", e.loop}});
            tracks.push_back({{"animation", t.current.animation},
                              {"loop", t.current.loop},
                              {"queued", std::move(queued)}});
        }
        nlohmann::json slots = nlohmann::json::object();
        for (const auto& [name, alpha] : s.slotAlphas) slots[name] = number(alpha);
        j["skeleton"] = {
            {"timeScale", number(s.timeScale)}, {"tracks", std::move(tracks)}, {"slots", std::move(slots)}};
    }
    nlohmann::json children = nlohmann::json::array();
    // Children are written in the order getChildren gives. The recursion goes as deep as the node
    // tree.
    for (const Node* c : node->getChildren()) children.push_back(dumpNode(c));
    j["children"] = std::move(children);
    return j;
}

nlohmann::json makeStateDump() {
    Director& d = Director::get();
    nlohmann::json j;
    j["frame"] = d.getFrameCount();
    j["scenes"] = d.getSceneStackNames();
    j["transition"] = d.isTransitionRunning();
    j["input"] = d.getInput().isEnabled();
    j["nodes"] = dumpNode(d.getRunningScene());
    j["store"] = KeyValueStore::get().toJson();

    nlohmann::json audio = nlohmann::json::array();
    for (const AudioLogEntry& e : Audio::get().log()) {
        nlohmann::json a = {
            {"frame", e.frame}, {"operation", e.operation}, {"file", e.file}, {"loop", e.loop}, {"id", e.id}};
        // Volume is written when the log entry carries one, while pitch and pan are written for
        // playEffect alone, so a reader must expect these keys to be absent.
        if (e.volume) a["volume"] = number(*e.volume);
        if (e.operation == "playEffect") {
            a["pitch"] = number(e.pitch);
            a["pan"] = number(e.pan);
        }
        audio.push_back(std::move(a));
    }
    j["audio"] = std::move(audio);

    nlohmann::json java = nlohmann::json::array();
    for (const JavaCall& c : JavaBridge::get().calls())
        java.push_back({{"class", c.classPath},
                        {"method", c.method},
                        {"signature", c.signature},
                        {"args", c.args},
                        {"found", c.found}});
    j["java"] = std::move(java);

    nlohmann::json messages = nlohmann::json::array();
    for (const MessageBoxRecord& m : messageBoxes())
        messages.push_back({{"title", m.title}, {"text", m.text}});
    j["messages"] = std::move(messages);

    j["log"] = recentLogLines(kDumpLogLines);

    nlohmann::json globals = nlohmann::json::object();
    // The application adds its keys to an object that already exists, so with no application, or
    // one that adds nothing, the dump still holds an empty object.
    if (Application* app = Application::getInstance()) app->fillDumpGlobals(globals);
    j["globals"] = std::move(globals);
    return j;
}

}  // namespace eng
