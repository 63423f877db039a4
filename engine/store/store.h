#pragma once
// The game's saved settings and progress: typed values by key, kept in memory and written to
// "<folder>/store.json" (pretty JSON a person can read) when flush() is called.
//
// Writes are atomic: a temporary file of its own name in the same folder (created exclusively), fsync, rename
// over store.json, fsync of the folder, so a crash at any moment leaves either the old or the new content.
// During a frame the director holds the writes: flush() only marks the changes, and the end of the frame
// saves everything flushed in that frame in one write (see holdWrites()).
//
// A file that was read but does not parse, or is larger than kMaxFileBytes, is renamed aside to
// "store.json.corrupt-<N>" (a free N, never overwriting an earlier one) and the store starts from defaults.
// A file that cannot be read at all (no permission, an I/O error, a folder or a pipe in its place) is left
// where it is: the store starts from defaults and saves nothing, so the file is still there next time.
//
// One process at a time saves into a folder: open() takes a lock on the folder for as long as the store uses
// it. A second process opening the same folder reads the file but saves nothing (isSaving() is false, one log
// line says why).
//
// Reading a key stored with another type converts where there is a sensible conversion, otherwise gives the
// default: integer <-> float by value (float to integer truncates toward zero), bool as 0/1 and a non-zero
// number as true, any value as a string in decimal ("true"/"false" for bools), a string holding a number or
// "true"/"false"/"yes"/"no" as that number or bool. A number beyond the int range read as an integer gives
// the nearest limit, with one log line per key.
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <nlohmann/json_fwd.hpp>
#include <set>
#include <string>
#include <variant>

namespace eng {

// One stored value: an integer, a bool, a string or a float (kept as double).
using StoreValue = std::variant<int64_t, bool, std::string, double>;

class KeyValueStore {
  public:
    // Largest store file read (bytes); a larger one is kept aside like a corrupt one.
    static constexpr size_t kMaxFileBytes = size_t(1) << 20;

    // The process-wide instance.
    static KeyValueStore& get();

    // Loads "<folder>/store.json" (missing: empty store) and locks the folder. Calling it again switches
    // folder; changes not yet flushed go to the previous folder first. Returns false when the file was
    // unreadable or corrupt.
    bool open(const std::string& folder);
    // The folder given to open(), "" before.
    std::string folder() const;
    // Whether flush() can save: a folder is open, this process holds its lock, and the file there was
    // readable (or absent). False means changes live in memory only.
    bool isSaving() const;

    // Typed reads (the default when the key is missing or its value does not convert) and writes. Writes
    // change memory only; flush() saves them.
    int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
    void setIntegerForKey(const std::string& key, int value);
    bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
    void setBoolForKey(const std::string& key, bool value);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "") const;
    void setStringForKey(const std::string& key, const std::string& value);
    float getFloatForKey(const std::string& key, float defaultValue = 0.0f) const;
    void setFloatForKey(const std::string& key, float value);
    double getDoubleForKey(const std::string& key, double defaultValue = 0.0) const;
    // A NaN or infinite value is refused with one log line (JSON cannot hold it); the old value stays.
    void setDoubleForKey(const std::string& key, double value);

    // Whether a key holds a value; removing one that is missing does nothing.
    bool hasKey(const std::string& key) const;
    void deleteKey(const std::string& key);

    // Writes the file if the contents differ from what was last read or written. True when it wrote; false
    // when there was nothing to write, the store is not saving, or the write failed (one log line; the
    // changes stay pending). While writes are held it only marks the contents for the save at
    // releaseWrites() and returns true when there is something to save.
    bool flush();
    // How many times the file was written since start or reset() (tests: "a second run writes nothing").
    int writeCount() const;

    // Holds the writes of flush() until the matching releaseWrites(), which saves everything flushed since
    // in one atomic write. The director holds them for each frame, so a frame makes at most one write,
    // after its game logic; the runner does the same around the launch step. Holds nest.
    void holdWrites();
    // Ends one hold; the last one writes what was flushed while held. True when it wrote.
    bool releaseWrites();

    // Every key with its typed value (the state dump).
    std::map<std::string, StoreValue> entries() const;
    // The same as a JSON object, exactly what flush() writes.
    nlohmann::json toJson() const;
    // Replaces the contents with the JSON text of a store file and marks them as saved. False (contents
    // unchanged) when the text is not a JSON object of integers, bools, strings and numbers.
    bool loadFromText(const std::string& text);

    // Forgets everything without writing: no folder, no values, write count 0, the folder's lock released
    // (tests).
    void reset();

  private:
    KeyValueStore() = default;
    void setValue(const std::string& key, StoreValue value);
    const StoreValue* lookup(const std::string& key) const;
    int clampedInteger(const std::string& key, int64_t value) const;
    bool flushLocked();
    bool writeLocked();
    void unlockFolder();

    mutable std::mutex _mutex;
    std::map<std::string, StoreValue> _values;
    std::map<std::string, StoreValue> _saved;  // the contents as last read from or written to the file
    std::string _folder;
    // False when the file could not be read, or was corrupt and could not be moved aside, or another process
    // holds the folder: the file is then never overwritten.
    bool _writable = false;
    int _lockFd = -1;  // the open folder, locked while this store uses it
    int _writeCount = 0;
    int _holds = 0;                              // holdWrites() minus releaseWrites()
    bool _flushPending = false;                  // flush() was called while held
    mutable std::set<std::string> _clampLogged;  // keys whose out-of-range value was logged
};

}  // namespace eng
