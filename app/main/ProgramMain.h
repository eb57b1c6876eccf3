#pragma once
// The korveld program from start to end: a plain second start hands its files
// to the running program and ends; otherwise the application starts and runs
// its event loop. main() is only this; the start-up benchmark runs it too.

#include <functional>

namespace korveld::app {

// Every kind of window the program opens, with its document templates and
// the openers the online commands use; once before the application starts.
void RegisterWindowKinds();

// `atFirstIdle`, when set, runs once the event loop first goes idle (the
// main window is up); the program runs unchanged otherwise.
int RunProgram(int argc, char** argv, const std::function<void()>& atFirstIdle = {});

} // namespace korveld::app
