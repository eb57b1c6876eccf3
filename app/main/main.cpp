// The korveld program.

#include "app/main/ProgramMain.h"

int main(int argc, char** argv) { return korveld::app::RunProgram(argc, argv); }

#if defined(__SANITIZE_ADDRESS__)
// A sanitized build run on a desktop: the font configuration and the session
// bus keep blocks of their own to the end of the process, which the leak
// check would otherwise report as the program's and end it with code 1.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\nleak:libdbus-1\n"; }
// The leak check's scan of dynamic TLS can read a stale record once a library
// with TLS of its own has come and gone (the print support), and crash the
// program at its end: that TLS holds no block of ours, so it is not scanned.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
#endif
