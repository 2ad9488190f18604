// The application object: its name, and a dialog application's run.
#include <gtest/gtest.h>

#include "framework/afxwin.h"

namespace
{

class CProbeApp : public CWinApp
{
public:
    CString m_strSeenName;
    bool m_bOleSeen = false;
    int m_nInitCalls = 0;
    BOOL InitInstance() override
    {
        ++m_nInitCalls;
        m_strSeenName = m_strAppName;
        m_bOleSeen = AfxOleInit() && m_bOleInitialized;
        return FALSE;  // a dialog application: its dialog has run here
    }
};

TEST(App, IsNamedAfterItsProgramFileAndUndoesOleWhenInitInstanceEnds)
{
    CProbeApp app;
    EXPECT_EQ(app.Run(::GetModuleHandleA(nullptr)), 0);
    EXPECT_EQ(app.m_nInitCalls, 1);
    EXPECT_STREQ(app.m_strSeenName, "framework_tests");
    EXPECT_TRUE(app.m_bOleSeen);
    EXPECT_FALSE(app.m_bOleInitialized);
}

}  // namespace
