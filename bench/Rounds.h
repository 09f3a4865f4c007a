#pragma once

// The figures of a benchmark's paired rounds: one sample per round.
#include <algorithm>
#include <vector>

struct Rounds {
    std::vector<double> samples;

    void add(double sample) { samples.push_back(sample); }
    double min() const { return *std::min_element(samples.begin(), samples.end()); }
    double median() const
    {
        std::vector<double> sorted = samples;
        std::sort(sorted.begin(), sorted.end());
        const size_t n = sorted.size();
        return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    }
};
