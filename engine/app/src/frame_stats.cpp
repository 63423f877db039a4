/*
 * Reduces the collected frame times to a mean, a 99th percentile and a maximum, each 0 when there
 * are no samples, and formats them as one line in microseconds.
 */
#include "engine/app/frame_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace eng {

double FrameStats::mean() const {
    if (_samples.empty()) return 0.0;
    double sum = 0.0;
    for (double s : _samples) sum += s;
    return sum / double(_samples.size());
}

double FrameStats::p99() const {
    if (_samples.empty()) return 0.0;
    // Sorts a copy, so the samples stay in the order they were recorded.
    std::vector<double> sorted = _samples;
    std::sort(sorted.begin(), sorted.end());
    // Nearest rank: the smallest sample with at least 99 % of the samples at or below it.
    const size_t rank = static_cast<size_t>(std::ceil(0.99 * double(sorted.size())));
    // Ranks count from 1: 150 samples give ceil(148.5) = 149, thus index 148.
    return sorted[std::max<size_t>(rank, 1) - 1];
}

double FrameStats::max() const {
    return _samples.empty() ? 0.0 : *std::max_element(_samples.begin(), _samples.end());
}

std::string FrameStats::summary() const {
    char buf[160];
    std::snprintf(buf, sizeof buf, "frames %zu, mean %.1f us, p99 %.1f us, max %.1f us", count(), mean(),
                  p99(), max());
    return buf;
}

}  // namespace eng
