// The hotkey and the automatic save as the operator meets them: Karovex
// with settings of the test's own, and another program's window (the
// test's) holding the keyboard focus.
#pragma once

#include "karovex_run.h"

#include <functional>

#include "records/handover_row.h"

#include <string>
#include <vector>

// A window of another program at the desk: two edit fields, the first with
// the focus, Tab moving between them as in any form. Unicode throughout, so
// what arrives is exactly what was typed. Lives on the test's thread, which
// pumps its messages while it waits.
class CDeskForm
{
public:
    CDeskForm();
    ~CDeskForm();
    CDeskForm(const CDeskForm&) = delete;
    CDeskForm& operator=(const CDeskForm&) = delete;

    HWND Window() const { return m_hwnd; }
    // In front, the first field focused and both emptied.
    bool Focus();
    std::wstring Field(int nIndex) const;
    // Pumps messages until done() holds or dwMs have passed.
    bool PumpUntil(const std::function<bool()>& done, DWORD dwMs);
    void Pump(DWORD dwMs)
    {
        PumpUntil([] { return false; }, dwMs);
    }

private:
    HWND m_hwnd = nullptr;
    HWND m_hwndFields[2] = {};
};

class TypingRun : public KarovexRun
{
protected:
    // The hotkey as the operator presses it, from the test's thread: Ctrl
    // and Alt held, the key pressed, all released.
    void PressHotkey(WORD vk = 'I');
    // Ctrl, Alt and the key held down, or let go, by another program
    // (kxkeys.exe) while the form takes its messages; true once sent.
    bool HoldHotkey(bool bDown, WORD vk = 'I');
    // The hand-over log's rows for the keyboard, read from the index.
    std::vector<KxHandoverRow> KeyboardRows() const;

    CDeskForm m_form;
};
