/*
 * Finds #include lines that cross a library border the build does not link. readLayering turns a
 * JSON document into libraries with folders and links; checkTree gathers the sources under a root
 * and passes each one's path and text to checkFile. There the library with the longest matching
 * folder owns a file, and its includes are held against what that library reaches through its
 * links. A separate rule, applied first and to tests as well, closes an engine module's src folder
 * to files outside the module. Paths are compared as text from the root with forward slashes, so
 * an include written relative to its own file is not judged.
 */
#include "tests/layering/include_check.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

namespace layering {
namespace {

bool startsWith(const std::string& s, const std::string& prefix) {
    // A string shorter than the prefix compares as unequal, so no length check is needed.
    return s.compare(0, prefix.size(), prefix) == 0;
}

// The library whose folder holds `path` (the longest such folder), or nullptr.
const Library* ownerOf(const std::string& path, const std::vector<Library>& libraries) {
    // The added slash stops a folder "game/booth" from claiming "game/booths/A.cpp". With folders
    // "game" and "game/app", "game/app/X.h" goes to the second; on equal length the first library
    // found stays.
    const Library* best = nullptr;
    size_t bestLength = 0;
    for (const Library& lib : libraries)
        for (const std::string& folder : lib.folders)
            if (startsWith(path, folder + "/") && folder.size() > bestLength) {
                best = &lib;
                bestLength = folder.size();
            }
    return best;
}

// Every library that `lib` links, directly or through others.
std::set<std::string> reachable(const Library& lib, const std::vector<Library>& libraries) {
    // If a links b and b links c, the result for a is {b, c}. The library itself appears just when
    // a cycle leads back to it, so checkFile tests for the owner separately.
    std::set<std::string> seen;
    std::vector<std::string> todo(lib.links.begin(), lib.links.end());
    while (!todo.empty()) {
        const std::string name = todo.back();
        todo.pop_back();
        // A name already seen is not expanded again, which also ends the walk when links form a
        // cycle.
        if (!seen.insert(name).second) continue;
        for (const Library& other : libraries)
            if (other.target == name) todo.insert(todo.end(), other.links.begin(), other.links.end());
    }
    return seen;
}

// Walks the libraries instead of the names, so linked names that are no library of the layering
// drop out of the message.
std::string join(const std::set<std::string>& names, const std::vector<Library>& libraries) {
    std::string out;
    for (const Library& lib : libraries)
        if (names.count(lib.target)) out += (out.empty() ? "" : ", ") + lib.target;
    return out.empty() ? "no library" : out;
}

// "engine/core/src/x.h" -> "core"; "" when the path is no engine module's source.
std::string engineSourceModule(const std::string& path) {
    if (!startsWith(path, "engine/")) return "";
    // 7 is the length of "engine/". For "engine/core/src/x.h" the next slash is at 11, "/src/"
    // follows there, and the 4 characters from 7 are "core"; "engine/core/node.h" fails the
    // "/src/" comparison.
    const size_t slash = path.find('/', 7);
    if (slash == std::string::npos || slash == 7 || path.compare(slash, 5, "/src/") != 0) return "";
    return path.substr(7, slash - 7);
}

// The path of an #include line ("engine/core/node.h" of `#  include "engine/core/node.h"`), or "".
std::string includedPath(const std::string& line) {
    size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos || line[i] != '#') return "";
    i = line.find_first_not_of(" \t", i + 1);
    if (i == std::string::npos || line.compare(i, 7, "include") != 0) return "";
    i = line.find_first_not_of(" \t", i + 7);
    // Requiring a quote or angle bracket next also rejects longer words such as include_next,
    // whose first seven letters match.
    if (i == std::string::npos || (line[i] != '"' && line[i] != '<')) return "";
    const size_t end = line.find(line[i] == '"' ? '"' : '>', i + 1);
    return end == std::string::npos ? "" : line.substr(i + 1, end - i - 1);
}

// Files under tests and bench fall outside, so they get no owner and are held just to the rule on
// src folders.
bool layered(const std::string& file) {
    return startsWith(file, "engine/") || startsWith(file, "game/") || startsWith(file, "tools/");
}

}  // namespace

std::string Violation::describe() const {
    // The tests compare the start of this text word for word, so a change of wording needs a
    // change there.
    return file + ":" + std::to_string(line) + ": includes " + include + ": " + why;
}

