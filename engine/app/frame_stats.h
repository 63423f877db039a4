#pragma once
// Frame-time statistics for the runner's --stats: how long each frame's work took, in microseconds.
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

class FrameStats {
  public:
    // Records one frame's work (microseconds).
    void add(double microseconds) { _samples.push_back(microseconds); }
    size_t count() const { return _samples.size(); }
    // Mean, 99th percentile (nearest rank) and maximum in microseconds; 0 without samples.
    double mean() const;
    double p99() const;
    double max() const;
    // "frames 600, mean 41.2 us, p99 80.0 us, max 95.3 us"
    std::string summary() const;

  private:
    std::vector<double> _samples;
};

}  // namespace eng
