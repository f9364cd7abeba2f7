// Drives a modal dialog from inside its own message loop: each step runs from a thread timer,
// which fires only when the queue holds no posted or input message, so a step sees the effect
// of everything the steps before it posted.
#pragma once

#include "cdialog.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

using DialogStep = std::function<void()>;

// What DoModal returns when the steps ran out and the dialog did not end within the time.
constexpr INT_PTR kDialogTimedOut = -2;

// Runs dialog.DoModal() with the steps; returns DoModal's result. The run is bounded: a
// dialog still open 10 s after its start is ended with kDialogTimedOut (and the test fails).
INT_PTR RunDialog(CDialog& dialog, std::vector<DialogStep> steps);

// Input as the operator gives it, posted to the window with the focus so that it passes the
// modal loop: a key press (down and up), with Shift held when asked; text typed as characters.
void PressKey(UINT virtualKey, bool shift = false);
void TypeText(const wchar_t* text);

// Input through the system's input queue (hardware-like): keys and a left click at a point.
void SendKeyInput(UINT virtualKey);
void SendClickAt(POINT screenPoint);

// The id of the dialog's child control that holds the focus (walking up from a combo box's
// own edit), or 0 when the focus is elsewhere.
int FocusedControlId(HWND dialog);

// A control's text, and an edit control's selection.
std::wstring ControlText(HWND control);
std::pair<int, int> EditSelection(HWND edit);
