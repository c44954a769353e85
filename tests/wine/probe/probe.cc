// winprobe: looks at and drives the windows of other programs running in the
// same Wine prefix, for the Wine tests. A console program, so that its
// answers arrive on the caller's stdout.
//
//   winprobe list                         every visible top-level window and its controls
//   winprobe wait CAPTION MS              waits until a window with CAPTION is visible
//   winprobe gone CAPTION MS              waits until no window with CAPTION is visible
//   winprobe waittext CAPTION ID TEXT MS  waits until control ID of CAPTION shows TEXT
//                                         (polls every 10 ms; prints the window, then "end")
//   winprobe click CAPTION ID|TEXT        posts BM_CLICK to a button
//   winprobe command CAPTION ID           posts WM_COMMAND(ID, BN_CLICKED) to the window
//   winprobe close CAPTION                posts WM_CLOSE
//   winprobe settext CAPTION ID TEXT      sends WM_SETTEXT to a control
//   winprobe select CAPTION ID INDEX      selects a list box or combo box item and notifies
//   winprobe key CAPTION ID|0 VK...       posts WM_KEYDOWN/WM_KEYUP (VK decimal or 0xHEX)
//   winprobe activate CAPTION             brings the window to the foreground
//
// CAPTION matches a caption exactly, or as a prefix when it ends in '*'.
// Output of list and wait, one record per line, fields separated by TAB:
//   screen  WIDTH HEIGHT
//   window  HWND PID CLASS STYLE EXSTYLE L,T,R,B CL,CT,CR,CB CAPTION
//   control HWND ID CLASS STYLE L,T,R,B TEXT
//   item    HWND INDEX TEXT                (list box and combo box entries)
//   focus   HWND FOCUS                     (the foreground window and the control
//                                           with the keyboard focus in its thread, last)
// Rectangles are screen pixels (right and bottom exclusive); the second one of
// a window is its client area. HWND and styles are hex. Texts escape '\\',
// TAB, CR and LF as \\ \t \r \n.
// Exit code: 0 done, 1 window or control not found / timed out, 2 bad usage.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      default: out += c;
    }
  }
  return out;
}

std::string ClassOf(HWND hwnd);

// Captions, statics and buttons keep their text in the window itself, which
// InternalGetWindowText reads without a message, so a program that is busy
// and not servicing its windows can still be looked at. Edit controls keep
// their text apart and must be asked with WM_GETTEXT.
std::string TextOf(HWND hwnd) {
  std::string cls = ClassOf(hwnd);
  if (lstrcmpiA(cls.c_str(), "Edit") == 0) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutA(hwnd, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &length))
      return std::string();
    std::vector<char> buffer(length + 2, '\0');
    DWORD_PTR got = 0;
    if (!SendMessageTimeoutA(hwnd, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()),
                             SMTO_ABORTIFHUNG, 2000, &got))
      return std::string();
    return std::string(buffer.data());
  }
  std::vector<wchar_t> wide(65536, L'\0');
  int n = InternalGetWindowText(hwnd, wide.data(), static_cast<int>(wide.size()));
  if (n <= 0) return std::string();
  int bytes = WideCharToMultiByte(CP_ACP, 0, wide.data(), n, nullptr, 0, nullptr, nullptr);
  std::string text(bytes > 0 ? bytes : 0, '\0');
  if (bytes > 0) WideCharToMultiByte(CP_ACP, 0, wide.data(), n, text.data(), bytes, nullptr, nullptr);
  return text;
}

std::string ClassOf(HWND hwnd) {
  char name[256] = {};
  GetClassNameA(hwnd, name, sizeof name);
  return name;
}

std::string RectText(const RECT& r) {
  char text[80];
  std::snprintf(text, sizeof text, "%ld,%ld,%ld,%ld", r.left, r.top, r.right, r.bottom);
  return text;
}

std::string Hex(unsigned long long value) {
  char text[24];
  std::snprintf(text, sizeof text, "%llx", value);
  return text;
}

