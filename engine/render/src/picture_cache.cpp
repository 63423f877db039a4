/*
 * Finds picture sizes and decodes PNG files into RGBA8 pixels, which stay in memory under a byte
 * budget. A size comes from the PNG header, else from JSON size files, else from a default, so
 * layout needs no decoding. Pixels are decoded by worker threads that prefetch feeds, or by the
 * thread calling sharedPixelsOf; both go through decodeUnlocked, which releases the mutex for the
 * slow part. That one mutex guards the entries, queue, size table and counters, and an entry's
 * state tells each thread whether to decode, wait or give up. A decode overtaken by reset notices
 * the changed generation and discards its result.
 */
#include "engine/render/picture_cache.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/files/files.h"

namespace eng {
namespace {
constexpr const char* kTag = "pictures";
constexpr size_t kHeaderBytes = 24;  // signature and the IHDR chunk's length, type, width and height

uint32_t readBigEndian32(const unsigned char* p) {
    // PNG stores numbers high byte first: 00 00 01 00 is 256. The casts come before the shifts
    // because a plain byte would be promoted to signed int, which a top byte of 0x80 or more would
    // overflow.
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

std::string sizeText(uint64_t w, uint64_t h) {
    return std::to_string(w) + " x " + std::to_string(h);
}

// Whether a picture of that size may be decoded; the reason when not.
bool sizeAllowed(uint64_t w, uint64_t h, std::string& error) {
    if (w == 0 || h == 0 || w > kMaxPictureSide || h > kMaxPictureSide) {
        error = "bad picture size " + sizeText(w, h);
        return false;
    }
    // The sides arrive as 64-bit values, so the product of two 32-bit header fields cannot wrap
    // before it is compared.
    if (w * h > kMaxPicturePixels) {
        error = "picture of " + sizeText(w, h) + " pixels is larger than the most the game decodes (" +
                std::to_string(kMaxPicturePixels) + " pixels)";
        return false;
    }
    return true;
}

// Width and height from the PNG signature and IHDR chunk, without decoding anything.
bool pngHeaderSize(const unsigned char* head, size_t n, uint32_t& w, uint32_t& h, std::string& error) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The length test stands first so that neither compare reads past a short buffer. The chunk
    // name is at offset 12, after the 8-byte signature and the 4-byte chunk length; width and
    // height follow at 16 and 20.
    if (n < kHeaderBytes || std::memcmp(head, kSignature, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0) {
        error = "not a PNG file";
        return false;
    }
    w = readBigEndian32(head + 16);
    h = readBigEndian32(head + 20);
    return sizeAllowed(w, h, error);
}

bool readPngHeaderSize(const std::string& path, uint32_t& w, uint32_t& h, std::string& error) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = "cannot open";
        return false;
    }
    unsigned char head[kHeaderBytes];
    // A file shorter than the header gives a smaller n, and pngHeaderSize then refuses it without
    // looking at the unfilled tail.
    const size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    return pngHeaderSize(head, n, w, h, error);
}

// The second half of both decoders: the header libpng read is checked again (the file may have changed since
// our own look at it), then the pixels are read as RGBA8.
bool finishDecode(png_image& img, Image& out, std::string* error) {
    std::string why;
    if (!sizeAllowed(img.width, img.height, why)) {
        if (error) *error = why;
        png_image_free(&img);
        return false;
    }
    // The format must be set before PNG_IMAGE_SIZE, which works out the bytes per pixel from it.
    // The size check above bounds the allocation: 1024 x 768 takes 3,145,728 bytes.
    img.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, pixels.data(), 0, nullptr)) {
        if (error) *error = img.message;
        png_image_free(&img);
        return false;
    }
    // Written only once the read has succeeded; after a failure the caller keeps the empty Image
    // that the decoders start with.
    out.width = int(img.width);
    out.height = int(img.height);
    out.rgba = std::move(pixels);
    png_image_free(&img);
    return true;
}

