// The application object: its name, and a dialog application's run.
#include <gtest/gtest.h>

#include "framework/afxwin.h"

namespace {

class CProbeApp : public CWinApp
{
public:
    CString m_strSeenName;
    int m_nInitCalls = 0;
    BOOL InitInstance() override
    {
        ++m_nInitCalls;
        m_strSeenName = AfxGetAppName();
        return FALSE;  // a dialog application: no message loop of its own
    }
};

TEST(App, IsNamedAfterItsProgramFileAndEndsWhenInitInstanceSaysFalse)
{
    CProbeApp app;
    EXPECT_EQ(AfxGetApp(), &app);
    EXPECT_EQ(app.Run(::GetModuleHandleA(nullptr)), 0);
    EXPECT_EQ(app.m_nInitCalls, 1);
    EXPECT_STREQ(app.m_strSeenName, "framework_tests");
}

TEST(App, OleInitialisesOnce)
{
    CProbeApp app;
    EXPECT_TRUE(AfxOleInit());
    EXPECT_TRUE(app.m_bOleInitialized);
    EXPECT_EQ(app.ExitInstance(), 0);
    EXPECT_FALSE(app.m_bOleInitialized);
}

}  // namespace
