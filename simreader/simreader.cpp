/*
 * Answers the card library's calls from a scripted scenario. Init loads the script and rewinds it;
 * ReadCard takes the next step, waits out its delay and, on a card, lets TakeCard place the photo
 * and publish the values. GetPropValue and SaveIDCard then serve the card read last. m_lock guards
 * this shared state and is released for the slow parts, the poll delay and the drawing of the
 * record.
 */
#include "simreader.h"

#include "VXReadcarder.h"

#include <vector>

#include "cardrecord.h"
#include "jpegfile.h"
#include "photofile.h"
#include "record.h"
#include "winfs.h"
#include "winlog.h"
#include "wintext.h"

// Holds the lock for a scope. An SRW lock is not recursive, so LoadScenario, OpenLog and TakeCard
// do not take it themselves: their callers already hold it.
class CSimReader::CLock
{
public:
    explicit CLock(SRWLOCK& lock) : m_lock(lock) { AcquireSRWLockExclusive(&m_lock); }
    ~CLock() { ReleaseSRWLockExclusive(&m_lock); }
    CLock(const CLock&) = delete;
    CLock& operator=(const CLock&) = delete;

private:
    SRWLOCK& m_lock;
};

CSimReader& CSimReader::Instance()
{
    static CSimReader reader;
    return reader;
}

// VXSIM_SCENARIO, else VXReadcarder.scenario beside the DLL, else the demo.
bool CSimReader::LoadScenario(std::wstring& error)
{
    const std::wstring dllDir = ModuleDir(m_hModule);
    std::wstring path = EnvironmentValue(L"VXSIM_SCENARIO");
    if (path.empty() && IsFile(dllDir + L"\\VXReadcarder.scenario"))
        path = dllDir + L"\\VXReadcarder.scenario";
    std::vector<uint8_t> bytes;
    // With no path, the bytes stay empty and parse as the demo. A path that was named but cannot
    // be read is an error; it does not fall back to the demo.
    if (!path.empty() && !ReadWholeFile(path, bytes))
    {
        error = L"cannot read scenario " + path;
        return false;
    }
    const sim::ScenarioResult parsed = sim::ParseScenario(std::string(bytes.begin(), bytes.end()));
    if (!parsed.ok)
    {
        error = L"scenario " + path + L": " + sim::Utf8ToWide(parsed.Message());
        return false;
    }
    m_scenario = parsed.scenario;
    m_strScenarioDir = path.empty() ? dllDir : DirOf(path);
    for (const sim::Card& card : m_scenario.cards)
    {
        const std::wstring file = ResolvePath(m_strScenarioDir, sim::ToWide(card.photo.file));
        if (card.photo.kind == sim::Photo::kFile && !IsFile(file))
        {
            error = L"scenario " + path + L": card " + sim::Utf8ToWide(card.id) + L": no photo file " + file;
            return false;
        }
    }
    return true;
}

// VXSIM_LOG wins over the scenario's `log` line.
void CSimReader::OpenLog()
{
    std::wstring path = EnvironmentValue(L"VXSIM_LOG");
    if (path.empty() && m_scenario.log)
        path = ResolvePath(m_strScenarioDir, sim::ToWide(*m_scenario.log));
    CCallLog::Instance().Open(path);
}

int CSimReader::Init()
{
    CLock lock(m_lock);
    std::wstring error;
    // Cleared before loading, so a failed Init leaves the reader not ready and without a card,
    // even after an earlier success.
    m_bReady = false;
    m_bHasCard = false;
    m_nNextStep = 0;
    if (!LoadScenario(error))
    {
        // No UI from here: the error goes to the log, or to one beside the DLL.
        std::wstring log = EnvironmentValue(L"VXSIM_LOG");
        if (log.empty())
            log = ModuleDir(m_hModule) + L"\\VXReadcarder.log";
        CCallLog::Instance().Open(log);
        CCallLog::Instance().Note(error);
        return 0;
    }
    OpenLog();
    m_bReady = m_scenario.init != 0;
    return m_scenario.init;
}

int CSimReader::ReadCard()
{
    int code = 0, delay = 0;
    sim::Card card;  // a copy: a VXRC_Init during the delay may replace the scenario
    {
        CLock lock(m_lock);
        if (!m_bReady)
            return VXRC_NO_READER;
        const sim::PollStep& step = sim::NextStep(m_scenario, m_nNextStep);
        code = step.code;
        // A step's 0 means no wait and overrides the scenario. With a scenario delay of 200, a
        // step of -1 waits 200 ms and a step of 50 waits 50 ms.
        delay = step.delayMs >= 0 ? step.delayMs : m_scenario.delayMs;
        if (code == VXRC_CARD_READ)
            card = m_scenario.cards[step.card];
    }
    if (delay > 0)
        Sleep(DWORD(delay));  // a slow reader, without blocking a save
    CLock lock(m_lock);
    // Checked again because Unit or a failed Init may have run during the sleep. The step stays
    // consumed either way.
    if (!m_bReady)
        return VXRC_NO_READER;
    if (code == VXRC_CARD_READ)
        TakeCard(card);
    return code;
}

// The photo is in place before the program hears of the card.
void CSimReader::TakeCard(const sim::Card& card)
{
    std::wstring error;
    // A photo that cannot be placed is only noted in the log; the card still counts as read.
    if (!PlacePhoto(card, m_strScenarioDir, m_photo, error))
        CCallLog::Instance().Note(error);
    m_card = card;
    m_bHasCard = true;
    // The set keeps its elements at their addresses when it grows, and inserting a known value
    // returns the existing one, so pointers given out for earlier cards stay good.
    for (int i = 0; i < sim::kPropCount; ++i)
        m_values[i] = card.props[i] ? &*m_pool.insert(sim::ToWide(*card.props[i])).first : nullptr;
}

const wchar_t* CSimReader::GetPropValue(const wchar_t* key)
{
    CLock lock(m_lock);
    if (!key || !m_bHasCard)
        return nullptr;
    const int index = sim::PropIndex(sim::FromWide(key));
    if (index == sim::kPropCount || !m_values[index])
        return nullptr;
    return m_values[index]->c_str();
}

int CSimReader::SaveIDCard(const wchar_t* path)
{
    sim::Card card;
    sim::Image photo;
    {
        CLock lock(m_lock);
        // The scripted answer comes before the card and path checks, so it is given even when no
        // card was read.
        if (m_scenario.save != 1 || !m_scenario.saveWrites)
            return m_scenario.save;
        if (!m_bHasCard)
            return 0;
        card = m_card;
        photo = m_photo;
    }
    // Drawn outside the lock: the worker's polls go on meanwhile.
    if (!path || !*path)
        return 0;
    const std::wstring target = path, dir = DirOf(target);
    if (!dir.empty() && !IsDirectory(dir))
        return 0;  // the folder is never created
    std::vector<uint32_t> pixels;
    if (!DrawCardRecord(card, photo, pixels))
        return 0;
    if (!SaveJpeg(pixels.data(), sim::kPageW, sim::kPageH, sim::kPageW * 4, target) || !IsFile(target))
    {
        DeleteFileW(target.c_str());
        return 0;
    }
    return 1;
}

int CSimReader::Unit()
{
    CLock lock(m_lock);
    // Only polling stops: ReadCard answers VXRC_NO_READER until the next Init, while the last card
    // can still be queried and saved.
    m_bReady = false;
    return 1;
}
