#pragma once
// Picture sizes and pixels by file name. A picture's size comes from the PNG in an asset folder, else from
// the size files of the placeholder pack, else a default size (one log line per unknown name), so every
// sprite has a box whether or not the art is on the machine.
//
// Size files: every "sizes/*.json" of every asset folder (one file per screen family, "sizes/shell.json",
// "sizes/navigation.json", ...) and a "picture_sizes.json" at an asset folder's root, all read together at
// the first lookup: asset folders in search order, in each the root file first, then the sizes/ files in
// name order. A picture that two files give different sizes keeps the first and is reported (one log line,
// and sizeTableProblems()).
//
// Pixels are decoded ahead of their first draw: every node that is given a picture calls prefetch(), which
// hands the decoding to the cache's worker threads, so a scene's pictures are decoded while the scene is
// built (and a loading screen can start the next scenes' pictures long before). A picture asked for that
// nothing decoded ahead is decoded at once on the asking thread. The decoded pixels of every scene share one
// cache of bounded size; pictures that are not being drawn go, least recently used first, when it is full.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/base/geometry.h"

namespace eng {

// Decoded pixels: RGBA8, not premultiplied, row 0 at the top, width * height * 4 bytes.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

// The most pixels a picture may have (the game's largest picture is a 1024 x 768 background): a damaged or
// hostile header claiming more is refused before anything is allocated. Each side is at most kMaxPictureSide.
constexpr uint64_t kMaxPicturePixels = uint64_t(4096) * 4096;
constexpr uint32_t kMaxPictureSide = 16384;

// Decodes a PNG file (or PNG bytes in memory) into RGBA8; false with the reason in *error (when given) for a
// missing, malformed or oversized picture.
bool decodePngFile(const std::string& path, Image& out, std::string* error = nullptr);
bool decodePngBytes(const void* data, size_t size, Image& out, std::string* error = nullptr);

// Reads the text of one size file: a JSON object of "name": [width, height] (numbers >= 0). False when the
// text is not a JSON object; entries of another shape are skipped and named in *badNames ("\"a\", \"b\"").
bool parsePictureSizeTable(const std::string& text, std::map<std::string, Size>& out,
                           std::string* badNames = nullptr);

// The process-wide store of picture sizes and decoded pixels. Safe to call from any thread.
class PictureCache {
  public:
    // The size given to a picture that is neither an asset file nor in the size table (design units).
    static constexpr float kDefaultSide = 100.0f;
    // The size file at an asset folder's root, and the folder of the per-family size files.
    static constexpr const char* kSizeTableName = "picture_sizes.json";
    static constexpr const char* kSizeFolder = "sizes";
    // Decoded pixels kept at most unless setBudgetBytes() says otherwise (bytes): several scenes of art.
    static constexpr size_t kDefaultBudgetBytes = size_t(256) << 20;

    // The process-wide cache.
    static PictureCache& get();
    ~PictureCache();
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    // The picture's size in design units (1 pixel = 1 unit): PNG header, else size table, else the default.
    // "" is Size::ZERO without a log line.
    Size sizeOf(const std::string& name);
    // Starts decoding pictures on the worker threads so that their first draw finds them ready. Does nothing
    // for a picture that is decoded or being decoded, that no asset folder holds, or that is unreadable.
    void prefetch(const std::string& name);
    void prefetch(const std::vector<std::string>& names);
    // Waits until no decoding started by prefetch() is waiting or running (tests, benchmarks).
    void waitForPrefetches();

    // The picture's pixels; nullptr when the file is absent or malformed (one log line for a malformed
    // file). Decoded here when nothing decoded them ahead; waits for a worker that is decoding them.
    std::shared_ptr<const Image> sharedPixelsOf(const std::string& name);
    // The same as a plain pointer, valid until the cache drops the picture (the next picture decoded while
    // the cache is full) or reset(): for a look at once; keep sharedPixelsOf() for anything longer.
    const Image* pixelsOf(const std::string& name);
    // Whether the size files hold the name (tests and tools).
    bool inSizeTable(const std::string& name);
    // The size file that gave the name its size (its full path), "" when none did.
    std::string sizeFileOf(const std::string& name);
    // What was wrong with the size files, one line each: an unreadable or malformed file, bad entries, a
    // picture given two different sizes. Empty when all is well.
    std::vector<std::string> sizeTableProblems();

    // The most decoded bytes kept. A new picture past it drops pictures nothing is drawing, least recently
    // used first; a picture that is still being drawn stays until it is let go.
    void setBudgetBytes(size_t bytes);
    size_t budgetBytes() const;
    // Decoded bytes the cache holds now.
    size_t residentBytes() const;

    // How pictures were decoded since start or reset() (tests and benchmarks).
    struct Stats {
        uint64_t decodedAhead = 0;     // by the workers, before anything asked for the pixels
        uint64_t decodedOnDemand = 0;  // on the asking thread, when the pixels were first asked for
        uint64_t waitedForWorker = 0;  // the pixels were asked for while a worker was still decoding them
        uint64_t dropped = 0;          // decoded pictures let go to stay within the budget
    };
    Stats stats() const;

    // Forgets every picture and reads the size files again on next use (tests, new asset folders). Decoding
    // in progress finishes on its own and is thrown away.
    void reset();

  private:
    PictureCache() = default;
    enum class PixelState { Unknown, Queued, Decoding, Ready, Failed };
    struct Entry {
        bool sizeKnown = false;
        Size size;
        PixelState state = PixelState::Unknown;
        std::shared_ptr<const Image> pixels;
        uint64_t lastUse = 0;
        bool logged = false;  // one log line per name, whatever goes wrong
    };
    struct Job {
        std::string name;
        std::string path;
    };
    using Lock = std::unique_lock<std::mutex>;

    struct TableEntry {
        Size size;
        std::string file;
    };
    void loadSizeTable();
    void loadSizeFile(const std::string& path);
    const TableEntry* tableEntry(const std::string& name) const;
    void startWorkersLocked();
    void workerLoop();
    // Decodes with the lock released; stores the result unless reset() ran meanwhile.
    void decodeUnlocked(Lock& lock, const std::string& name, const std::string& path, bool ahead);
    void keepWithinBudgetLocked(const std::string& justAdded);

    mutable std::mutex _mutex;
    std::condition_variable _workReady;  // a job was queued, or the workers must stop
    std::condition_variable _decoded;    // a decode ended
    std::unordered_map<std::string, Entry> _entries;
    std::unordered_map<std::string, TableEntry> _table;
    std::vector<std::string> _tableProblems;
    bool _tableLoaded = false;
    std::deque<Job> _queue;
    std::vector<std::thread> _workers;
    int _running = 0;          // decodes in progress, workers and asking threads alike
    uint64_t _generation = 0;  // counts reset(); a decode started before one is thrown away
    uint64_t _tick = 0;        // use clock for "least recently used"
    size_t _budget = kDefaultBudgetBytes;
    size_t _resident = 0;
    bool _stopping = false;
    Stats _stats;
};

}  // namespace eng
