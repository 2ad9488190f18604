// The program over a long run: changing cards with their photos, stretches
// without a card, a reader that goes away, reads that fail, saves and prints
// between them, and the window repainted a few times a second throughout.
// Its GDI and USER objects, kernel handles, threads, the framework's live
// GDI owners and its working set must stay flat.
//
// The test command runs a short form (kDefaultPolls polls). scripts/soak.sh
// runs the long one (KX_SOAK_POLLS=10000) and keeps its printed figures.
// Both shorten the program's pause between polls through its test switch
// (KX_TEST_POLL_PAUSE_MS, core/poll_pause.h): the leaks looked for grow per
// poll, read, save, print or paint, not per second.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "karovex_run.h"
#include "print_verb.h"
#include "proc_counts.h"
#include "res/resource.h"

using namespace uidrv;

namespace
{

// 180 polls at 50 ms take about 20 s under Wine: three warm-up cycles of
// the scenario, then six measured ones.
constexpr long kDefaultPolls = 180;
constexpr long kDefaultPauseMs = 50;
constexpr long kCyclePolls = 30;   // of kScenarioPolls
constexpr long kSaveEvery = 10;    // polls
constexpr long kPrintEvery = 30;   // polls; each print starts a process
constexpr DWORD kRedrawMs = 200;   // the window is repainted 5 times a second
constexpr DWORD kStallMs = 30000;  // no poll for this long: the program hangs

// Working set: growth allowed after the warm-up. Page-sized steps of heap
// and caches give a short run a few hundred KiB either way, whence the
// floor; over a long run the bound is per 1000 polls, well under one held
// photo per read (a 102 x 126 ARGB image is 50 KiB, and 1000 polls read
// 200 cards) and one leaked label text per poll (32 bytes and the heap's
// overhead: 64 KiB).
constexpr long long kWsFloorBytes = 2 * 1024 * 1024;
constexpr long long kWsPer1000PollsBytes = 64 * 1024;

// One cycle of 30 polls: six reads (one card without a photo), empty
// stretches, a reader that goes away, both failures, and a 0.
const char kScenarioPolls[] = "-2*3 1:demo1 -2*3 1:demo2 -3 -2*2 1:bare -4 -2 -1*3 -2*2 1:demo4 1:demo5 -2*3 -1 "
                              "1:demo6 -2*2 0 loop";

long EnvLong(const char* name, long fallback)
{
    const char* value = std::getenv(name);
    return value && *value ? std::strtol(value, nullptr, 10) : fallback;
}

// The call log read as it grows, counted line by line.
class CLogTail
{
public:
    explicit CLogTail(std::string strPath) : m_strPath(std::move(strPath)) {}

