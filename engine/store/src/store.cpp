/*
 * Loads a JSON settings file into a map, answers typed reads with conversions, and saves the map
 * back with an atomic replace. open() locks the folder, reads and parses the file, and decides
 * whether saving is allowed; setters then change _values only, and flush() writes when _values
 * differs from _saved. The helpers in the unnamed namespace do the conversions and file work and
 * know nothing of the store's state. That state is guarded by one non-recursive mutex, so
 * lookup(), clampedInteger(), unlockFolder(), flushLocked() and writeLocked() take no lock
 * themselves and need a caller that already holds it.
 */
#include "engine/store/store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <string_view>
#include <system_error>

#include "engine/base/log.h"

namespace eng {
namespace {
constexpr const char* kTag = "store";
constexpr const char* kFileName = "store.json";
// Temporary files are "store.json.tmp-<pid>-<n>"; older versions used "store.json.tmp" alone.
constexpr const char* kTempSuffix = ".tmp";

// ---- conversions between the stored types ----

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Only a is folded to lower case, so b must already be given in lower case: ("YES", "yes")
// matches, ("yes", "YES") does not. Only ASCII letters are folded, whatever the locale.
bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char c = a[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != b[i]) return false;
    }
    return true;
}

// A double as a whole number toward zero, held to the int64 range (the int clamp comes after).
int64_t truncatedInteger(double d) {
    // Casting a double outside the int64 range is undefined, so both ends are handled first. The
    // largest int64 has no exact double, hence the test with >= against 2^63; -2^63 is exact and
    // may be cast, hence the strict < below. NaN would pass both tests, so callers must hand in
    // finite values.
    if (d >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
    if (d < -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(d);
}

// A string as a number: a whole finite number (spaces around allowed), or true/yes as 1 and false/no as 0.
bool stringAsNumber(const std::string& text, double& out, int64_t* asInteger) {
    std::string_view s = trimmed(text);
    if (equalsNoCase(s, "true") || equalsNoCase(s, "yes")) {
        out = 1.0;
        if (asInteger) *asInteger = 1;
        return true;
    }
    if (equalsNoCase(s, "false") || equalsNoCase(s, "no")) {
        out = 0.0;
        if (asInteger) *asInteger = 0;
        return true;
    }
    // std::from_chars takes no leading plus, so "+5" is cut to "5". "+-5" keeps its plus and is
    // refused, where cutting it would have let it read as -5.
    if (s.size() > 1 && s.front() == '+' && s[1] != '-') s.remove_prefix(1);
    if (s.empty()) return false;
    // The integer parse goes first because a double holds whole numbers exactly only up to 2^53.
    // Text such as "12.7" stops at the point and falls through to the double parse, giving 12;
    // "9223372036854775808" overflows here, falls through too, and ends as the largest int64.
    if (asInteger) {
        int64_t i = 0;
        const auto r = std::from_chars(s.data(), s.data() + s.size(), i, 10);
        if (r.ec == std::errc() && r.ptr == s.data() + s.size()) {
            *asInteger = i;
            out = static_cast<double>(i);
            return true;
        }
    }
    double d = 0.0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), d);
    // The whole text must be used up, so "12px" is refused rather than read as 12. std::from_chars
    // also accepts "inf" and "nan", which is why finiteness is checked separately.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(d)) return false;
    out = d;
    if (asInteger) *asInteger = truncatedInteger(d);
    return true;
}

// std::to_chars without a precision gives the shortest text that reads back as the same double, so
// 0.1 becomes "0.1" and 2.0 becomes "2". That form needs far fewer than 64 characters.
std::string shortestDecimal(double d) {
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, d);
    return std::string(buffer, r.ptr);
}

// ---- the file ----

std::string storePath(const std::string& folder) {
    return folder + "/" + kFileName;
}

nlohmann::json valuesToJson(const std::map<std::string, StoreValue>& values) {
    // Starting from an explicit object matters for an empty map: a default json value is null,
    // which would be saved as "null" and then refused by parseStore().
    nlohmann::json j = nlohmann::json::object();
    for (const auto& entry : values) {
        nlohmann::json& slot = j[entry.first];
        // Assigning the held alternative with its own type keeps the types apart in the file: a
        // double 2.0 is written as 2.0 and an integer 2 as 2, so each comes back as the type it
        // was stored with.
        std::visit([&slot](const auto& v) { slot = v; }, entry.second);
    }
    return j;
}

