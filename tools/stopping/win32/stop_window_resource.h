#pragma once
#define IDD_STOP_WINDOW 100
#define IDC_STOP_TEXT 1001
