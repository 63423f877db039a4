#pragma once
// The state dump: one JSON object describing the whole run at a moment, for scripted checks.
//
//   frame       Director frame count
//   scenes      scene stack names, bottom to top
//   transition  true while a transition runs
//   input       the global input switch
//   nodes       the running scene's tree: each node with class, name, tag, picture, text, x, y (position in
//               the parent), box [x, y, w, h] in world space, scale [sx, sy], rotation, opacity, visible, z
//               (local z order), actions (running count), color [r, g, b] (the tint, 0..255), children (in
//               draw order); null when no scene runs. Where they apply, also:
//                 percent    progress bars: 0..100
//                 flip       sprites and image buttons: [flipped x, flipped y]
//                 enabled    image buttons, menus and menu items
//                 particles  particle systems: {active (emitting now), live (particles alive)}
//                 skeleton   skeletons: {timeScale, tracks: [{animation ("" when none), loop,
//                            queued: [{animation, loop}, next first]}, by track index from 0],
//                            slots: {slot name: alpha 0..1}}
//   store       every key of the key-value store with its value
//   audio       the audio log: {frame, operation, file, loop, id[, volume, pitch, pan]}
//   java        the Java call log: {class, method, signature, args, found}
//   messages    message boxes shown: {title, text}
//   log         the last log lines ("tag: text"), oldest first
//   globals     what the application fills in (Application::fillDumpGlobals)
#include <nlohmann/json.hpp>

namespace eng {

class Node;

// Log lines kept in the dump.
constexpr size_t kDumpLogLines = 100;

// The whole dump.
nlohmann::json makeStateDump();
// One node and its subtree as the dump shows it.
nlohmann::json dumpNode(const Node* node);

}  // namespace eng
