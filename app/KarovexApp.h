// The application: sets up the framework and runs the main window.
#pragma once

#include "framework/afxwin.h"

class CKarovexApp : public CWinApp
{
public:
    CKarovexApp();
    BOOL InitInstance() override;
};

extern CKarovexApp theApp;
