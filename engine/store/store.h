#pragma once
// The game's saved settings and progress: typed values by key, kept in memory and written to
// "<folder>/store.json" (pretty JSON a person can read) when flush() is called.
//
// Writes are atomic: a temporary file in the same folder, fsync, rename over store.json, fsync of the folder,
// so a crash at any moment leaves either the old or the new content. A file that cannot be read or parsed is
// renamed aside to "store.json.corrupt-<N>" (a free N, never overwriting an earlier one) and the store starts
// from defaults.
//
// Reading a key stored with another type converts where there is a sensible conversion, otherwise gives the
// default: integer <-> float by value (float to integer truncates toward zero), bool as 0/1 and a non-zero
// number as true, any value as a string in decimal ("true"/"false" for bools), a string holding a number or
// "true"/"false"/"yes"/"no" as that number or bool.
#include <cstdint>
#include <map>
#include <mutex>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <variant>

namespace eng {

// One stored value: an integer, a bool, a string or a float (kept as double).
using StoreValue = std::variant<int64_t, bool, std::string, double>;

class KeyValueStore {
  public:
    // The process-wide instance.
    static KeyValueStore& get();

    // Loads "<folder>/store.json" (missing: empty store). Calling it again switches folder; changes not yet
    // flushed go to the previous folder first. Returns false when the file was unreadable or corrupt.
    bool open(const std::string& folder);
    // The folder given to open(), "" before.
    std::string folder() const;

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
    // when there was nothing to write, no folder is open, or the write failed (one log line; the changes stay
    // pending).
    bool flush();
    // How many flushes wrote the file since start or reset() (tests: "a second run writes nothing").
    int writeCount() const;

    // Every key with its typed value (the state dump).
    std::map<std::string, StoreValue> entries() const;
    // The same as a JSON object, exactly what flush() writes.
    nlohmann::json toJson() const;
    // Replaces the contents with the JSON text of a store file and marks them as saved. False (contents
    // unchanged) when the text is not a JSON object of integers, bools, strings and numbers.
    bool loadFromText(const std::string& text);

    // Forgets everything without writing: no folder, no values, write count 0 (tests).
    void reset();

  private:
    KeyValueStore() = default;
    void setValue(const std::string& key, StoreValue value);
    const StoreValue* lookup(const std::string& key) const;
    bool flushLocked();

    mutable std::mutex _mutex;
    std::map<std::string, StoreValue> _values;
    std::map<std::string, StoreValue> _saved;  // the contents as last read from or written to the file
    std::string _folder;
    bool _writable = false;  // false when a corrupt file could not be moved aside, so it is never overwritten
    int _writeCount = 0;
};

}  // namespace eng
