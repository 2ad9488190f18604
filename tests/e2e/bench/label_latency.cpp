// kxbench_labels: how long after VXRC_ReadCard returns 1 the holder's record
// is on screen, its labels written and its photo drawn, against the same
// number of plain label writes timed in the same run. Not a test: it prints
// figures and fails only when it cannot measure.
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
// label has handled its text, CProbe when the main window has handled
// the worker's request to draw the photo, its last step of a read. For every
// read it gives the time from the logged return of VXRC_ReadCard to the
// first holder label (the name), to the tenth (the validity period) and to
// the photo drawn.
//
// The baseline: right after each read, while the worker sleeps, this program
// sends the read's label texts, as many writes as the read made, to a plain
// static control of its own by SendMessage from another thread than the
// control's, as the worker writes the labels.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "bench_figures.h"
#include "bench_launch.h"
#include "calllog.h"
#include "label_watch.h"
#include "probe.h"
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

// A plain static control in a window of ours, owned by a thread of its own
// that pumps its messages, written from the calling thread.
class CPlainLabel
{
public:
    CPlainLabel() : m_thread([this] { Run(); })
    {
        uidrv::WaitUntil([this] { return m_hwndLabel != nullptr || m_bFailed; }, 10000, 5);
    }
    ~CPlainLabel()
    {
        if (m_dwThreadId)
            PostThreadMessageA(m_dwThreadId, WM_QUIT, 0, 0);
        m_thread.join();
    }
    bool Ok() const { return m_hwndLabel != nullptr; }
    double TimeWrites(const std::vector<std::string>& texts) const
    {
        const CTimer timer;
        for (const std::string& text : texts)
            SendMessageA(m_hwndLabel, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
        return timer.Ms();
    }

private:
    void Run()
    {
        HWND hwnd = CreateWindowExA(WS_EX_TOOLWINDOW, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 800, 60, nullptr,
                                    nullptr, nullptr, nullptr);
        HWND hwndLabel = hwnd ? CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_LEFT, 10, 10, 780, 40, hwnd,
                                                nullptr, nullptr, nullptr)
                              : nullptr;
        m_dwThreadId = GetCurrentThreadId();
        m_bFailed = hwndLabel == nullptr;
        m_hwndLabel = hwndLabel;
        MSG msg;
        while (hwndLabel && GetMessageA(&msg, nullptr, 0, 0) > 0)
            DispatchMessageA(&msg);
        if (hwnd)
            DestroyWindow(hwnd);
    }

    volatile HWND m_hwndLabel = nullptr;
    volatile bool m_bFailed = false;
    volatile DWORD m_dwThreadId = 0;
    std::thread m_thread;
};

