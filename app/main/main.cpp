#include <cstdio>

int main()
{
    std::puts("KORVELD: the main window is not built yet; nothing to start.");
    return 0;
}
