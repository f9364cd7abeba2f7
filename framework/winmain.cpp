// The program's entry point: hands its arguments unchanged to the framework's start routine.
#include "cwinapp.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE prevInstance, LPWSTR cmdLine, int cmdShow) {
    return AfxWinMain(instance, prevInstance, cmdLine, cmdShow);
}