std::string serialize(const nlohmann::json& j) {
    // Strings that are not UTF-8 would make dump() throw; replace the bad bytes instead of losing the save.
    return j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

bool parseStore(const std::string& text, std::map<std::string, StoreValue>& out) {
    // The last argument turns exceptions off; bad syntax then gives a discarded value, which the
    // next line tests.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return false;
    std::map<std::string, StoreValue> values;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const nlohmann::json& v = it.value();
        if (v.is_boolean()) {
            values[it.key()] = v.get<bool>();
        } else if (v.is_number_unsigned()) {
            // The library parses integers without a minus sign as unsigned, and
            // is_number_integer() is true for those as well, so this branch must come before the
            // signed one. Values above the largest int64 are held to it instead of wrapping to a
            // negative number.
            const uint64_t u = v.get<uint64_t>();
            values[it.key()] = u > uint64_t(std::numeric_limits<int64_t>::max())
                                   ? std::numeric_limits<int64_t>::max()
                                   : static_cast<int64_t>(u);
        } else if (v.is_number_integer()) {
            values[it.key()] = v.get<int64_t>();
        } else if (v.is_number_float()) {
            const double d = v.get<double>();
            if (!std::isfinite(d)) return false;
            values[it.key()] = d;
        } else if (v.is_string()) {
            values[it.key()] = v.get<std::string>();
        } else {
            return false;  // null, arrays and objects are nothing this store wrote
        }
    }
    // The result is handed over only once every entry has been accepted, so a failure halfway
    // leaves the caller's map as it was.
    out.swap(values);
    return true;
}

// The outcomes lead open() different ways: Missing is a normal first start, Unreadable turns
// saving off, and TooLarge is treated like text that does not parse.
enum class ReadResult { Ok, Missing, Unreadable, TooLarge };

ReadResult readWholeFile(const std::string& path, std::string& out, std::string& reason) {
    struct stat st {};
    // lstat() looks at the name itself, so a symbolic link whose target is gone does not count as
    // Missing. It fails at the stat() below and becomes Unreadable, which keeps the store from
    // writing over the link.
    if (lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return ReadResult::Missing;
        reason = std::strerror(errno);
        return ReadResult::Unreadable;
    }
    // The type is checked before opening: opening a named pipe for reading waits for a writer for ever.
    if (stat(path.c_str(), &st) != 0) {
        reason = std::strerror(errno);
        return ReadResult::Unreadable;
    }
    if (!S_ISREG(st.st_mode)) {
        reason = S_ISDIR(st.st_mode) ? "a folder, not a file" : "not a regular file";
        return ReadResult::Unreadable;
    }
    // The limit itself is allowed: 1048576 bytes are read, 1048577 are not.
    if (uint64_t(st.st_size) > KeyValueStore::kMaxFileBytes) return ReadResult::TooLarge;
    // Non-blocking as well, in case a pipe was put in its place since.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        reason = std::strerror(errno);
        return ReadResult::Unreadable;
    }
    // The path may have come to name something else since stat(), so the check is repeated on the
    // descriptor that will really be read.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        reason = "not a regular file";
        ::close(fd);
        return ReadResult::Unreadable;
    }
    out.clear();
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            reason = std::strerror(errno);
            ::close(fd);
            return ReadResult::Unreadable;
        }
        out.append(buffer, static_cast<size_t>(n));
        if (out.size() > KeyValueStore::kMaxFileBytes) {  // it grew after the size check
            ::close(fd);
            return ReadResult::TooLarge;
        }
    }
    ::close(fd);
    return ReadResult::Ok;
}

bool isOurTemporaryName(const char* name) {
    // Accepts "store.json.tmp" and "store.json.tmp-12-0-7" but not "store.json.tmpx" or
    // "store.json.corrupt-1". name[n] is read only after the first n characters matched, so it is
    // at worst the terminating zero.
    const std::string prefix = std::string(kFileName) + kTempSuffix;
    const size_t n = prefix.size();
    return std::strncmp(name, prefix.c_str(), n) == 0 && (name[n] == '\0' || name[n] == '-');
}

// Temporary files left by a crash mid-write (store.json itself is intact). Only the holder of the folder's
// lock calls this, so no other process is writing one of them.
void removeLeftTemporaries(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    while (const dirent* e = ::readdir(dir)) {
        if (!isOurTemporaryName(e->d_name)) continue;
        const std::string path = folder + "/" + e->d_name;
        struct stat st {};
        // lstat() keeps links, folders and other special entries with a matching name from being
        // removed; only regular files go.
        if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(path.c_str());
    }
    ::closedir(dir);
}

