#include "engine/render/src/band_pool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace eng {
namespace {
constexpr unsigned kMaxThreads = 8;

class BandPool {
  public:
    BandPool() {
        const unsigned hw = std::max(1u, std::thread::hardware_concurrency());
        const unsigned workers = std::min(hw, kMaxThreads) - 1;
        for (unsigned i = 0; i < workers; ++i) _threads.emplace_back([this] { workerLoop(); });
    }
    ~BandPool() {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _quit = true;
        }
        _wake.notify_all();
        for (std::thread& t : _threads) t.join();
    }
    int threads() const { return int(_threads.size()) + 1; }

    void run(int bands, const std::function<void(int)>& work) {
        if (bands <= 0) return;
        if (bands == 1 || _threads.empty()) {
            for (int b = 0; b < bands; ++b) work(b);
            return;
        }
        std::lock_guard<std::mutex> one(_runMutex);  // one picture at a time
        Job job(work, bands);
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _job = &job;
            ++_generation;
        }
        _wake.notify_all();
        drain(job);
        std::unique_lock<std::mutex> lock(_mutex);
        _done.wait(lock, [&] { return job.finished(); });
        _job = nullptr;  // workers that wake late find nothing to do
    }

  private:
    // One picture's bands; lives on the stack of run() until every band is drawn and no worker holds it.
    struct Job {
        Job(const std::function<void(int)>& w, int b) : work(w), bands(b), pending(b) {}
        bool finished() const { return pending == 0 && active == 0; }
        const std::function<void(int)>& work;
        const int bands;
        std::atomic<int> next{0};
        int pending;     // bands not yet drawn (under _mutex)
        int active = 0;  // workers inside drain (under _mutex)
    };

    // Takes bands until none are left.
    void drain(Job& job) {
        for (;;) {
            const int b = job.next.fetch_add(1);
            if (b >= job.bands) return;
            job.work(b);
            std::lock_guard<std::mutex> lock(_mutex);
            if (--job.pending == 0 && job.active == 0) _done.notify_all();
        }
    }
    void workerLoop() {
        uint64_t seen = 0;
        for (;;) {
            Job* job = nullptr;
            {
                std::unique_lock<std::mutex> lock(_mutex);
                _wake.wait(lock, [&] { return _quit || _generation != seen; });
                if (_quit) return;
                seen = _generation;
                job = _job;
                if (!job) continue;
                ++job->active;
            }
            drain(*job);
            std::lock_guard<std::mutex> lock(_mutex);
            if (--job->active == 0 && job->finished()) _done.notify_all();
        }
    }

    std::vector<std::thread> _threads;
    std::mutex _runMutex;
    std::mutex _mutex;
    std::condition_variable _wake, _done;
    Job* _job = nullptr;
    uint64_t _generation = 0;
    bool _quit = false;
};

BandPool& pool() {
    static BandPool p;
    return p;
}
}  // namespace

int bandThreads() {
    return pool().threads();
}

void runBands(int bands, const std::function<void(int)>& work) {
    pool().run(bands, work);
}

}  // namespace eng