    void Update()
    {
        const HANDLE hFile = CreateFileA(m_strPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (hFile == INVALID_HANDLE_VALUE)
            return;
        LARGE_INTEGER at{};
        at.QuadPart = m_nRead;
        SetFilePointerEx(hFile, at, nullptr, FILE_BEGIN);
        char buffer[1 << 16];
        DWORD cb = 0;
        while (ReadFile(hFile, buffer, sizeof buffer, &cb, nullptr) && cb > 0)
        {
            m_nRead += cb;
            m_strPartial.append(buffer, cb);
        }
        CloseHandle(hFile);
        size_t start = 0;
        for (size_t end; (end = m_strPartial.find('\n', start)) != std::string::npos; start = end + 1)
            Count(std::string_view(m_strPartial).substr(start, end - start));
        m_strPartial.erase(0, start);
    }

    long m_nPolls = 0;
    long m_nReads = 0;
    long m_nSaved = 0;
    long m_nNotes = 0;
    long m_nOverlaps = 0;  // calls entered while another was in progress
    long m_nMisfiled = 0;  // saves not named after the card the library held

private:
    void Count(std::string_view text)
    {
        sim::LogLine line;
        if (!sim::ParseLogLine(text, line))
            return;
        if (line.call == "!")
        {
            ++m_nNotes;
            return;
        }
        if (line.enter)
        {
            m_nOverlaps += m_nInCall > 0;
            ++m_nInCall;
            return;
        }
        m_nInCall = std::max(0L, m_nInCall - 1);  // a leave without its enter: the log began mid-call
        if (line.call == "VXRC_ReadCard")
        {
            ++m_nPolls;
            m_nReads += line.result == "1";
            if (line.result == "1")
                m_strHeld.clear();  // known once its number is fetched
        }
        else if (line.call == "VXRC_GetPropValue" && line.arg == "IdNum")
        {
            m_strHeld = line.resultQuoted ? line.result : "";
        }
        else if (line.call == "VXRC_SaveIDCard")
        {
            m_nSaved += line.result == "1";
            const std::string name = "\\CardBmp\\" + m_strHeld + ".jpg";
            const std::string path = line.arg.value_or("");
            m_nMisfiled += m_strHeld.empty() || path.size() < name.size() ||
                           path.compare(path.size() - name.size(), name.size(), name) != 0;
        }
    }

    long m_nInCall = 0;
    std::string m_strHeld;  // the number of the card the library holds, as it gave it
    std::string m_strPath;
    long long m_nRead = 0;
    std::string m_strPartial;
};

struct Sample
{
    long polls = 0;
    e2e::ProcessCounts counts;
};

// The figures compared: name, and how to read it from the counts.
struct Figure
{
    const char* name;
    long long (*get)(const e2e::ProcessCounts&);
};

const Figure kCountFigures[] = {
    {"gdi", [](const e2e::ProcessCounts& c) -> long long { return c.gdiObjects; }},
    {"user", [](const e2e::ProcessCounts& c) -> long long { return c.userObjects; }},
    {"handles", [](const e2e::ProcessCounts& c) -> long long { return c.handles; }},
    {"threads", [](const e2e::ProcessCounts& c) -> long long { return c.threads; }},
    {"liveGdi", [](const e2e::ProcessCounts& c) -> long long { return c.liveGdi; }},
    {"liveDC", [](const e2e::ProcessCounts& c) -> long long { return c.liveDCs; }},
};

void PrintSample(const char* label, const Sample& s)
{
    const e2e::ProcessCounts& c = s.counts;
    std::printf("soak %-8s %6ld polls  gdi %4ld  user %4ld  handles %5ld  threads %3ld  liveGdi %3ld  liveDC %2ld  "
                "ws %7llu KiB  private %7llu KiB  paints %6ld\n",
                label, s.polls, c.gdiObjects, c.userObjects, c.handles, c.threads, c.liveGdi, c.liveDCs,
                c.workingSet / 1024, c.privateBytes / 1024, c.paints);
    std::fflush(stdout);
}

class SoakRun : public KarovexRun
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(KarovexRun::SetUp());
        ASSERT_TRUE(MakeRecordFolder());
        ASSERT_TRUE(m_verb.Register("\"" + e2e::ModuleDir() + "\\kxprintrec.exe\" \"" + m_strPrinted + "\" \"%1\""));
        m_env.push_back(m_probe.Environment());
        m_env.push_back({"KX_TEST_POLL_PAUSE_MS", std::to_string(m_nPauseMs)});
    }

    // The counts as they settle: the least of a few readings, so that what
    // the worker holds for a moment (a file being written, a photo being
    // drawn) is left out and what stays is not.
    bool Settled(Sample& sample)
    {
        e2e::ProcessCounts least;
        for (int i = 0; i < 5; ++i, Sleep(20))
        {
            e2e::ProcessCounts c;
            if (!m_probe.Take(m_hwndMain, c, kWaitMs))
                return false;
            if (i == 0)
            {
                least = c;
                continue;
            }
            least.gdiObjects = std::min(least.gdiObjects, c.gdiObjects);
            least.userObjects = std::min(least.userObjects, c.userObjects);
            least.handles = std::min(least.handles, c.handles);
            least.threads = std::min(least.threads, c.threads);
            least.liveGdi = std::min(least.liveGdi, c.liveGdi);
            least.liveDCs = std::min(least.liveDCs, c.liveDCs);
            least.workingSet = std::min(least.workingSet, c.workingSet);
            least.privateBytes = std::min(least.privateBytes, c.privateBytes);
            least.paints = c.paints;
        }
        m_tail.Update();
        sample = {m_tail.m_nPolls, least};
        return true;
    }

    long Printed() const
    {
        const std::string text = e2e::ReadTextFile(m_strPrinted);
        return static_cast<long>(std::count(text.begin(), text.end(), '\n'));
    }

    const long m_nPolls = std::max(EnvLong("KX_SOAK_POLLS", kDefaultPolls), 3 * kCyclePolls);
    const long m_nPauseMs = EnvLong("KX_TEST_POLL_PAUSE_MS", kDefaultPauseMs);
    const long m_nWarmUp = std::max(3 * kCyclePolls, m_nPolls / 10);
    const long m_nEvery = std::max(kCyclePolls, m_nPolls / 10);  // polls between the samples printed
    const std::string m_strPrinted = m_folder.File("printed.txt");
    CPrintVerb m_verb;
    e2e::CCountsProbe m_probe;
    CLogTail m_tail{m_folder.File("calls.log")};
};

