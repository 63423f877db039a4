#pragma once
// Internal: the one tolerance of the core's time arithmetic (actions, timers, transitions).
namespace eng {

// Frame times are sums of 1/60 s in doubles; a delay, member, timer or fade whose end lies within this of
// the elapsed time has ended (seconds).
constexpr double kTimeEpsilon = 1e-9;

}  // namespace eng
