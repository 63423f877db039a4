/*
 * Finds assets by relative name in an ordered list of search folders, reads them whole into
 * memory, and remembers one writable folder. Name checks and the folder search happen in
 * resolve(), which the lookup and read calls go through; readFileAt() takes a finished path and
 * skips both. One mutex guards the search list and the writable path, and it is released before
 * the disk is touched. Until search folders are set, no name is found.
 */
#include "engine/files/files.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/base/log.h"

namespace eng {
namespace {
constexpr const char* kTag = "files";

// Folders are stored ending in "/" so that a name can simply be appended: "assets" becomes
// "assets/", "" becomes "./".
std::string withSlash(std::string folder) {
    if (folder.empty()) folder = ".";
    if (folder.back() != '/') folder += '/';
    return folder;
}

// Absolute paths and ".." components would let a name from a data file reach outside the asset folders.
// Backslashes count as separators too, so a name written on another system cannot slip a ".." through.
bool isRefusedName(const std::string& name) {
    if (name.find('\0') != std::string::npos) return true;
    // front() needs a non-empty name; resolve() returns before this call when the name is empty.
    if (name.front() == '/' || name.front() == '\\') return true;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        // A component must equal ".." as a whole: "a/../b" is refused at positions 2 to 4, while
        // "a..b" passes.
        if (end - start == 2 && name.compare(start, 2, "..") == 0) return true;
        start = end + 1;
    }
    return false;
}

bool isRegularFile(const std::string& path) {
    // With an error_code, a failed lookup gives false instead of throwing.
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}
}  // namespace

Files& Files::get() {
    static Files instance;
    return instance;
}

void Files::setSearchPaths(const std::vector<std::string>& folders) {
    std::lock_guard<std::mutex> lock(_mutex);
    _searchPaths.clear();
    for (const std::string& f : folders) _searchPaths.push_back(withSlash(f));
}

void Files::addSearchPath(const std::string& folder) {
    std::lock_guard<std::mutex> lock(_mutex);
    _searchPaths.push_back(withSlash(folder));
}

std::vector<std::string> Files::searchPaths() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _searchPaths;
}

std::string Files::resolve(const std::string& name, bool& refused) const {
    refused = false;
    if (name.empty()) return "";
    if (isRefusedName(name)) {
        refused = true;
        ENG_LOGW(kTag,
                 "refused asset name \"%s\": absolute paths and \"..\" are not allowed; use a name "
                 "relative to the asset folders",
                 name.c_str());
        return "";
    }
    // The list is copied so that the lock is not held during the disk lookups; a change made
    // meanwhile counts from the next call.
    std::vector<std::string> folders;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        folders = _searchPaths;
    }
    // The file system decides case: on Linux "Coin.png" never finds "coin.png", which is what we want.
    for (const std::string& folder : folders) {
        std::string candidate = folder + name;
        // The first folder that has the name wins, so earlier folders override later ones.
        if (isRegularFile(candidate)) return candidate;
    }
    return "";
}

std::string Files::fullPathFor(const std::string& name) const {
    bool refused = false;
    return resolve(name, refused);
}

bool Files::exists(const std::string& name) const {
    return !fullPathFor(name).empty();
}

bool Files::readFileAt(const std::string& path, std::string& out) {
    out.clear();
    if (!isRegularFile(path)) return false;
    // Binary mode keeps the bytes unchanged, which readBytes() relies on.
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool Files::readText(const std::string& name, std::string& out) const {
    out.clear();
    bool refused = false;
    const std::string path = resolve(name, refused);
    // resolve() has already logged the refusal, so it is not reported as "not found" too.
    if (refused) return false;
    if (path.empty()) {
        ENG_LOGW(kTag, "asset \"%s\" not found in any asset folder", name.c_str());
        return false;
    }
    if (!readFileAt(path, out)) {
        ENG_LOGW(kTag, "could not read %s", path.c_str());
        return false;
    }
    return true;
}

bool Files::readBytes(const std::string& name, std::vector<uint8_t>& out) const {
    out.clear();
    std::string text;
    if (!readText(name, text)) return false;
    out.assign(text.begin(), text.end());
    return true;
}

bool Files::setWritablePath(const std::string& folder) {
    const std::string path = withSlash(folder);
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // The path is stored before the folder is created, so getWritablePath() returns it even
        // when this call gives false.
        _writablePath = path;
    }
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec || !std::filesystem::is_directory(path, ec)) {
        ENG_LOGW(kTag, "could not create the writable folder %s (%s); saving will fail until it exists",
                 path.c_str(), ec ? ec.message().c_str() : "not a folder");
        return false;
    }
    return true;
}

std::string Files::getWritablePath() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _writablePath;
}

void Files::reset() {
    std::lock_guard<std::mutex> lock(_mutex);
    _searchPaths.clear();
    _writablePath.clear();
}

}  // namespace eng