// Makes a rename in the folder durable. Some file systems refuse fsync on folders; the rename is done anyway.
void syncFolder(const std::string& folder) {
    const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

// Creates a temporary file of a name no one else uses: O_EXCL refuses a name that exists, whatever it is.
int createTemporary(const std::string& finalPath, std::string& tmpPath, std::string& reason) {
    // Shared by all calls and threads of the process. now stays the same through the loop below,
    // so it is this counter that gives each attempt a new name, while the process id separates
    // processes.
    static std::atomic<unsigned> counter{0};
    const auto now =
        static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
    for (int attempt = 0; attempt < 100; ++attempt) {
        tmpPath = finalPath + kTempSuffix + "-" + std::to_string(::getpid()) + "-" +
                  std::to_string(counter.fetch_add(1)) + "-" + std::to_string(now % 1000000007ull);
        const int fd = ::open(tmpPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd >= 0) return fd;
        // Only a taken name is worth another try; a missing folder, a full disk or a lack of
        // permission would fail the same way each time.
        if (errno != EEXIST) break;
    }
    reason = std::string("cannot create ") + tmpPath + ": " + std::strerror(errno);
    return -1;
}

// Temporary file, fsync, rename, fsync of the folder: after a crash the file holds the old or the new text.
bool writeAtomically(const std::string& folder, const std::string& text, std::string& reason) {
    // The temporary name is built from the final path, which puts both in one folder: rename()
    // cannot move a file between file systems.
    const std::string finalPath = storePath(folder);
    std::string tmpPath;
    const int fd = createTemporary(finalPath, tmpPath, reason);
    if (fd < 0) return false;
    size_t done = 0;
    // write() may take fewer bytes than asked. With 10000 bytes and a first result of 4096, the
    // next round starts at offset 4096 with 5904 left.
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            reason = std::string("write failed: ") + std::strerror(errno);
            ::close(fd);
            ::unlink(tmpPath.c_str());
            return false;
        }
        done += static_cast<size_t>(n);
    }
    // The data has to reach the disk before the rename. In the other order a crash could leave
    // store.json naming a file whose contents were not yet written. close() is checked too,
    // because some file systems report a write error only there.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        reason = std::string("fsync failed: ") + std::strerror(errno);
        ::unlink(tmpPath.c_str());
        return false;
    }
    if (::rename(tmpPath.c_str(), finalPath.c_str()) != 0) {
        reason = std::string("rename failed: ") + std::strerror(errno);
        ::unlink(tmpPath.c_str());
        return false;
    }
    syncFolder(folder);
    return true;
}

// Renames path to the first free "path.corrupt-<N>". Never replaces an existing file.
bool moveAside(const std::string& path, std::string& asideName, std::string& reason) {
    for (int n = 1; n < 100000; ++n) {
        const std::string candidate = path + ".corrupt-" + std::to_string(n);
        struct stat st {};
        // lstat() also counts a dangling link as taken. With "corrupt-1" and "corrupt-2" present,
        // the file becomes "corrupt-3".
        if (lstat(candidate.c_str(), &st) == 0) continue;
        int rc = ::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, candidate.c_str(), RENAME_NOREPLACE);
        // File systems without RENAME_NOREPLACE: the name was free a moment ago and we are its only writer.
        if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) rc = ::rename(path.c_str(), candidate.c_str());
        if (rc == 0) {
            asideName = candidate;
            return true;
        }
        // Someone took the name between the lstat() and the rename, so the next number is tried;
        // other errors end the search.
        if (errno == EEXIST) continue;
        reason = std::strerror(errno);
        return false;
    }
    reason = "no free name";
    return false;
}
}  // namespace

KeyValueStore& KeyValueStore::get() {
    // Built on first use, which C++ makes thread-safe. The class has no destructor that saves, so
    // changes must be flushed before the process ends.
    static KeyValueStore instance;
    return instance;
}

