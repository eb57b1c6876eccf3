// The korveld program.

#include "app/main/ProgramMain.h"

int main(int argc, char** argv) { return korveld::app::RunProgram(argc, argv); }

#if defined(__SANITIZE_ADDRESS__)
// A sanitized build run on a desktop: the font configuration and the session
// bus keep blocks of their own to the end of the process, which the leak
// check would otherwise report as the program's and end it with code 1.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\nleak:libdbus-1\n"; }
#endif
