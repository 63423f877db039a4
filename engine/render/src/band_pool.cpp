/*
 * Shares the bands of one picture between the calling thread and worker threads that live as long
 * as the process-wide pool. run() publishes a job and raises the generation number; the woken
 * workers and the caller then take band numbers from one atomic counter until it passes the end.
 * run() returns once no band is pending and no worker holds the job, because the job lives on its
 * stack.
 */
#include "engine/render/src/band_pool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/render/software_canvas.h"

namespace eng {
namespace {
constexpr unsigned kMaxThreads = 8;

class BandPool {
  public:
    BandPool() {
        // hardware_concurrency() may return 0 when the count is unknown; that is taken as one
        // core, so no worker starts and the caller draws everything. With 4 cores, 3 workers start
        // and the limit becomes 4.
        const unsigned hw = std::max(1u, std::thread::hardware_concurrency());
        const unsigned workers = std::min(hw, kMaxThreads) - 1;
        for (unsigned i = 0; i < workers; ++i) _threads.emplace_back([this, i] { workerLoop(int(i)); });
        _limit = int(workers) + 1;
    }
    ~BandPool() {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            // Set under the lock so that a worker about to sleep cannot miss it, which would leave
            // join() waiting forever.
            _quit = true;
        }
        _wake.notify_all();
        for (std::thread& t : _threads) t.join();
    }
    int threads() const { return _limit.load(); }
    void setLimit(int threads) { _limit = std::clamp(threads, 1, int(_threads.size()) + 1); }

    void run(int bands, const std::function<void(int)>& work) {
        if (bands <= 0) return;
        const int helpers = _limit.load() - 1;
        if (bands == 1 || helpers <= 0) {
            for (int b = 0; b < bands; ++b) work(b);
            return;
        }
        // Held until the picture is done, so work must not call run() again with several bands.
        std::lock_guard<std::mutex> one(_runMutex);  // one picture at a time
        Job job(work, bands, helpers);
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
        Job(const std::function<void(int)>& w, int b, int h) : work(w), bands(b), helpers(h), pending(b) {}
        bool finished() const { return pending == 0 && active == 0; }
        const std::function<void(int)>& work;
        const int bands;
        const int helpers;  // workers 0 .. helpers - 1 take part
        std::atomic<int> next{0};
        int pending;     // bands not yet drawn (under _mutex)
        int active = 0;  // workers inside drain (under _mutex)
    };

    // Takes bands until none are left.
    void drain(Job& job) {
        for (;;) {
            // Two threads sharing 3 bands take 0, 1 and 2 between them; the numbers 3 and 4 then
            // end their loops.
            const int b = job.next.fetch_add(1);
            if (b >= job.bands) return;
            job.work(b);
            std::lock_guard<std::mutex> lock(_mutex);
            if (--job.pending == 0 && job.active == 0) _done.notify_all();
        }
    }
    void workerLoop(int index) {
        uint64_t seen = 0;
        for (;;) {
            Job* job = nullptr;
            {
                std::unique_lock<std::mutex> lock(_mutex);
                _wake.wait(lock, [&] { return _quit || _generation != seen; });
                if (_quit) return;
                // Marked as seen even when this worker sits the job out, so it sleeps until the
                // next picture.
                seen = _generation;
                job = _job;
                if (!job || index >= job->helpers) continue;
                // Counted under the same lock that read _job, so run() cannot return and destroy
                // the job while this worker uses it.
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
    std::atomic<int> _limit{1};  // threads drawing one picture, the caller included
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

void setDrawingThreads(int threads) {
    pool().setLimit(threads);
}

int drawingThreads() {
    return pool().threads();
}

}  // namespace eng