bool KeyValueStore::open(const std::string& folderPath) {
    std::lock_guard<std::mutex> lock(_mutex);
    // The order matters: a write to the previous folder has to happen while _folder still names it
    // and its lock is still held.
    flushLocked();
    unlockFolder();

    // Trailing slashes are dropped, so "data//" and "data" give the same folder text; "/" alone is
    // kept, and an empty path means the current folder.
    std::string folder = folderPath;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (folder.empty()) folder = ".";
    // From here the state is that of an empty, writable store, and the steps below only take the
    // right to save away. _holds is left alone, so a hold begun before the switch still pairs with
    // its releaseWrites().
    _folder = folder;
    _values.clear();
    _saved.clear();
    _clampLogged.clear();
    _flushPending = false;
    _writable = true;

    std::error_code ec;
    // The error code form does not throw. A failure here is not reported at once; writeLocked()
    // tries again to create the folder before each save.
    std::filesystem::create_directories(folder, ec);
    // The lock lives as long as this store uses the folder (the process, in the game); the system drops it
    // when the process ends, however it ends.
    _lockFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (_lockFd >= 0 && ::flock(_lockFd, LOCK_EX | LOCK_NB) != 0) {
        // errno is copied first because close() may change it. Only EWOULDBLOCK shows that another
        // holder exists; with other errors, such as a file system without flock(), the store goes
        // on without a lock and may still save.
        const int why = errno;
        ::close(_lockFd);
        _lockFd = -1;
        if (why == EWOULDBLOCK) {
            _writable = false;
            ENG_LOGE(kTag,
                     "another copy of the game is using %s; this one runs without saving (close the other "
                     "copy, or give this one its own data folder)",
                     folder.c_str());
        }
    }
    if (_writable) removeLeftTemporaries(folder);

    const std::string path = storePath(folder);
    std::string text, reason;
    const ReadResult read = readWholeFile(path, text, reason);
    // _values and _saved are both empty now, so no file is created until a value has been set and
    // flushed.
    if (read == ReadResult::Missing) return true;
    if (read == ReadResult::Unreadable) {
        _writable = false;
        ENG_LOGE(kTag,
                 "%s cannot be read (%s); starting from defaults without saving, so the file stays as it is",
                 path.c_str(), reason.c_str());
        return false;
    }
    if (read == ReadResult::Ok) {
        if (parseStore(text, _values)) {
            // With the two maps equal, a flush() right after loading writes nothing.
            _saved = _values;
            return true;
        }
        reason = "not a JSON object of integers, bools, strings and numbers";
    } else {
        reason = "larger than " + std::to_string(kMaxFileBytes) + " bytes";
    }
    // Without the lock the file belongs to the process that holds it, so it must not be renamed
    // from here.
    if (!_writable) {
        ENG_LOGW(kTag, "%s is corrupt (%s); starting from defaults, and the copy that saves keeps it",
                 path.c_str(), reason.c_str());
        return false;
    }
    std::string aside, moveReason;
    if (moveAside(path, aside, moveReason)) {
        // Makes the rename itself last through a crash. _writable stays true, and the next save
        // creates a new store.json beside the one set aside.
        syncFolder(folder);
        ENG_LOGW(kTag, "%s is corrupt (%s); kept as %s, starting from defaults", path.c_str(), reason.c_str(),
                 aside.c_str());
    } else {
        _writable = false;
        ENG_LOGE(kTag,
                 "%s is corrupt (%s) and could not be moved aside (%s); starting from defaults and not "
                 "saving, so the file stays as it is",
                 path.c_str(), reason.c_str(), moveReason.c_str());
    }
    return false;
}

void KeyValueStore::unlockFolder() {
    if (_lockFd >= 0) ::close(_lockFd);  // closing the only descriptor releases the lock
    _lockFd = -1;
}

bool KeyValueStore::isSaving() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return !_folder.empty() && _writable;
}

std::string KeyValueStore::folder() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _folder;
}

// The pointer leads into _values, so it is good only while the caller keeps _mutex; another thread
// could otherwise replace or erase the entry.
const StoreValue* KeyValueStore::lookup(const std::string& key) const {
    auto it = _values.find(key);
    return it == _values.end() ? nullptr : &it->second;
}

void KeyValueStore::setValue(const std::string& key, StoreValue value) {
    std::lock_guard<std::mutex> lock(_mutex);
    // The old value goes together with its type: setting a string over an integer leaves a string.
    // Forgetting the key in _clampLogged lets a new out-of-range value be logged again.
    _values[key] = std::move(value);
    _clampLogged.erase(key);
}

int KeyValueStore::clampedInteger(const std::string& key, int64_t value) const {
    // For example 3000000000 gives 2147483647 and -3000000000 gives -2147483648. The key is noted
    // in _clampLogged, which is mutable so that const reads can do this.
    constexpr int64_t kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
    if (value >= kMin && value <= kMax) return static_cast<int>(value);
    const int limit = value < kMin ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    // Read every frame by some callers: one line per key and stored value is enough.
    if (_clampLogged.insert(key).second)
        ENG_LOGW(kTag, "\"%s\" holds a number beyond the integer range; read as %d", key.c_str(), limit);
    return limit;
}

