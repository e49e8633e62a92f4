// The Windows headers as the back end includes them: the ANSI functions, no
// min/max macros, and the API of Windows 10 declared (newer functions are
// still looked up at run time before they are used, so that the program
// runs on older versions too).
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