void PrintItems(HWND control) {
  std::string cls = ClassOf(control);
  UINT count_msg, length_msg, text_msg;
  if (lstrcmpiA(cls.c_str(), "ListBox") == 0) {
    count_msg = LB_GETCOUNT, length_msg = LB_GETTEXTLEN, text_msg = LB_GETTEXT;
  } else if (lstrcmpiA(cls.c_str(), "ComboBox") == 0) {
    count_msg = CB_GETCOUNT, length_msg = CB_GETLBTEXTLEN, text_msg = CB_GETLBTEXT;
  } else {
    return;
  }
  LRESULT count = SendMessageA(control, count_msg, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    LRESULT length = SendMessageA(control, length_msg, i, 0);
    if (length < 0) continue;
    std::vector<char> buffer(length + 2, '\0');
    SendMessageA(control, text_msg, i, reinterpret_cast<LPARAM>(buffer.data()));
    std::printf("item\t%s\t%ld\t%s\n", Hex(reinterpret_cast<UINT_PTR>(control)).c_str(), static_cast<long>(i),
                Escaped(buffer.data()).c_str());
  }
}

BOOL CALLBACK PrintControl(HWND control, LPARAM) {
  RECT r;
  GetWindowRect(control, &r);
  std::printf("control\t%s\t%d\t%s\t%s\t%s\t%s\n", Hex(reinterpret_cast<UINT_PTR>(control)).c_str(),
              GetDlgCtrlID(control), ClassOf(control).c_str(),
              Hex(static_cast<DWORD>(GetWindowLongA(control, GWL_STYLE))).c_str(), RectText(r).c_str(),
              Escaped(TextOf(control)).c_str());
  PrintItems(control);
  return TRUE;
}

void PrintWindow(HWND hwnd) {
  RECT r, client;
  GetWindowRect(hwnd, &r);
  GetClientRect(hwnd, &client);
  POINT origin = {0, 0};
  ClientToScreen(hwnd, &origin);
  OffsetRect(&client, origin.x, origin.y);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  std::printf("window\t%s\t%lu\t%s\t%s\t%s\t%s\t%s\t%s\n", Hex(reinterpret_cast<UINT_PTR>(hwnd)).c_str(), pid,
              ClassOf(hwnd).c_str(), Hex(static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE))).c_str(),
              Hex(static_cast<DWORD>(GetWindowLongA(hwnd, GWL_EXSTYLE))).c_str(), RectText(r).c_str(),
              RectText(client).c_str(), Escaped(TextOf(hwnd)).c_str());
  EnumChildWindows(hwnd, PrintControl, 0);
}

bool CaptionMatches(const std::string& caption, const std::string& pattern) {
  if (!pattern.empty() && pattern.back() == '*')
    return caption.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0;
  return caption == pattern;
}

struct Search {
  const char* Pattern;
  HWND Found;
};

BOOL CALLBACK MatchWindow(HWND hwnd, LPARAM param) {
  auto* search = reinterpret_cast<Search*>(param);
  if (!IsWindowVisible(hwnd)) return TRUE;
  if (CaptionMatches(TextOf(hwnd), search->Pattern)) {
    search->Found = hwnd;
    return FALSE;
  }
  return TRUE;
}

HWND FindTopLevel(const char* pattern) {
  Search search = {pattern, nullptr};
  EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
  return search.Found;
}

HWND WaitTopLevel(const char* pattern, int ms) {
  DWORD start = GetTickCount();
  for (;;) {
    if (HWND hwnd = FindTopLevel(pattern)) return hwnd;
    if (static_cast<int>(GetTickCount() - start) >= ms) return nullptr;
    Sleep(50);
  }
}

bool IsNumber(const char* text) {
  if (!*text) return false;
  char* end = nullptr;
  std::strtol(text, &end, 0);
  return *end == '\0';
}

// Button texts compare without their '&' mnemonic markers.
std::string WithoutAmpersands(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != '&') out += c;
  return out;
}

