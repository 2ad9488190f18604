// kxdrive: drives Karovex.exe (or any dialog program of ours) from the
// command line. Shared between the option parser and the commands.
#pragma once

#include "uidriver.h"

#include <string>
#include <vector>

struct KxDriveOptions
{
    std::string command;
    std::vector<std::string> args;  // operands after the command
    uidrv::LaunchSpec launch;       // launch.exe empty: attach to a running program
    int seconds = 5;
    std::string out = "kxdrive.png";
    bool screen = false;  // screenshot of the screen, not the window
    bool mouse = false;   // real pointer input instead of posted messages
    DWORD timeoutMs = 20000;
    std::string title;  // rows: the window's title (default: the main window)
};

// Each returns the process exit status of kxdrive: 0 done, 1 failed.
int RunDemo(const KxDriveOptions& opt);
int RunControls(const KxDriveOptions& opt);
int RunText(const KxDriveOptions& opt);
int RunClick(const KxDriveOptions& opt);
int RunKey(const KxDriveOptions& opt);
int RunShot(const KxDriveOptions& opt);
int RunRows(const KxDriveOptions& opt);
