// The application: sets up the framework and runs the main window.
#pragma once

#include "app/SingleInstance.h"
#include "framework/afxwin.h"

class CKarovexApp : public CWinApp
{
public:
    CKarovexApp();
    BOOL InitInstance() override;

private:
    CSingleInstance m_instance;  // this session's Karovex, until the process ends
};

extern CKarovexApp theApp;
