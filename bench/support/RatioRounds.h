#pragma once
// The figures of a benchmark set against its baselines from the same run: the
// sides take turns, round after round, so that all see the same machine. Each
// round's ratio is the product's rate over the baseline's (1 would be the
// baseline's speed; a baseline that does less can only be faster), and the
// rounds' lowest, median and highest ratio are printed beside the totals,
// with the processor time each side spent on one unit and the machine's load.
//
// The link benchmarks have two baselines: the plain blocking client
// (RawTcpLink, no hand-over at all) and the floor (FloorLink, the two
// hand-overs of a window's structure and nothing else). They print the
// product over the plain client, the floor over the plain client and the
// product over the floor, and the processor time a unit took on each of the
// three sides.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <utility>
#include <vector>

namespace korveld::bench {

// Processor time (user and system) the whole process has spent so far, in
// seconds: the product's side counts its link thread and the rest as well.
inline double ProcessCpuSeconds()
{
    rusage u{};
    if (::getrusage(RUSAGE_SELF, &u) != 0)
        return 0;
    const auto s = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return s(u.ru_utime) + s(u.ru_stime);
}

// The processor time of a stretch of the run: Start() before it, Seconds() after.
class CpuClock {
public:
    void Start() { start_ = ProcessCpuSeconds(); }
    [[nodiscard]] double Seconds() const { return ProcessCpuSeconds() - start_; }

private:
    double start_ = 0;
};

class RatioRounds {
public:
    // One round: `units` done by the product in `seconds`, `baseUnits` by the
    // baseline in `baseSeconds`; the processor seconds of each, when measured.
    void Add(double units, double seconds, double baseUnits, double baseSeconds, double cpu = -1,
             double baseCpu = -1)
    {
        units_ += units;
        seconds_ += seconds;
        baseUnits_ += baseUnits;
        baseSeconds_ += baseSeconds;
        if (cpu >= 0 && baseCpu >= 0) {
            cpu_ += cpu;
            baseCpu_ += baseCpu;
            cpuUnits_ += units;
            cpuBaseUnits_ += baseUnits;
        }
        if (seconds > 0 && baseSeconds > 0 && baseUnits > 0)
            ratios_.push_back((units / seconds) / (baseUnits / baseSeconds));
    }
    [[nodiscard]] std::size_t Rounds() const { return ratios_.size(); }
    // The rounds' median ratio (0 before the first round).
    [[nodiscard]] double MedianRatio() const
    {
        std::vector<double> r = ratios_;
        std::sort(r.begin(), r.end());
        return r.empty() ? 0 : r[r.size() / 2];
    }

    // <prefix><unit>_per_s and <prefix>base_<unit>_per_s, the ratio of the
    // totals, <prefix>ratio_min, _median and _max, <prefix>rounds, the
    // processor microseconds a unit took on each side (<prefix>cpu_us_per_<unit>,
    // <prefix>base_cpu_us_per_<unit>) and their ratio (<prefix>cpu_x_base),
    // and the machine's load.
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
        if (cpuUnits_ > 0 && cpuBaseUnits_ > 0) {
            const double ours = 1e6 * cpu_ / cpuUnits_;
            const double base = 1e6 * baseCpu_ / cpuBaseUnits_;
            state.counters[prefix + "cpu_us_per_" + unit] = ours;
            state.counters[prefix + "base_cpu_us_per_" + unit] = base;
            state.counters[prefix + "cpu_x_base"] = base > 0 ? ours / base : 0;
        }
        double load[1] = {0};
        state.counters["load_avg"] = ::getloadavg(load, 1) == 1 ? load[0] : -1;
    }

private:
    double units_ = 0, seconds_ = 0, baseUnits_ = 0, baseSeconds_ = 0;
    double cpu_ = 0, baseCpu_ = 0, cpuUnits_ = 0, cpuBaseUnits_ = 0;
    std::vector<double> ratios_;
};

// One side's turn of a round: `units` done in `seconds`, with `cpu` processor
// seconds (negative when not measured).
struct Turn {
    double units = 0;
    double seconds = 0;
    double cpu = -1;
};

