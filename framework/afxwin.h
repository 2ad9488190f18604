// The framework in one include.
#pragma once

#include "framework/afxapp.h"
#include "framework/afxconv.h"
#include "framework/afxctl.h"
#include "framework/afxdlg.h"
#include "framework/afxgdi.h"
#include "framework/afxthread.h"
#include "framework/afxwnd.h"