TEST_F(SoakRun, ResourcesStayFlatOverManyPolls)
{
    ASSERT_TRUE(Start(CScenario().Card("bare", kCardA).Photo("none").Poll(kScenarioPolls)));
    ASSERT_TRUE(m_probe.Attach(m_hwndMain, kWaitMs));
    std::printf("soak: %ld polls, pause %ld ms, warm-up %ld polls\n", m_nPolls, m_nPauseMs, m_nWarmUp);

    std::vector<Sample> samples;
    Sample sample;
    ASSERT_TRUE(Settled(sample));
    PrintSample("start", sample);
    long nextSave = kSaveEvery / 2, nextPrint = kPrintEvery / 2, nextSample = m_nWarmUp, redraws = 0, saves = 0;
    long lastPolls = -1;
    ULONGLONG lastProgress = GetTickCount64();
    const ULONGLONG started = lastProgress;
    while (m_tail.m_nPolls < m_nPolls)
    {
        Sleep(kRedrawMs);
        RedrawWindow(m_hwndMain, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        ++redraws;
        m_tail.Update();
        const long polls = m_tail.m_nPolls;
        if (polls != lastPolls)
            lastPolls = polls, lastProgress = GetTickCount64();
        ASSERT_LT(GetTickCount64() - lastProgress, kStallMs) << "no poll since poll " << polls;
        if (polls >= nextSave)
        {
            ASSERT_TRUE(Click(IDC_BTN_SAVE));
            ++saves;
            nextSave += kSaveEvery;
        }
        if (polls >= nextPrint)
        {
            ASSERT_TRUE(Click(IDC_BTN_PRINT));
            nextPrint += kPrintEvery;
        }
        if (polls >= nextSample)
        {
            ASSERT_TRUE(Settled(sample)) << "the program stopped answering at poll " << polls;
            PrintSample(samples.empty() ? "warm-up" : "", sample);
            samples.push_back(sample);
            nextSample += m_nEvery;
        }
    }
    Sample end;
    ASSERT_TRUE(Settled(end));
    PrintSample("end", end);
    ASSERT_FALSE(samples.empty());
    const Sample& warm = samples.front();
    const double seconds = (GetTickCount64() - started) / 1000.0;
    const double thousands = (end.polls - warm.polls) / 1000.0;
    std::printf("soak: %ld polls in %.0f s: %ld reads, %ld saves, %ld prints, %ld repaints asked, %ld painted\n",
                end.polls, seconds, m_tail.m_nReads, m_tail.m_nSaved, Printed(), redraws, end.counts.paints);
    std::printf("soak: growth after the warm-up, per 1000 polls:");
    for (const Figure& f : kCountFigures)
        std::printf(" %s %+.2f", f.name, (f.get(end.counts) - f.get(warm.counts)) / thousands);
    std::printf(" ws %+.1f KiB private %+.1f KiB\n",
                (static_cast<double>(end.counts.workingSet) - warm.counts.workingSet) / 1024 / thousands,
                (static_cast<double>(end.counts.privateBytes) - warm.counts.privateBytes) / 1024 / thousands);
    std::fflush(stdout);

    // The run did what it is for.
    EXPECT_EQ(m_tail.m_nNotes, 0) << "the simulated reader noted a fault";
    EXPECT_EQ(m_tail.m_nOverlaps, 0) << "library calls overlapped";
    EXPECT_EQ(m_tail.m_nMisfiled, 0) << "saves filed under another number than the held card's";
    EXPECT_GE(m_tail.m_nReads, m_nPolls / 6);
    EXPECT_GE(m_tail.m_nSaved, saves - 1);  // the last one may still be on its way
    EXPECT_GE(Printed(), 1);
    EXPECT_GE(end.counts.paints - warm.counts.paints, (redraws * (end.polls - warm.polls) / end.polls) / 2);

    // Flat: the settled counts after the warm-up are not exceeded at the end.
    for (const Figure& f : kCountFigures)
        EXPECT_LE(f.get(end.counts), f.get(warm.counts)) << f.name << " grew";
    const long long wsGrowth = static_cast<long long>(end.counts.workingSet) - warm.counts.workingSet;
    EXPECT_LE(wsGrowth, std::max<long long>(kWsFloorBytes, thousands * kWsPer1000PollsBytes))
        << "working set grew by " << wsGrowth / 1024 << " KiB over " << end.polls - warm.polls << " polls";
    const long long privGrowth = static_cast<long long>(end.counts.privateBytes) - warm.counts.privateBytes;
    EXPECT_LE(privGrowth, std::max<long long>(kWsFloorBytes, thousands * kWsPer1000PollsBytes))
        << "private bytes grew by " << privGrowth / 1024 << " KiB";
}

}  // namespace