// The texts of the label writes after `from` up to `to`, in order.
std::vector<std::string> TextsBetween(const std::vector<e2e::LabelWrite>& writes, LONGLONG from, LONGLONG to)
{
    std::vector<std::string> texts;
    for (const auto& write : writes)
        if (write.ticks > from && write.ticks <= to)
            texts.push_back(write.text);
    return texts;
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
    e2e::CProbe probe;
    CPlainLabel plain;
    uidrv::CUiProcess process;
    const HWND hwndMain = watch.Ok() && probe.Ok() && plain.Ok()
                              ? StartKarovex(folder, "poll 1:demo1 1:demo2 loop\n",
                                             {{"VXSIM_LOG", log}, watch.Environment(), probe.Environment()}, process)
                              : nullptr;
    if (!hwndMain || !watch.Attach(hwndMain, kBenchStartMs) || !probe.Attach(hwndMain, kBenchStartMs))
    {
        fprintf(stderr, "no main window, or its labels and photo cannot be watched\n");
        return 1;
    }
    LARGE_INTEGER watched, freq;
    QueryPerformanceCounter(&watched);
    QueryPerformanceFrequency(&freq);

    // Reads that began before the watch are left out; one read more than
    // measured means that the last one measured is complete. After each
    // photo drawn the worker pauses 500 ms: the baseline runs then, with
    // the texts the read has just written.
    const DWORD timeoutMs = static_cast<DWORD>(reads + 10) * 1000;
    const auto readTimes = [&] { return CallTimes(log, watched.QuadPart, "VXRC_ReadCard", "1"); };
    std::vector<double> plainMs;
    size_t nDrawsSeen = 0, nWritesPerRead = 0;
    const bool bDone = uidrv::WaitUntil(
        [&] {
            const std::vector<LONGLONG> draws = probe.PhotoDraws();
            if (draws.size() > nDrawsSeen && draws.size() >= 2)
            {
                const std::vector<std::string> texts =
                    TextsBetween(watch.Writes(), draws[draws.size() - 2], draws.back());
                nWritesPerRead = std::max(nWritesPerRead, texts.size());
                if (texts.size() == nWritesPerRead)
                    plainMs.push_back(plain.TimeWrites(texts));
            }
            nDrawsSeen = draws.size();
            return draws.size() > static_cast<size_t>(reads) + 1 && readTimes().size() > static_cast<size_t>(reads);
        },
        timeoutMs, 5);
    process.Kill();
    if (!bDone)
    {
        fprintf(stderr, "only %zu reads in %lu ms\n", readTimes().size(), timeoutMs);
        return 1;
    }

    const std::vector<LONGLONG> starts = readTimes();
    const std::vector<LONGLONG> draws = probe.PhotoDraws();
    std::vector<LONGLONG> names, validities;
    for (const auto& write : watch.Writes())
    {
        if (write.id == IDC_NAME)
            names.push_back(write.ticks);
        if (write.id == IDC_VALIDITY)
            validities.push_back(write.ticks);
    }
    std::vector<double> toName, toValidity, toPhoto;
    const auto ms = [&](LONGLONG from, LONGLONG to) { return 1000.0 * (to - from) / freq.QuadPart; };
    for (int i = 0; i < reads; ++i)
    {
        const LONGLONG name = FirstBetween(names, starts[i], starts[i + 1]);
        const LONGLONG validity = FirstBetween(validities, starts[i], starts[i + 1]);
        const LONGLONG photo = FirstBetween(draws, starts[i], starts[i + 1]);
        if (!name || !validity || !photo)
        {
            fprintf(stderr, "read %d: the name or validity label write, or the photo, is missing\n", i + 1);
            return 1;
        }
        toName.push_back(ms(starts[i], name));
        toValidity.push_back(ms(starts[i], validity));
        toPhoto.push_back(ms(starts[i], photo));
    }
    const Figures name = Summarise(toName), validity = Summarise(toValidity), photo = Summarise(toPhoto);
    const Figures base = Summarise(plainMs);
    printf("Karovex.exe, %d reads, %zu label writes a read, counter %lld Hz\n", reads, nWritesPerRead,
           static_cast<long long>(freq.QuadPart));
    printf("VXRC_ReadCard -> 1 until label 1 (name):       median %8.3f ms   p95 %8.3f ms\n", name.median, name.p95);
    printf("VXRC_ReadCard -> 1 until label 10 (validity):  median %8.3f ms   p95 %8.3f ms\n", validity.median,
           validity.p95);
    printf("VXRC_ReadCard -> 1 until the photo is drawn:   median %8.3f ms   p95 %8.3f ms\n", photo.median, photo.p95);
    printf("%2zu plain label writes (%3zu batches):        median %8.3f ms   p95 %8.3f ms\n", nWritesPerRead,
           plainMs.size(), base.median, base.p95);
    printf("ratio card to screen / plain writes:           median %8.2f      p95 %8.2f\n", photo.median / base.median,
           photo.p95 / base.p95);
    const std::string baseline = std::to_string(nWritesPerRead) + " plain label writes";
    PrintSummary("card to screen (labels and photo)", photo, baseline.c_str(), base, "ms");
    return 0;
}