// Gives "btn.png" for "ui/btn.png"; a name without a slash comes back whole.
std::string baseName(const std::string& name) {
    const size_t slash = name.find_last_of('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

size_t bytesOf(const Image& img) {
    return img.rgba.size();
}
}  // namespace

bool decodePngFile(const std::string& path, Image& out, std::string* error) {
    out = Image();
    uint32_t w = 0, h = 0;
    std::string why;
    // Looking at the header first turns away an oversized picture before libpng is asked to open
    // it.
    if (!readPngHeaderSize(path, w, h, why)) {
        if (error) *error = why;
        return false;
    }
    png_image img;
    // libpng's simplified reader needs the struct zeroed and the version set before a begin call.
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str())) {
        if (error) *error = img.message;
        png_image_free(&img);
        return false;
    }
    return finishDecode(img, out, error);
}

bool decodePngBytes(const void* data, size_t size, Image& out, std::string* error) {
    out = Image();
    uint32_t w = 0, h = 0;
    std::string why;
    if (!data || !pngHeaderSize(static_cast<const unsigned char*>(data), size, w, h, why)) {
        // The reason is empty only when data is null, because pngHeaderSize gives one for each
        // refusal.
        if (error) *error = why.empty() ? "not a PNG file" : why;
        return false;
    }
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, data, size)) {
        if (error) *error = img.message;
        png_image_free(&img);
        return false;
    }
    return finishDecode(img, out, error);
}

// Returns false only when the text as a whole is not a JSON object. A bad entry is skipped and its
// quoted name added to badNames, while the good ones are still delivered.
bool parsePictureSizeTable(const std::string& text, std::map<std::string, Size>& out, std::string* badNames) {
    out.clear();
    if (badNames) badNames->clear();
    // The last argument turns exceptions off, so malformed text comes back as a discarded value.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return false;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const nlohmann::json& v = it.value();
        // [120, 40] passes and so does a zero side; [120] and [-1, 40] do not. The range is tested
        // as double, before the values are narrowed to float.
        if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number() &&
            v[0].get<double>() >= 0 && v[1].get<double>() >= 0 && v[0].get<double>() <= 1e9 &&
            v[1].get<double>() <= 1e9) {
            out[it.key()] = Size(v[0].get<float>(), v[1].get<float>());
        } else if (badNames) {
            *badNames += (badNames->empty() ? "\"" : ", \"") + it.key() + "\"";
        }
    }
    return true;
}

PictureCache& PictureCache::get() {
    static PictureCache instance;
    return instance;
}

PictureCache::~PictureCache() {
    {
        Lock lock(_mutex);
        // Set under the mutex: otherwise a worker that had just tested its wait condition could go
        // to sleep after the notification and never be joined.
        _stopping = true;
        _queue.clear();
    }
    _workReady.notify_all();
    // The mutex is free again by now, since a worker needs it to see _stopping and return. A
    // worker in the middle of a decode finishes that picture first.
    for (std::thread& t : _workers) t.join();
}

void PictureCache::reset() {
    Lock lock(_mutex);
    // Running decodes remember the older number and so leave the emptied map alone. The worker
    // threads and _running are not reset: each running decode still counts itself down.
    ++_generation;
    _queue.clear();
    // Drops the cache's own references only; pixels held through sharedPixelsOf live until their
    // holder lets go.
    _entries.clear();
    _table.clear();
    _tableProblems.clear();
    _tableLoaded = false;
    _resident = 0;
    _budget = kDefaultBudgetBytes;
    _stats = Stats();
    // Anyone waiting for a decode that was running finds its entry gone and decodes again.
    _decoded.notify_all();
}