int KeyValueStore::getIntegerForKey(const std::string& key, int defaultValue) const {
    std::lock_guard<std::mutex> lock(_mutex);
    const StoreValue* v = lookup(key);
    if (!v) return defaultValue;
    if (auto i = std::get_if<int64_t>(v)) return clampedInteger(key, *i);
    if (auto b = std::get_if<bool>(v)) return *b ? 1 : 0;
    // Two steps: 2.9 is cut to 2 and -2.9 to -2, while 1e300 is first held to the int64 range and
    // then to the int range.
    if (auto d = std::get_if<double>(v)) return clampedInteger(key, truncatedInteger(*d));
    double d = 0.0;
    int64_t i = 0;
    // The string is the one alternative left, so std::get cannot throw. Its integer result is used
    // rather than d, which is only filled because the helper needs it.
    return stringAsNumber(std::get<std::string>(*v), d, &i) ? clampedInteger(key, i) : defaultValue;
}

void KeyValueStore::setIntegerForKey(const std::string& key, int value) {
    setValue(key, int64_t(value));
}

bool KeyValueStore::getBoolForKey(const std::string& key, bool defaultValue) const {
    std::lock_guard<std::mutex> lock(_mutex);
    const StoreValue* v = lookup(key);
    if (!v) return defaultValue;
    if (auto b = std::get_if<bool>(v)) return *b;
    if (auto i = std::get_if<int64_t>(v)) return *i != 0;
    if (auto d = std::get_if<double>(v)) return *d != 0.0;
    double d = 0.0;
    // "yes" and "0.5" give true, "0" gives false, and text that is no number or known word gives
    // the default, not false.
    return stringAsNumber(std::get<std::string>(*v), d, nullptr) ? d != 0.0 : defaultValue;
}

void KeyValueStore::setBoolForKey(const std::string& key, bool value) {
    setValue(key, value);
}

std::string KeyValueStore::getStringForKey(const std::string& key, const std::string& defaultValue) const {
    std::lock_guard<std::mutex> lock(_mutex);
    const StoreValue* v = lookup(key);
    if (!v) return defaultValue;
    if (auto s = std::get_if<std::string>(v)) return *s;
    if (auto i = std::get_if<int64_t>(v)) return std::to_string(*i);
    if (auto b = std::get_if<bool>(v)) return *b ? "true" : "false";
    return shortestDecimal(std::get<double>(*v));
}

void KeyValueStore::setStringForKey(const std::string& key, const std::string& value) {
    setValue(key, value);
}

double KeyValueStore::getDoubleForKey(const std::string& key, double defaultValue) const {
    std::lock_guard<std::mutex> lock(_mutex);
    const StoreValue* v = lookup(key);
    if (!v) return defaultValue;
    if (auto d = std::get_if<double>(v)) return *d;
    // Integers beyond 2^53 may be rounded here: 9007199254740993 comes back as 9007199254740992.
    if (auto i = std::get_if<int64_t>(v)) return static_cast<double>(*i);
    if (auto b = std::get_if<bool>(v)) return *b ? 1.0 : 0.0;
    double d = 0.0;
    return stringAsNumber(std::get<std::string>(*v), d, nullptr) ? d : defaultValue;
}

void KeyValueStore::setDoubleForKey(const std::string& key, double value) {
    // Stored doubles must stay finite. The library writes NaN and infinity as null, and
    // parseStore() would then refuse the whole file, not just this key. A NaN also never equals
    // itself, so _values would differ from _saved for good and each flush() would write.
    if (!std::isfinite(value)) {
        ENG_LOGW(kTag, "refused a non-finite value for \"%s\"; the stored value stays", key.c_str());
        return;
    }
    setValue(key, value);
}

float KeyValueStore::getFloatForKey(const std::string& key, float defaultValue) const {
    // Returning early hands back the default untouched; an infinite default would otherwise be
    // held to the largest float below. hasKey() releases the mutex before getDoubleForKey() takes
    // it, as the mutex cannot be locked twice by one thread.
    if (!hasKey(key)) return defaultValue;
    const double d = getDoubleForKey(key, static_cast<double>(defaultValue));
    // Casting a double beyond the float range is undefined, so 1e300 is given as the largest float
    // instead.
    constexpr double kMax = std::numeric_limits<float>::max();
    if (d > kMax) return std::numeric_limits<float>::max();
    if (d < -kMax) return -std::numeric_limits<float>::max();
    return static_cast<float>(d);
}

