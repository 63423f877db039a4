#pragma once
// The include check: reads every #include of engine/, game/ and tools/ and finds the arrows the layering
// forbids. The layering is what CMake builds: each library's folders and its links (layering.json, written at
// configure time by fg_write_layering). A file may include headers of its own library and of every library
// its library links, directly or through others. Nothing outside an engine module (other modules, the
// game, the tools, the tests, the benchmarks) may include that module's src/.
#include <string>
#include <vector>

namespace layering {

// One library: the folders whose files are its own, and the targets it links.
struct Library {
    std::string target;
    std::vector<std::string> folders;  // relative to the project root, no trailing '/'
    std::vector<std::string> links;    // direct links; names that are not libraries here are ignored
};

// Reads layering.json; false with the reason in `error` for text that is not such a document.
bool readLayering(const std::string& jsonText, std::vector<Library>& out, std::string& error);

// One forbidden arrow.
struct Violation {
    std::string file;     // relative to the project root
    int line = 0;         // 1-based
    std::string include;  // the included path as written
    std::string why;
    // "game/booths/A.cpp:12: includes game/stalls/B.h: fg_booths does not link fg_stalls (...)"
    std::string describe() const;
};

// Checks one file's text; `file` is its path relative to the project root.
std::vector<Violation> checkFile(const std::string& file, const std::string& text,
                                 const std::vector<Library>& libraries);

// Checks every .h, .hpp, .cpp and .cc file under root's engine/, game/, tools/, tests/ and bench/ folders
// (tests/ and bench/ only for the src/ rule). `filesChecked` (when given) receives the number of files read.
std::vector<Violation> checkTree(const std::string& root, const std::vector<Library>& libraries,
                                 size_t* filesChecked = nullptr);

}  // namespace layering
