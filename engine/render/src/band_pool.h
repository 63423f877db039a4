#pragma once
// Private to the renderer: a few worker threads that draw horizontal bands of one picture at the same time.
// Each band is drawn by one thread in command order, so the result is the same byte for byte whatever the
// number of threads.
#include <functional>

namespace eng {

// Threads that draw one picture: the workers taking part plus the calling thread (at least 1).
int bandThreads();
// Calls work(band) for every band in [0, bands) and returns when all are done. The calling thread helps.
void runBands(int bands, const std::function<void(int)>& work);

}  // namespace eng