// The product, the floor and the plain client, each round.
class FloorRounds {
public:
    void Add(const Turn& product, const Turn& floor, const Turn& plain)
    {
        productPlain_.Add(product.units, product.seconds, plain.units, plain.seconds, product.cpu, plain.cpu);
        floorPlain_.Add(floor.units, floor.seconds, plain.units, plain.seconds, floor.cpu, plain.cpu);
        productFloor_.Add(product.units, product.seconds, floor.units, floor.seconds, product.cpu, floor.cpu);
        const auto perUnit = [](const Turn& t) { return t.cpu >= 0 && t.units > 0 ? 1e6 * t.cpu / t.units : -1; };
        for (auto [list, t] : {std::pair{&productCpu_, &product}, std::pair{&floorCpu_, &floor},
                               std::pair{&plainCpu_, &plain}})
            if (const double c = perUnit(*t); c >= 0)
                list->push_back(c);
    }
    [[nodiscard]] std::size_t Rounds() const { return productPlain_.Rounds(); }

    // As RatioRounds::Report for each pair: the product over the plain
    // client unprefixed (ratio*, <unit>_per_s, base_<unit>_per_s,
    // cpu_us_per_<unit>, base_cpu_us_per_<unit>, cpu_x_base), the floor over
    // the plain client (floor_ratio*, floor_<unit>_per_s,
    // floor_cpu_us_per_<unit>, floor_cpu_x_base) and the product over the
    // floor (vs_floor_ratio*, cpu_x_floor: the figures the product answers
    // for); then each side's processor microseconds a unit, the rounds'
    // lowest, median and highest (cpu_us_min, floor_cpu_us_median,
    // base_cpu_us_max, ...).
    //
    // The product does all the floor does and more, and the floor all the
    // plain client does and more: a median ratio above 1 of either pair says
    // the slower side paid for what was not its own (work another turn left
    // queued, a spell of load on its turn alone). That run is reported as a
    // fault (SkipWithError, naming the pair), its figures not printed.
    void Report(benchmark::State& state, const std::string& unit, const std::string& prefix = "") const
    {
        for (const auto& [pair, name] : {std::pair{&productFloor_, "the product over the floor"},
                                         std::pair{&floorPlain_, "the floor over the plain client"}})
            if (pair->MedianRatio() > 1) {
                if (!state.error_occurred())
                    state.SkipWithError((prefix + unit + ": the median ratio of " + name + " is " +
                                         std::to_string(pair->MedianRatio()) + ", above 1: a fault of the run")
                                            .c_str());
                return;
            }
        productPlain_.Report(state, unit, prefix);
        floorPlain_.Report(state, unit, prefix + "floor_");
        productFloor_.Report(state, unit, prefix + "vs_floor_");
        // What the pair reports repeat of each other.
        const std::string f = prefix + "floor_", v = prefix + "vs_floor_";
        for (const std::string& name :
             {f + "base_" + unit + "_per_s", f + "rounds", f + "base_cpu_us_per_" + unit, v + unit + "_per_s",
              v + "base_" + unit + "_per_s", v + "rounds", v + "cpu_us_per_" + unit, v + "base_cpu_us_per_" + unit})
            state.counters.erase(name);
        if (auto it = state.counters.find(v + "cpu_x_base"); it != state.counters.end()) {
            state.counters[prefix + "cpu_x_floor"] = it->second;
            state.counters.erase(v + "cpu_x_base");
        }
        const auto spread = [&](const std::vector<double>& values, const std::string& name) {
            std::vector<double> s = values;
            std::sort(s.begin(), s.end());
            state.counters[prefix + name + "_min"] = s.empty() ? 0 : s.front();
            state.counters[prefix + name + "_median"] = s.empty() ? 0 : s[s.size() / 2];
            state.counters[prefix + name + "_max"] = s.empty() ? 0 : s.back();
        };
        spread(productCpu_, "cpu_us");
        spread(floorCpu_, "floor_cpu_us");
        spread(plainCpu_, "base_cpu_us");
    }

private:
    RatioRounds productPlain_, floorPlain_, productFloor_;
    std::vector<double> productCpu_, floorCpu_, plainCpu_;
};

} // namespace korveld::bench