void PictureCache::loadSizeTable() {
    // Set even when no size file turns up, so the folders are searched once and not again until
    // reset. Callers hold the mutex.
    _tableLoaded = true;
    _table.clear();
    _tableProblems.clear();
    // No placeholder pack means no size files: every missing picture gets the default size.
    namespace fs = std::filesystem;
    // The first size found for a name wins, so earlier search paths beat later ones, and within a
    // folder the root table beats the files of the size folder.
    for (const std::string& folder : Files::get().searchPaths()) {
        std::error_code ec;
        const std::string root = folder + kSizeTableName;
        if (fs::is_regular_file(root, ec)) loadSizeFile(root);
        std::vector<std::string> family;
        const fs::path sizes = fs::path(folder) / kSizeFolder;
        if (fs::is_directory(sizes, ec))
            for (const fs::directory_entry& e : fs::directory_iterator(sizes, ec))
                if (e.path().extension() == ".json" && e.is_regular_file(ec))
                    family.push_back(e.path().string());
        // Directory order is unspecified; sorting makes the winner of a conflict the same on every
        // run.
        std::sort(family.begin(), family.end());
        for (const std::string& path : family) loadSizeFile(path);
    }
}

void PictureCache::loadSizeFile(const std::string& path) {
    auto problem = [this](std::string line) {
        ENG_LOGW(kTag, "%s", line.c_str());
        _tableProblems.push_back(std::move(line));
    };
    std::string text;
    if (!Files::readFileAt(path, text)) {
        problem("could not read the size table " + path);
        return;
    }
    std::map<std::string, Size> sizes;
    std::string badNames;
    if (!parsePictureSizeTable(text, sizes, &badNames)) {
        problem("size table " + path + " is not a JSON object of \"name\": [width, height]; fix the file");
        return;
    }
    for (const auto& [name, size] : sizes) {
        // emplace leaves an existing entry alone. If one file says 100 x 50 and a later one 120 x
        // 50, the picture stays 100 x 50 and the clash is reported; a repeated equal size passes
        // silently.
        auto [at, added] = _table.emplace(name, TableEntry{size, path});
        if (!added && !(at->second.size == size)) {
            char both[96];
            std::snprintf(both, sizeof both, "%g x %g, not %g x %g", double(at->second.size.width),
                          double(at->second.size.height), double(size.width), double(size.height));
            problem("picture \"" + name + "\" has two sizes: " + both + " (" + at->second.file + ", then " +
                    path + "); it keeps the first, give it one size");
        }
    }
    if (!badNames.empty())
        problem("size table " + path + ": entries " + badNames +
                " skipped; each needs [width, height] with numbers >= 0");
}

// The full name is tried before the bare file name, so an entry "btn.png" also serves "ui/btn.png"
// unless that has its own. The result points into _table: use it only while holding the mutex.
const PictureCache::TableEntry* PictureCache::tableEntry(const std::string& name) const {
    auto it = _table.find(name);
    if (it == _table.end()) it = _table.find(baseName(name));
    return it == _table.end() ? nullptr : &it->second;
}

bool PictureCache::inSizeTable(const std::string& name) {
    Lock lock(_mutex);
    if (!_tableLoaded) loadSizeTable();
    return tableEntry(name) != nullptr;
}

std::string PictureCache::sizeFileOf(const std::string& name) {
    Lock lock(_mutex);
    if (!_tableLoaded) loadSizeTable();
    const TableEntry* t = tableEntry(name);
    return t ? t->file : std::string();
}

std::vector<std::string> PictureCache::sizeTableProblems() {
    Lock lock(_mutex);
    if (!_tableLoaded) loadSizeTable();
    return _tableProblems;
}

