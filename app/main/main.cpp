// The korveld program.

#include "app/main/ProgramMain.h"

int main(int argc, char** argv) { return korveld::app::RunProgram(argc, argv); }
