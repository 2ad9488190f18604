// What the benchmarks print: median and 95th percentile of a series of
// times, and one summary line per figure against its baseline, which
// scripts/bench.sh gathers into its table.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

struct Figures
{
    double median, p95;
};

inline Figures Summarise(std::vector<double> values)
{
    if (values.empty())
        return {0, 0};
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return {n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2, values[std::min(n - 1, n * 95 / 100)]};
}

// "= what | median | p95 | baseline | median | p95 | ratio median | ratio p95 | unit";
// a ratio over a baseline of zero is "-".
inline void PrintSummary(const char* what, const Figures& figures, const char* baseline, const Figures& base,
                         const char* unit)
{
    char ratios[2][32] = {"-", "-"};
    if (base.median > 0)
        snprintf(ratios[0], sizeof ratios[0], "%.2f", figures.median / base.median);
    if (base.p95 > 0)
        snprintf(ratios[1], sizeof ratios[1], "%.2f", figures.p95 / base.p95);
    printf("= %s | %.3f | %.3f | %s | %.3f | %.3f | %s | %s | %s\n", what, figures.median, figures.p95, baseline,
           base.median, base.p95, ratios[0], ratios[1], unit);
}

class CTimer
{
public:
    CTimer()
    {
        QueryPerformanceFrequency(&m_freq);
        QueryPerformanceCounter(&m_start);
    }
    double Ms() const
    {
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
        return 1000.0 * (now.QuadPart - m_start.QuadPart) / m_freq.QuadPart;
    }

private:
    LARGE_INTEGER m_freq, m_start;
};
