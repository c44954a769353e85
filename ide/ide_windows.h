#pragma once
// The IDE's Windows dialogs (win32/ only).
#include "ide/ide_state.h"
#include "ide/ide_ui.h"
#include "ide/main_actions.h"

// Message boxes and choosers as Windows dialogs.
IdeUi& WindowsIdeUi();

// The main window, until it is closed.
void RunMainWindow(Ide& ide, ProgramStarter& starter);

// The modal setup window over `parent` (an HWND).
void SetupWindow(void* parent, Ide& ide);
