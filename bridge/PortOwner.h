// Which program listens on a loopback port, when Windows can tell.
#pragma once

#include <string>

// The program's file name ("nginx.exe"), or empty.
std::wstring PortOwnerName(int nPort);