// Works out the size once per name and remembers it until reset. An unreadable file falls through
// to the size table just as a missing one does.
Size PictureCache::sizeOf(const std::string& name) {
    if (name.empty()) return Size::ZERO;
    Lock lock(_mutex);
    Entry& e = _entries[name];
    if (e.sizeKnown) return e.size;
    e.sizeKnown = true;
    const std::string path = Files::get().fullPathFor(name);
    std::string why;
    if (!path.empty()) {
        uint32_t w = 0, h = 0;
        if (readPngHeaderSize(path, w, h, why)) {
            e.size = Size(float(w), float(h));
            return e.size;
        }
        // The logged flag is shared with decodeUnlocked and the default-size warning below, so a
        // picture is complained about once.
        if (!e.logged)
            ENG_LOGW(kTag, "picture %s is unreadable (%s); using a placeholder", path.c_str(), why.c_str());
        e.logged = true;
        // Other states are left alone, because a queued or running decode will set its own
        // outcome.
        if (e.state == PixelState::Unknown)
            e.state = PixelState::Failed;  // its pixels would not decode either
    }
    if (!_tableLoaded) loadSizeTable();
    if (const TableEntry* t = tableEntry(name)) {
        e.size = t->size;
        return e.size;
    }
    e.size = Size(kDefaultSide, kDefaultSide);
    if (!e.logged) {
        e.logged = true;
        ENG_LOGW(kTag,
                 "picture \"%s\" is neither in the asset folders nor in a size file (%s/*.json, %s); using "
                 "%g x %g (add it to its screen's size file)",
                 name.c_str(), kSizeFolder, kSizeTableName, double(kDefaultSide), double(kDefaultSide));
    }
    return e.size;
}

void PictureCache::prefetch(const std::string& name) {
    if (name.empty()) return;
    Lock lock(_mutex);
    Entry& e = _entries[name];
    // Anything but Unknown is already under way or settled. A picture dropped for the budget is
    // Unknown again and can be prefetched anew.
    if (e.state != PixelState::Unknown) return;
    const std::string path = Files::get().fullPathFor(name);
    if (path.empty()) {
        // Failed lasts until reset, so a file that appears later is not noticed before then.
        e.state = PixelState::Failed;  // no such file: the placeholder, without decoding
        return;
    }
    e.state = PixelState::Queued;
    _queue.push_back({name, path});
    startWorkersLocked();
    // Unlocking first lets the woken worker take the mutex at once.
    lock.unlock();
    _workReady.notify_one();
}

void PictureCache::prefetch(const std::vector<std::string>& names) {
    for (const std::string& name : names) prefetch(name);
}

// Runs under the mutex. The threads start with the first queued job and stay until the cache is
// destroyed.
void PictureCache::startWorkersLocked() {
    if (!_workers.empty()) return;
    // Decoding is memory bound: a few threads beside the game's own, leaving the drawing threads room.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // One core gives 1 thread, six give 3, sixteen give 4. hardware_concurrency may report 0,
    // hence the floor of 1 above.
    const unsigned count = std::clamp(cores / 2, 1u, 4u);
    for (unsigned i = 0; i < count; ++i) _workers.emplace_back([this] { workerLoop(); });
}

void PictureCache::workerLoop() {
    Lock lock(_mutex);
    for (;;) {
        _workReady.wait(lock, [this] { return _stopping || !_queue.empty(); });
        if (_stopping) return;
        // The job is taken off the queue before decodeUnlocked releases the mutex, as other
        // threads may change the queue meanwhile.
        const Job job = std::move(_queue.front());
        _queue.pop_front();
        decodeUnlocked(lock, job.name, job.path, true);
    }
}

void PictureCache::waitForPrefetches() {
    Lock lock(_mutex);
    // An empty queue is not enough, since a job leaves it before its decode ends. _running also
    // counts decodes made by sharedPixelsOf on other threads, so those are waited for too.
    _decoded.wait(lock, [this] { return _queue.empty() && _running == 0; });
}

// Enters and returns with the lock held but gives it up while decoding, so entry references a
// caller took earlier must not be used afterwards.
void PictureCache::decodeUnlocked(Lock& lock, const std::string& name, const std::string& path, bool ahead) {
    // Marked before unlocking, so that others asking for this picture wait instead of decoding it
    // a second time.
    _entries[name].state = PixelState::Decoding;
    const uint64_t generation = _generation;
    ++_running;
    lock.unlock();
    auto img = std::make_shared<Image>();
    std::string why;
    const bool ok = decodePngFile(path, *img, &why);
    lock.lock();
    --_running;
    // At exit (the cache is being destroyed) the result is dropped without a word.
    if (generation == _generation && !_stopping) {
        Entry& e = _entries[name];
        if (ok) {
            e.state = PixelState::Ready;
            e.pixels = std::move(img);
            e.lastUse = ++_tick;
            _resident += bytesOf(*e.pixels);
            ++(ahead ? _stats.decodedAhead : _stats.decodedOnDemand);
            keepWithinBudgetLocked(name);
        } else {
            e.state = PixelState::Failed;
            if (!e.logged) {
                e.logged = true;
                ENG_LOGW(kTag, "picture %s is unreadable (%s); using a placeholder", path.c_str(),
                         why.c_str());
            }
        }
    }
    // Sent after failures and dropped results too, since waiters need to look again in each case.
    _decoded.notify_all();
}

