// Initialising the system's common controls library before the first dialog window is made.
#pragma once

// Loads the library from the system folder only (COMMCTRL.DLL on Windows CE, COMCTL32.DLL on
// desktop Windows), calls InitCommonControlsEx where it offers it, else InitCommonControls,
// and releases it again. False when neither the library nor either function is there.
bool InitCommonControlsLibrary();
