#include "karovex_run.h"

#include <algorithm>

#include "core/texts.h"
#include "res/resource.h"

const CardProps kCardA = {{"Name", "李明轩"},
                          {"Sex", "男"},
                          {"Nation", "汉"},
                          {"BirthDay", "19880615"},
                          {"Address", "北京市朝阳区建国路88号院3号楼1单元502号"},
                          {"IdNum", "110105198806150315"},
                          {"Issuer", "北京市公安局朝阳分局"},
                          {"UseLifeStart", "20160302"},
                          {"UseLifeEnd", "20360302"}};

// What its holder labels show, in the order of kHolderLabelIds.
const std::vector<std::string> kCardALabels = {"李明轩",
                                               "男",
                                               "汉",
                                               "1988",
                                               "6",
                                               "15",
                                               "北京市朝阳区建国路88号院3号楼1单元502号",
                                               "110105198806150315",
                                               "北京市公安局朝阳分局",
                                               "2016.03.02-2036.03.02"};

const int kHolderLabelIds[10] = {IDC_NAME,      IDC_SEX,     IDC_NATION,    IDC_BIRTH_YEAR, IDC_BIRTH_MONTH,
                                 IDC_BIRTH_DAY, IDC_ADDRESS, IDC_ID_NUMBER, IDC_ISSUER,     IDC_VALIDITY};

std::string AnsiToUtf8(const std::string& text)
{
    const int nWide = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(nWide, L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), nWide);
    const int nUtf8 = WideCharToMultiByte(CP_UTF8, 0, wide.data(), nWide, nullptr, 0, nullptr, nullptr);
    std::string utf8(nUtf8, '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), nWide, utf8.data(), nUtf8, nullptr, nullptr);
    return utf8;
}

// Every value quoted, so that padding survives; a doubled quote is one.
CScenario& CScenario::Card(const std::string& id, const CardProps& props)
{
    Line("card " + id);
    for (const auto& [key, value] : props)
    {
        if (!value)
        {
            Line(key + " = (null)");
            continue;
        }
        std::string quoted = "\"";
        for (const char ch : AnsiToUtf8(*value))
            quoted += ch == '"' ? std::string("\"\"") : std::string(1, ch);
        Line(key + " = " + quoted + "\"");
    }
    return *this;
}

CallLog ParseCallLog(const std::string& text)
{
    CallLog log;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    {
        sim::LogLine line;
        if (sim::ParseLogLine(std::string_view(text).substr(start, end - start), line))
            log.push_back(line);
    }
    return log;
}

std::vector<std::string> CallNames(const CallLog& log)
{
    std::vector<std::string> names;
    for (const auto& line : log)
        if (line.call != "!" && !line.enter)
            names.push_back(line.call);
    return names;
}

size_t CountCalls(const CallLog& log, const std::string& call)
{
    size_t n = 0;
    for (const auto& line : log)
        n += line.call == call && !line.enter;
    return n;
}

CallLog CallsTo(const CallLog& log, const std::string& call)
{
    CallLog lines;
    for (const auto& line : log)
        if (line.call == call && !line.enter)
            lines.push_back(line);
    return lines;
}

void KarovexRun::SetUp()
{
    std::string missing;
    ASSERT_TRUE(e2e::CopyProgramInto(m_folder, &missing)) << "missing " << missing;
}

void KarovexRun::UseSettings(const std::string& lines)
{
    const std::string dir = m_folder.File("settings");
    CreateDirectoryA(dir.c_str(), nullptr);
    ASSERT_TRUE(e2e::WriteTextFile(dir + "\\settings.ini", lines));
    m_env.push_back({"KX_SETTINGS_DIR", dir});
}

namespace
{
void TapKey(WORD vk)
{
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_KEYBOARD;
    in[0].ki.wVk = in[1].ki.wVk = vk;
    in[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, in, sizeof(INPUT));
}
}  // namespace

