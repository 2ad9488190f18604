// kxbench_labels: how long after VXRC_ReadCard returns 1 the holder's record
// is on screen. Not a test: it prints figures and fails only when it cannot
// measure.
//
// Run it from the build folder with the display and the Wine prefix that the
// tests use, e.g.
//   source scripts/winenv.sh; winenv_start own
//   scripts/winerun <build>/testbin/kxbench_labels.exe [READS]   (default 50)
//   winenv_stop
//
// Karovex.exe runs with the simulated reader, which reads a card on every
// poll (two cards in turn) and logs each call with the system-wide
// performance counter. CLabelWatch notes with the same counter when each
// label has handled its text. For every read it gives the time from the
// logged return of VXRC_ReadCard to the first holder label (the name) and to
// the tenth (the validity period), and, from the call log alone, to the last
// property fetched (UseLifeEnd, just before the tenth label is written).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_launch.h"
#include "calllog.h"
#include "label_watch.h"
#include "res/resource.h"
#include "testfiles.h"
#include "uidriver.h"

namespace
{

// Counter values of the call log's leave lines for `call` (and `arg`, when
// given) that answered `result`, from `since` on; complete lines only.
std::vector<LONGLONG> CallTimes(const std::string& log, LONGLONG since, const std::string& call,
                                const std::string& result, const char* arg = nullptr)
{
    const std::string text = e2e::ReadTextFile(log);
    std::vector<LONGLONG> times;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    {
        sim::LogLine line;
        if (sim::ParseLogLine(std::string_view(text).substr(start, end - start), line) && line.call == call &&
            !line.enter && line.ticks >= since && (result.empty() || line.result == result) &&
            (!arg || line.arg == arg))
            times.push_back(line.ticks);
    }
    return times;
}

// First of `times` after `from` and before `to`; 0 if none.
LONGLONG FirstBetween(const std::vector<LONGLONG>& times, LONGLONG from, LONGLONG to)
{
    const auto it = std::upper_bound(times.begin(), times.end(), from);
    return it != times.end() && *it < to ? *it : 0;
}

void PrintFigures(const char* what, std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    const size_t n = ms.size();
    const double median = n % 2 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) / 2;
    printf("%-46s min %7.3f ms   median %7.3f ms   max %7.3f ms\n", what, ms.front(), median, ms.back());
}

}  // namespace

int main(int argc, char** argv)
{
    const int reads = CountArgument(argc, argv, 50);
    if (reads < 1)
    {
        fprintf(stderr, "usage: kxbench_labels [READS]\n");
        return 2;
    }

    e2e::CTempFolder folder;
    const std::string log = folder.File("calls.log");
    e2e::CLabelWatch watch;
    uidrv::CUiProcess process;
    const HWND hwndMain = watch.Ok() ? StartKarovex(folder, "poll 1:demo1 1:demo2 loop\n",
                                                    {{"VXSIM_LOG", log}, watch.Environment()}, process)
                                     : nullptr;
    if (!hwndMain || !watch.Attach(hwndMain, kBenchStartMs))
    {
        fprintf(stderr, "no main window, or its labels cannot be watched\n");
        return 1;
    }
    LARGE_INTEGER watched, freq;
    QueryPerformanceCounter(&watched);
    QueryPerformanceFrequency(&freq);

    // Reads that began before the watch are left out; one read more than
    // measured means that the last one measured has written everything.
    const DWORD timeoutMs = static_cast<DWORD>(reads + 10) * 1000;
    const auto readTimes = [&] { return CallTimes(log, watched.QuadPart, "VXRC_ReadCard", "1"); };
    if (!uidrv::WaitUntil([&] { return readTimes().size() > static_cast<size_t>(reads); }, timeoutMs, 100))
    {
        fprintf(stderr, "only %zu reads in %lu ms\n", readTimes().size(), timeoutMs);
        return 1;
    }
    process.Kill();

    const std::vector<LONGLONG> starts = readTimes();
    const std::vector<LONGLONG> fetches = CallTimes(log, watched.QuadPart, "VXRC_GetPropValue", "", "UseLifeEnd");
    std::vector<LONGLONG> names, validities;
    for (const auto& write : watch.Writes())
    {
        if (write.id == IDC_NAME)
            names.push_back(write.ticks);
        if (write.id == IDC_VALIDITY)
            validities.push_back(write.ticks);
    }
    std::vector<double> toName, toFetched, toValidity;
    const auto ms = [&](LONGLONG from, LONGLONG to) { return 1000.0 * (to - from) / freq.QuadPart; };
    for (int i = 0; i < reads; ++i)
    {
        const LONGLONG name = FirstBetween(names, starts[i], starts[i + 1]);
        const LONGLONG fetch = FirstBetween(fetches, starts[i], starts[i + 1]);
        const LONGLONG validity = FirstBetween(validities, starts[i], starts[i + 1]);
        if (!name || !fetch || !validity)
        {
            fprintf(stderr, "read %d: the name or validity label write, or the last fetch, is missing\n", i + 1);
            return 1;
        }
        toName.push_back(ms(starts[i], name));
        toFetched.push_back(ms(starts[i], fetch));
        toValidity.push_back(ms(starts[i], validity));
    }
    printf("Karovex.exe, %d reads, counter %lld Hz\n", reads, static_cast<long long>(freq.QuadPart));
    PrintFigures("VXRC_ReadCard -> 1 until label 1 (name):", toName);
    PrintFigures("VXRC_ReadCard -> 1 until UseLifeEnd fetched:", toFetched);
    PrintFigures("VXRC_ReadCard -> 1 until label 10 (validity):", toValidity);
    return 0;
}