// On false, out may still hold the targets read before the bad one, so a caller should not use it.
// On true, error is left as it was.
bool readLayering(const std::string& jsonText, std::vector<Library>& out, std::string& error) {
    out.clear();
    // The false turns exceptions off: text that does not parse comes back as a discarded value,
    // tested in the next line.
    const nlohmann::json doc = nlohmann::json::parse(jsonText, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("targets") || !doc["targets"].is_object()) {
        error = "not a layering document ({\"targets\": {name: {\"folders\": [...], \"links\": [...]}}})";
        return false;
    }
    for (const auto& [name, entry] : doc["targets"].items()) {
        Library lib;
        lib.target = name;
        if (!entry.is_object() || !entry.contains("folders") || !entry["folders"].is_array()) {
            error = "target " + name + " has no list of folders";
            return false;
        }
        // Entries that are not strings are skipped without an error. Folders must be present,
        // though the list may be empty; links may be missing altogether.
        for (const auto& f : entry["folders"])
            if (f.is_string()) lib.folders.push_back(f.get<std::string>());
        if (entry.contains("links") && entry["links"].is_array())
            for (const auto& l : entry["links"])
                if (l.is_string() && !l.get<std::string>().empty()) lib.links.push_back(l.get<std::string>());
        out.push_back(std::move(lib));
    }
    return true;
}

std::vector<Violation> checkFile(const std::string& file, const std::string& text,
                                 const std::vector<Library>& libraries) {
    std::vector<Violation> found;
    // Null has two meanings, a file outside the layered folders or one that no library holds; the
    // layered test in the loop tells them apart.
    const Library* owner = layered(file) ? ownerOf(file, libraries) : nullptr;
    const std::set<std::string> allowed = owner ? reachable(*owner, libraries) : std::set<std::string>();
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    bool reportedOrphan = false;
    while (std::getline(lines, line)) {
        // Counts before any line is skipped, so the number is the 1-based line in the file.
        ++number;
        const std::string path = includedPath(line);
        if (path.empty()) continue;
        if (!startsWith(path, "engine/") && !startsWith(path, "game/") && !startsWith(path, "tools/") &&
            !startsWith(path, "tests/") && !startsWith(path, "bench/"))
            continue;  // a system or library header

        // Must stay ahead of the layered test below, or tests could include a module's sources
        // unnoticed.
        const std::string module = engineSourceModule(path);
        if (!module.empty() && !startsWith(file, "engine/" + module + "/")) {
            found.push_back({file, number, path,
                             "the sources of engine module " + module +
                                 " are its own; include its public headers (engine/" + module + "/*.h)"});
            continue;
        }
        if (!layered(file)) continue;  // tests and benchmarks may include any public header
        // Without an owner there are no links to judge by, so the file is reported once, at the
        // first include that gets this far, instead of at each one.
        if (!owner) {
            if (!reportedOrphan)
                found.push_back(
                    {file, number, path,
                     "the file belongs to no library; add its folder to one (fg_layer in CMake)"});
            reportedOrphan = true;
            continue;
        }
        const Library* target = ownerOf(path, libraries);
        if (!target) {
            found.push_back({file, number, path,
                             "no library of " + owner->target + "'s links holds it (" + owner->target +
                                 " may include: " + owner->target + ", " + join(allowed, libraries) + ")"});
            continue;
        }
        // Links count through others: if a links b and b links c, a file of a may include c's
        // headers.
        if (target == owner || allowed.count(target->target)) continue;
        found.push_back({file, number, path,
                         owner->target + " does not link " + target->target + " (" + owner->target +
                             " may include: " + owner->target + ", " + join(allowed, libraries) + ")"});
    }
    return found;
}

std::vector<Violation> checkTree(const std::string& root, const std::vector<Library>& libraries,
                                 size_t* filesChecked) {
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    for (const char* top : {"engine", "game", "tools", "tests", "bench"}) {
        std::error_code ec;
        const fs::path dir = fs::path(root) / top;
        // A missing top folder is passed over, so a tree with just some of them, like the one the
        // tests plant, can be checked.
        if (!fs::is_directory(dir, ec)) continue;
        // The error-code forms make a failing walk stop instead of throw.
        for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::end(it);
             it.increment(ec)) {
            if (!it->is_regular_file(ec)) continue;
            const std::string ext = it->path().extension().string();
            if (ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".cc")
                files.push_back(fs::relative(it->path(), root, ec).generic_string());
        }
    }
    // Directory iteration has no fixed order; sorting makes the report the same on each run.
    std::sort(files.begin(), files.end());
    std::vector<Violation> found;
    for (const std::string& file : files) {
        std::ifstream in(fs::path(root) / file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        for (Violation& v : checkFile(file, text.str(), libraries)) found.push_back(std::move(v));
    }
    // Counts the files gathered, with or without includes, so a caller can notice a root where
    // nothing was found.
    if (filesChecked) *filesChecked = files.size();
    return found;
}

}  // namespace layering
