// Exit status of Karovex.exe. A start-up that fails never reports success
// to whatever started the program.
#pragma once

enum KxExitCode
{
    KX_EXIT_OK = 0,             // confirmed exit, or the dialog closed
    KX_EXIT_NO_READER_LIB = 2,  // VXReadcarder.dll or one of its calls missing
    KX_EXIT_READER_INIT = 3,    // VXRC_Init answered 0
    KX_EXIT_NO_WORKER = 4,      // the polling thread could not be started
    KX_EXIT_OLE = 5,            // OLE could not be initialised
};
