// Loading the reader library. Once loaded, the program calls it through the
// functions declared in VXReadcarder.h, which forward to the library.
#pragma once

// Loads VXReadcarder.dll from the program directory (a full path, so that no
// other folder's copy can be picked up) and resolves its five calls. False
// when the library or any of the calls is missing.
bool LoadReaderLibrary(const char* szAppDir);
