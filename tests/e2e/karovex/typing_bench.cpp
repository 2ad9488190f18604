// Not a test: a benchmark that scripts/bench.sh runs (it is disabled in the
// suite). From the hotkey's release to the last character in the other
// program's field, for the longest template of the short list, against the
// same keystrokes sent straight to the field by the test itself: what the
// hotkey adds (WM_HOTKEY, the wait for the keys to go up, the log's note).
#include "typing_run.h"

#include <algorithm>
#include <cstdio>

#include "res/resource.h"

namespace
{

const CardProps kCard = {{"Name", "欧阳晓雯"},
                         {"Sex", "女"},
                         {"BirthDay", "19900307"},
                         {"Address", "上海市徐汇区漕溪北路100号"},
                         {"IdNum", "11010519900307128X"}};
constexpr wchar_t kLastPart[] = L"上海市徐汇区漕溪北路100号";
constexpr int kRounds = 30;

double Ms(LARGE_INTEGER from, LARGE_INTEGER to)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return (to.QuadPart - from.QuadPart) * 1000.0 / frequency.QuadPart;
}

void SendStraight(const std::wstring& text)
{
    std::vector<INPUT> inputs;
    for (wchar_t c : text)
        for (DWORD dwUp : {0ul, static_cast<unsigned long>(KEYEVENTF_KEYUP)})
        {
            INPUT in{};
            in.type = INPUT_KEYBOARD;
            in.ki.wVk = c == L'\t' ? VK_TAB : 0;
            in.ki.wScan = c == L'\t' ? 0 : c;
            in.ki.dwFlags = (c == L'\t' ? 0 : KEYEVENTF_UNICODE) | dwUp;
            inputs.push_back(in);
        }
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

void Print(const char* pszWhat, std::vector<double> ms, std::vector<double> base)
{
    std::sort(ms.begin(), ms.end());
    std::sort(base.begin(), base.end());
    const auto at = [](const std::vector<double>& v, double q) { return v[static_cast<size_t>(q * (v.size() - 1))]; };
    std::printf("= %s | %.1f | %.1f | the same keys sent straight | %.1f | %.1f | %.2f | %.2f | ms\n", pszWhat,
                at(ms, 0.5), at(ms, 0.95), at(base, 0.5), at(base, 0.95), at(ms, 0.5) / at(base, 0.5),
                at(ms, 0.95) / at(base, 0.95));
}

}  // namespace

class TypingBench : public TypingRun
{
};

TEST_F(TypingBench, DISABLED_HotkeyToLastCharacterTyped)
{
    UseSettings(std::string("type_template=") + u8"{姓名}{Tab}{性别}{Tab}{出生日期}{Tab}{身份证号}{Tab}{住址}" +
                "\r\ncard_lifetime=3600\r\n");
    MakeRecordFolder();
    ASSERT_TRUE(Start(CScenario().Card("x", kCard).Poll("1:x -2 repeat")));
    ASSERT_TRUE(WaitLabel(IDC_ID_NUMBER, "11010519900307128X"));
    const auto typed = [&] { return m_form.Field(0).find(kLastPart) != std::wstring::npos; };
    std::vector<double> hotkey, straight;
    for (int i = 0; i < kRounds; ++i)
    {
        LARGE_INTEGER start, end;
        ASSERT_TRUE(m_form.Focus());
        QueryPerformanceCounter(&start);
        PressHotkey();
        ASSERT_TRUE(m_form.PumpUntil(typed, kWaitMs));
        QueryPerformanceCounter(&end);
        hotkey.push_back(Ms(start, end));

        ASSERT_TRUE(m_form.Focus());
        QueryPerformanceCounter(&start);
        SendStraight(L"欧阳晓雯\t女\t1990-03-07\t11010519900307128X\t上海市徐汇区漕溪北路100号");
        ASSERT_TRUE(m_form.PumpUntil(typed, kWaitMs));
        QueryPerformanceCounter(&end);
        straight.push_back(Ms(start, end));
    }
    Print("hotkey to the last of 51 characters typed", hotkey, straight);
}