HWND KarovexRun::OpenSettings()
{
    using namespace uidrv;
    if (!PressKeys(m_hwndMain, {VK_SHIFT, VK_F10}))
        return nullptr;
    if (!WaitForWindow(
            m_process.Pid(), [](HWND h) { return HasClass(h, "#32768") && IsWindowVisible(h); }, kWaitMs))
        return nullptr;
    TapKey(VK_DOWN);
    TapKey(VK_RETURN);
    return FindWindowByTitle(m_process.Pid(), kTxtSetTitle, kWaitMs);
}

bool KarovexRun::MoveProgramTo(const std::string& name)
{
    const std::string dir = m_folder.File(name);
    if (!CreateDirectoryA(dir.c_str(), nullptr))
        return false;
    m_strAppDir = dir + "\\";
    for (const char* file : {"Karovex.exe", "VXReadcarder.dll"})
        if (!CopyFileA(m_folder.File(file).c_str(), (m_strAppDir + file).c_str(), FALSE))
            return false;
    return true;
}

bool KarovexRun::Launch(const CScenario& scenario)
{
    const std::string scenarioFile = m_folder.File("scenario.txt");
    if (!e2e::WriteTextFile(scenarioFile, scenario.Text()))
    {
        ADD_FAILURE() << "cannot write " << scenarioFile;
        return false;
    }
    uidrv::LaunchSpec spec;
    spec.exe = m_strAppDir + "Karovex.exe";
    spec.workDir = m_folder.Path();
    spec.env = {{"VXSIM_SCENARIO", scenarioFile}, {"VXSIM_LOG", m_folder.File("calls.log")}};
    spec.env.insert(spec.env.end(), m_env.begin(), m_env.end());
    if (m_process.Launch(spec))
        return true;
    ADD_FAILURE() << "cannot start " << spec.exe << ": error " << GetLastError();
    return false;
}

bool KarovexRun::Start(const CScenario& scenario)
{
    if (!Launch(scenario))
        return false;
    m_hwndMain = uidrv::FindMainWindow(m_process.Pid(), kStartMs);
    return m_hwndMain != nullptr;
}

std::string KarovexRun::Label(int id) const
{
    return uidrv::ControlText(m_hwndMain, id).value_or("<no answer>");
}

bool KarovexRun::WaitLabel(int id, const std::string& text) const
{
    return uidrv::WaitUntil([&] { return Label(id) == text; }, kWaitMs);
}

bool KarovexRun::SetLabel(int id, const std::string& text) const
{
    DWORD_PTR result = 0;
    return SendMessageTimeoutA(Item(id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_NORMAL,
                               uidrv::kMessageTimeoutMs, &result) != 0;
}

std::vector<std::string> KarovexRun::HolderLabels() const
{
    std::vector<std::string> texts;
    for (const int id : kHolderLabelIds)
        texts.push_back(Label(id));
    return texts;
}

std::vector<std::string> KarovexRun::LabelTexts() const
{
    std::vector<std::string> texts;
    for (const auto& control : uidrv::ListControls(m_hwndMain))
        texts.push_back(control.text);
    return texts;
}

DWORD KarovexRun::WaitExitStatus() const
{
    DWORD dwStatus = kNoExitCode;
    m_process.WaitExit(kWaitMs, &dwStatus);
    return dwStatus;
}

CallLog KarovexRun::Log() const
{
    return ParseCallLog(e2e::ReadTextFile(m_folder.File("calls.log")));
}

bool KarovexRun::WaitCalls(const std::string& call, size_t atLeast) const
{
    return uidrv::WaitUntil([&] { return Calls(call) >= atLeast; }, kWaitMs);
}

bool KarovexRun::WaitEntered(const std::string& call, size_t atLeast) const
{
    return uidrv::WaitUntil(
        [&] {
            const CallLog log = Log();
            return static_cast<size_t>(std::count_if(log.begin(), log.end(), [&](const sim::LogLine& line) {
                       return line.enter && line.call == call;
                   })) >= atLeast;
        },
        kWaitMs);
}