// Frees the least recently used idle pictures until the rest fit: with a budget of 100 bytes and
// three idle ones of 40, the oldest goes and 80 remain. If the others are all in use, _resident
// stays above the budget.
void PictureCache::keepWithinBudgetLocked(const std::string& justAdded) {
    if (_resident <= _budget) return;
    // Candidates: decoded pictures nothing else holds (a frame being drawn holds the ones it draws).
    std::vector<std::pair<uint64_t, Entry*>> idle;
    for (auto& [name, e] : _entries)
        if (e.state == PixelState::Ready && name != justAdded && e.pixels.use_count() == 1)
            idle.emplace_back(e.lastUse, &e);
    std::sort(idle.begin(), idle.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [use, e] : idle) {
        if (_resident <= _budget) break;
        _resident -= bytesOf(*e->pixels);
        e->pixels.reset();
        e->state = PixelState::Unknown;  // decoded again when it is wanted again
        ++_stats.dropped;
    }
}

// Repeats until the picture is Ready or Failed, so the caller may block for a whole decode. Null
// means there are no pixels to draw.
std::shared_ptr<const Image> PictureCache::sharedPixelsOf(const std::string& name) {
    if (name.empty()) return nullptr;
    Lock lock(_mutex);
    for (;;) {
        // Looked up afresh on each pass, because waiting and decoding release the mutex and reset
        // may have emptied the map.
        Entry& e = _entries[name];
        switch (e.state) {
            case PixelState::Ready:
                e.lastUse = ++_tick;
                return e.pixels;
            case PixelState::Failed:
                return nullptr;
            case PixelState::Decoding:
                ++_stats.waitedForWorker;
                _decoded.wait(lock, [this, &name] {
                    const auto it = _entries.find(name);
                    return it == _entries.end() || it->second.state != PixelState::Decoding;
                });
                continue;
            case PixelState::Queued: {
                // Still waiting for a worker: decoding it here is quicker than waiting.
                std::string path;
                // The job has to leave the queue, or a worker would decode the same picture again.
                for (auto it = _queue.begin(); it != _queue.end(); ++it)
                    if (it->name == name) {
                        path = it->path;
                        _queue.erase(it);
                        break;
                    }
                decodeUnlocked(lock, name, path, false);
                continue;
            }
            case PixelState::Unknown: {
                const std::string path = Files::get().fullPathFor(name);
                if (path.empty()) {
                    e.state = PixelState::Failed;
                    return nullptr;
                }
                decodeUnlocked(lock, name, path, false);
                continue;
            }
        }
    }
}

// The pointer does not keep the pixels alive: it is good only until the cache drops the picture.
// Code that holds on to pixels needs sharedPixelsOf.
const Image* PictureCache::pixelsOf(const std::string& name) {
    return sharedPixelsOf(name).get();
}

void PictureCache::setBudgetBytes(size_t bytes) {
    Lock lock(_mutex);
    _budget = bytes;
    keepWithinBudgetLocked("");
}

size_t PictureCache::budgetBytes() const {
    Lock lock(_mutex);
    return _budget;
}

size_t PictureCache::residentBytes() const {
    Lock lock(_mutex);
    return _resident;
}

PictureCache::Stats PictureCache::stats() const {
    Lock lock(_mutex);
    return _stats;
}

}  // namespace eng