struct ControlSearch {
  std::string Text;
  HWND Found;
};

BOOL CALLBACK MatchControlText(HWND control, LPARAM param) {
  auto* search = reinterpret_cast<ControlSearch*>(param);
  if (WithoutAmpersands(TextOf(control)) == search->Text) {
    search->Found = control;
    return FALSE;
  }
  return TRUE;
}

HWND FindControl(HWND window, const char* id_or_text) {
  if (IsNumber(id_or_text)) return GetDlgItem(window, static_cast<int>(std::strtol(id_or_text, nullptr, 0)));
  ControlSearch search = {WithoutAmpersands(id_or_text), nullptr};
  EnumChildWindows(window, MatchControlText, reinterpret_cast<LPARAM>(&search));
  return search.Found;
}

HWND RequireWindow(const char* pattern) {
  HWND hwnd = FindTopLevel(pattern);
  if (!hwnd) std::fprintf(stderr, "winprobe: no window \"%s\"\n", pattern);
  return hwnd;
}

HWND RequireControl(HWND window, const char* id_or_text) {
  HWND control = FindControl(window, id_or_text);
  if (!control) std::fprintf(stderr, "winprobe: no control \"%s\"\n", id_or_text);
  return control;
}

BOOL CALLBACK PrintTopLevel(HWND hwnd, LPARAM) {
  if (IsWindowVisible(hwnd)) PrintWindow(hwnd);
  return TRUE;
}

