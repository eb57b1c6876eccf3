#pragma once
// The figures of a benchmark set against its baseline from the same run: the
// two take turns, round after round, so that both see the same machine. Each
// round's ratio is the product's rate over the baseline's (1 would be the
// baseline's speed; a baseline that does less can only be faster), and the
// rounds' lowest, median and highest ratio are printed beside the totals,
// with the machine's load.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace korveld::bench {

class RatioRounds {
public:
    // One round: `units` done by the product in `seconds`, `baseUnits` by the
    // baseline in `baseSeconds`.
    void Add(double units, double seconds, double baseUnits, double baseSeconds)
    {
        units_ += units;
        seconds_ += seconds;
        baseUnits_ += baseUnits;
        baseSeconds_ += baseSeconds;
        if (seconds > 0 && baseSeconds > 0 && baseUnits > 0)
            ratios_.push_back((units / seconds) / (baseUnits / baseSeconds));
    }
    [[nodiscard]] std::size_t Rounds() const { return ratios_.size(); }

    // <prefix><unit>_per_s and <prefix>base_<unit>_per_s, the ratio of the
    // totals, <prefix>ratio_min, _median and _max, <prefix>rounds, and the
    // machine's load.
    void Report(benchmark::State& state, const std::string& unit, const std::string& prefix = "") const
    {
        state.counters[prefix + unit + "_per_s"] = seconds_ > 0 ? units_ / seconds_ : 0;
        state.counters[prefix + "base_" + unit + "_per_s"] = baseSeconds_ > 0 ? baseUnits_ / baseSeconds_ : 0;
        state.counters[prefix + "ratio"] = seconds_ > 0 && baseSeconds_ > 0 && baseUnits_ > 0
                                               ? (units_ / seconds_) / (baseUnits_ / baseSeconds_)
                                               : 0;
        std::vector<double> r = ratios_;
        std::sort(r.begin(), r.end());
        state.counters[prefix + "ratio_min"] = r.empty() ? 0 : r.front();
        state.counters[prefix + "ratio_median"] = r.empty() ? 0 : r[r.size() / 2];
        state.counters[prefix + "ratio_max"] = r.empty() ? 0 : r.back();
        state.counters[prefix + "rounds"] = static_cast<double>(r.size());
        double load[1] = {0};
        state.counters["load_avg"] = ::getloadavg(load, 1) == 1 ? load[0] : -1;
    }

private:
    double units_ = 0, seconds_ = 0, baseUnits_ = 0, baseSeconds_ = 0;
    std::vector<double> ratios_;
};

} // namespace korveld::bench