void KeyValueStore::setFloatForKey(const std::string& key, float value) {
    if (!std::isfinite(value)) {
        setDoubleForKey(key, static_cast<double>(value));  // refuses with the log line
        return;
    }
    // Keep the float's short decimal form ("0.1", not 0.10000000149011612) so the file stays readable,
    // as long as it reads back as exactly the same float.
    char buffer[32];
    // The float overload is what yields "0.1"; converting to double first would bring out the
    // digits of the float's rounding error. The text is then parsed as a double, and the cast back
    // to float decides whether that short form may be stored.
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    double shortForm = 0.0;
    std::from_chars(buffer, r.ptr, shortForm);
    setDoubleForKey(key, static_cast<float>(shortForm) == value ? shortForm : static_cast<double>(value));
}

bool KeyValueStore::hasKey(const std::string& key) const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _values.count(key) != 0;
}

void KeyValueStore::deleteKey(const std::string& key) {
    std::lock_guard<std::mutex> lock(_mutex);
    _values.erase(key);
    _clampLogged.erase(key);
}

bool KeyValueStore::flush() {
    std::lock_guard<std::mutex> lock(_mutex);
    return flushLocked();
}

void KeyValueStore::holdWrites() {
    std::lock_guard<std::mutex> lock(_mutex);
    ++_holds;
}

bool KeyValueStore::releaseWrites() {
    std::lock_guard<std::mutex> lock(_mutex);
    // A release without a hold is ignored, so the count cannot go below zero and upset later
    // pairs.
    if (_holds == 0) return false;
    // With two holds and a flush() inside, the first release lowers the count to 1 and returns
    // false; the second reaches 0 and writes.
    if (--_holds > 0 || !_flushPending) return false;
    _flushPending = false;
    // The whole map is written as it stands now, so values set after the last flush() within the
    // hold are saved as well. If the write fails, the mark is already cleared and another flush()
    // is needed to try again.
    return writeLocked();
}

bool KeyValueStore::flushLocked() {
    if (_holds > 0) {
        _flushPending = true;
        // True here means that something waits to be saved, not that it was written. The
        // comparison is made again at release, so a change undone by then causes no write.
        return _values != _saved && !_folder.empty() && _writable;
    }
    return writeLocked();
}

// The map comparison covers the type as well as the value: replacing the integer 1 with the bool
// true counts as a change and is written.
bool KeyValueStore::writeLocked() {
    // Comparing with what was last read or written (not a "changed" flag) means setting a value and setting
    // it back, or setting what is already there, writes nothing.
    if (_values == _saved || _folder.empty() || !_writable) return false;
    std::string reason;
    std::error_code ec;
    std::filesystem::create_directories(_folder, ec);
    if (!writeAtomically(_folder, serialize(valuesToJson(_values)), reason)) {
        ENG_LOGE(kTag, "could not save %s (%s); the changes stay in memory", storePath(_folder).c_str(),
                 reason.c_str());
        return false;
    }
    // Updated only after a successful write. After a failure the maps still differ, so the next
    // flush() tries the full contents again.
    _saved = _values;
    ++_writeCount;
    return true;
}

int KeyValueStore::writeCount() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _writeCount;
}

std::map<std::string, StoreValue> KeyValueStore::entries() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _values;
}

nlohmann::json KeyValueStore::toJson() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return valuesToJson(_values);
}

bool KeyValueStore::loadFromText(const std::string& text) {
    // Parsing goes into a local map and needs no lock; the mutex is taken only for the exchange.
    std::map<std::string, StoreValue> values;
    if (!parseStore(text, values)) return false;
    std::lock_guard<std::mutex> lock(_mutex);
    // Both maps get the same contents, so a following flush() writes nothing and the file in the
    // folder keeps its own text until a value changes.
    _values = values;
    _saved.swap(values);
    _clampLogged.clear();
    return true;
}

void KeyValueStore::reset() {
    std::lock_guard<std::mutex> lock(_mutex);
    // Changes not yet flushed are dropped. With _folder empty and _writable false, flush() does
    // nothing until the next open(), and with _holds at 0 a release left over from an earlier hold
    // is ignored.
    unlockFolder();
    _values.clear();
    _saved.clear();
    _folder.clear();
    _writable = false;
    _writeCount = 0;
    _holds = 0;
    _flushPending = false;
    _clampLogged.clear();
}

}  // namespace eng
