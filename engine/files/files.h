#pragma once
// Where the game's files live: the asset search path (read-only folders, searched in order) and the app's
// writable folder (the store, screenshots). Asset names are relative paths such as "images/coin box.png".
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace eng {

class Files {
  public:
    // The process-wide instance.
    static Files& get();

    // Replaces the asset folders; searched in this order, the first folder holding a name wins.
    void setSearchPaths(const std::vector<std::string>& folders);
    // Appends one folder after the others (searched last).
    void addSearchPath(const std::string& folder);
    // The asset folders, each ending with '/'.
    std::vector<std::string> searchPaths() const;

    // The full path of an asset file (exact case; spaces allowed), or "" when no folder holds it.
    // A name that is absolute or has a ".." component is refused with one log line: names from data files
    // must never reach outside the asset folders.
    std::string fullPathFor(const std::string& name) const;
    // Whether an asset file of that name exists (same rules as fullPathFor).
    bool exists(const std::string& name) const;
    // Reads a whole asset file; false (and one log line) when it is missing, refused or unreadable.
    bool readText(const std::string& name, std::string& out) const;
    bool readBytes(const std::string& name, std::vector<uint8_t>& out) const;
    // Reads a whole file by a path the engine built itself (no search, no refusal, no log line).
    static bool readFileAt(const std::string& path, std::string& out);

    // Sets the app's writable folder and creates it (with its parents) when missing; false and one log line
    // when it cannot be created (the path is kept, writes into it will fail and say so).
    bool setWritablePath(const std::string& folder);
    // The writable folder, ending with '/'; "" until setWritablePath was called.
    std::string getWritablePath() const;

    // Forgets the search path and the writable folder (tests).
    void reset();

  private:
    Files() = default;
    std::string resolve(const std::string& name, bool& refused) const;

    mutable std::mutex _mutex;
    std::vector<std::string> _searchPaths;
    std::string _writablePath;
};

}  // namespace eng