int List() {
  std::printf("screen\t%d\t%d\n", GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  EnumWindows(PrintTopLevel, 0);
  HWND foreground = GetForegroundWindow();
  GUITHREADINFO info = {};
  info.cbSize = sizeof info;
  if (!foreground || !GetGUIThreadInfo(GetWindowThreadProcessId(foreground, nullptr), &info))
    info.hwndFocus = nullptr;
  std::printf("focus\t%s\t%s\n", Hex(reinterpret_cast<UINT_PTR>(foreground)).c_str(),
              Hex(reinterpret_cast<UINT_PTR>(info.hwndFocus)).c_str());
  return 0;
}

int Wait(const char* pattern, int ms) {
  HWND hwnd = WaitTopLevel(pattern, ms);
  if (!hwnd) {
    std::fprintf(stderr, "winprobe: no window \"%s\" after %d ms\n", pattern, ms);
    return 1;
  }
  PrintWindow(hwnd);
  return 0;
}

int Gone(const char* pattern, int ms) {
  DWORD start = GetTickCount();
  while (FindTopLevel(pattern)) {
    if (static_cast<int>(GetTickCount() - start) >= ms) {
      std::fprintf(stderr, "winprobe: window \"%s\" still there after %d ms\n", pattern, ms);
      return 1;
    }
    Sleep(50);
  }
  return 0;
}

int WaitText(const char* pattern, const char* id, const char* text, int ms) {
  DWORD start = GetTickCount();
  for (;;) {
    if (HWND window = FindTopLevel(pattern)) {
      HWND control = FindControl(window, id);
      if (control && TextOf(control) == text) {
        PrintWindow(window);
        std::printf("end\n");
        return 0;
      }
    }
    if (static_cast<int>(GetTickCount() - start) >= ms) {
      std::fprintf(stderr, "winprobe: control %s of \"%s\" did not show \"%s\" in %d ms\n", id, pattern, text,
                   ms);
      return 1;
    }
    Sleep(10);
  }
}

int Click(const char* pattern, const char* id_or_text) {
  HWND window = RequireWindow(pattern);
  if (!window) return 1;
  HWND button = RequireControl(window, id_or_text);
  if (!button) return 1;
  PostMessageA(button, BM_CLICK, 0, 0);
  return 0;
}

int Command(const char* pattern, const char* id) {
  HWND window = RequireWindow(pattern);
  if (!window) return 1;
  int control_id = static_cast<int>(std::strtol(id, nullptr, 0));
  HWND control = GetDlgItem(window, control_id);
  PostMessageA(window, WM_COMMAND, MAKEWPARAM(control_id, BN_CLICKED), reinterpret_cast<LPARAM>(control));
  return 0;
}

int Close(const char* pattern) {
  HWND window = RequireWindow(pattern);
  if (!window) return 1;
  PostMessageA(window, WM_CLOSE, 0, 0);
  return 0;
}

int SetText(const char* pattern, const char* id, const char* text) {
  HWND window = RequireWindow(pattern);
  if (!window) return 1;
  HWND control = RequireControl(window, id);
  if (!control) return 1;
  DWORD_PTR result = 0;
  SendMessageTimeoutA(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000,
                      &result);
  return 0;
}

int Select(const char* pattern, const char* id, const char* index_text) {
  HWND window = RequireWindow(pattern);
  if (!window) return 1;
  HWND control = RequireControl(window, id);
  if (!control) return 1;
  WPARAM index = static_cast<WPARAM>(std::strtol(index_text, nullptr, 0));
  int control_id = GetDlgCtrlID(control);
  if (lstrcmpiA(ClassOf(control).c_str(), "ComboBox") == 0) {
    SendMessageA(control, CB_SETCURSEL, index, 0);
    PostMessageA(window, WM_COMMAND, MAKEWPARAM(control_id, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(control));
  } else {
    SendMessageA(control, LB_SETCURSEL, index, 0);
    PostMessageA(window, WM_COMMAND, MAKEWPARAM(control_id, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(control));
  }
  return 0;
}

int Key(const char* pattern, const char* id, int count, char** keys) {
  HWND window = RequireWindow(pattern);
  if (!window) return 1;
  HWND target = window;
  if (!IsNumber(id) || std::strtol(id, nullptr, 0) != 0) {
    target = RequireControl(window, id);
    if (!target) return 1;
  }
  for (int i = 0; i < count; ++i) {
    WPARAM vk = static_cast<WPARAM>(std::strtol(keys[i], nullptr, 0));
    PostMessageA(target, WM_KEYDOWN, vk, 1);
    PostMessageA(target, WM_KEYUP, vk, 1 | (1u << 30) | (1u << 31));
  }
  return 0;
}

int Activate(const char* pattern) {
  HWND window = RequireWindow(pattern);
  if (!window) return 1;
  SetForegroundWindow(window);
  return 0;
}

int Usage() {
  std::fputs(
      "usage: winprobe list | wait CAPTION MS | gone CAPTION MS | waittext CAPTION ID TEXT MS |\n"
      "       click CAPTION ID|TEXT |\n"
      "       command CAPTION ID | close CAPTION | settext CAPTION ID TEXT |\n"
      "       select CAPTION ID INDEX | key CAPTION ID|0 VK... | activate CAPTION\n",
      stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  std::string command = argv[1];
  int result = 2;
  if (command == "list" && argc == 2) result = List();
  else if (command == "wait" && argc == 4) result = Wait(argv[2], std::atoi(argv[3]));
  else if (command == "gone" && argc == 4) result = Gone(argv[2], std::atoi(argv[3]));
  else if (command == "waittext" && argc == 6)
    result = WaitText(argv[2], argv[3], argv[4], std::atoi(argv[5]));
  else if (command == "click" && argc == 4) result = Click(argv[2], argv[3]);
  else if (command == "command" && argc == 4) result = Command(argv[2], argv[3]);
  else if (command == "close" && argc == 3) result = Close(argv[2]);
  else if (command == "settext" && argc == 5) result = SetText(argv[2], argv[3], argv[4]);
  else if (command == "select" && argc == 5) result = Select(argv[2], argv[3], argv[4]);
  else if (command == "key" && argc >= 5) result = Key(argv[2], argv[3], argc - 4, argv + 4);
  else if (command == "activate" && argc == 3) result = Activate(argv[2]);
  else return Usage();
  std::fflush(stdout);
  return result;
}
