// Drives the real ferrolist.exe as a user would on Windows, for the smoke
// test of the packaged zip (tests/app/smoke_windows.sh):
//   ferrolist_drive_window PROGRAM OUT.dvb FILE...
// starts PROGRAM with the files on its command line, waits for its window,
// checks that no box reports a failed load, clicks "Select all", presses
// Ctrl+S, names OUT.dvb in the system's save dialog, waits for the file, and
// closes the window, which must end the program with status 0. Prints each
// step; exits with 1 at the first that fails.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

namespace {

// The "Select all" button under the tree: its centre in client pixels at
// 96 dots per inch, below the filter row (the window's fixed layout).
constexpr POINT kSelectAll = {431 + 66 / 2, 28 + 463 + 34 / 2};
constexpr DWORD kStartMs = 60'000;
constexpr DWORD kStepMs = 30'000;
constexpr DWORD kPollMs = 100;

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "ferrolist_drive_window: %s (error %lu)\n", what, GetLastError());
    std::exit(1);
}

void Step(const char* what) {
    std::printf("ferrolist_drive_window: %s\n", what);
    std::fflush(stdout);
}

std::wstring Quoted(const std::wstring& argument) { return L"\"" + argument + L"\""; }

// The process's visible top-level windows; with a class name, only those.
std::vector<HWND> WindowsOf(DWORD process, const wchar_t* className = nullptr) {
    struct TSearch {
        DWORD process;
        const wchar_t* className;
        std::vector<HWND> found;
    } search{process, className, {}};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto& s = *reinterpret_cast<TSearch*>(data);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner != s.process || !IsWindowVisible(window)) return TRUE;
            wchar_t name[64] = {};
            GetClassNameW(window, name, 64);
            if (s.className == nullptr || std::wcscmp(name, s.className) == 0)
                s.found.push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

template <class Condition>
bool WaitFor(DWORD ms, Condition condition) {
    for (DWORD waited = 0; waited < ms; waited += kPollMs) {
        if (condition()) return true;
        Sleep(kPollMs);
    }
    return condition();
}

void Send(std::vector<INPUT> inputs) {
    if (SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) !=
        inputs.size()) {
        Fail("the system took no input");
    }
}

INPUT Key(WORD key, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return input;
}

INPUT Mouse(DWORD flags, POINT at = {}) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = at.x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = at.y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
    input.mi.dwFlags = flags;
    return input;
}

void ClickAt(HWND window, POINT client) {
    POINT at = client;
    ClientToScreen(window, &at);
    Send({Mouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, at), Mouse(MOUSEEVENTF_LEFTDOWN),
          Mouse(MOUSEEVENTF_LEFTUP)});
}

// The first visible edit control among the window's descendants: the file
// name of the save dialog.
HWND FileNameEdit(HWND dialog) {
    HWND found = nullptr;
    EnumChildWindows(
        dialog,
        [](HWND child, LPARAM data) -> BOOL {
            wchar_t name[32] = {};
            GetClassNameW(child, name, 32);
            if (_wcsicmp(name, L"Edit") != 0 || !IsWindowVisible(child)) return TRUE;
            *reinterpret_cast<HWND*>(data) = child;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

bool Exists(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

int main() {
    int count = 0;
    wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
    if (args == nullptr || count < 4) {
        std::fputs("usage: ferrolist_drive_window PROGRAM OUT.dvb FILE...\n", stderr);
        return 2;
    }
    const std::wstring program = args[1];
    const std::wstring out = args[2];
    std::wstring line = Quoted(program);
    for (int k = 3; k < count; ++k) line += L" " + Quoted(args[k]);
    DeleteFileW(out.c_str());

    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &started)) {
        Fail("cannot start the program");
    }
    Step("started");
    const DWORD id = started.dwProcessId;
    HWND window = nullptr;
    // The files load before the window takes its first input.
    WaitForInputIdle(started.hProcess, kStartMs);
    if (!WaitFor(kStartMs, [&] {
            const std::vector<HWND> shown = WindowsOf(id);
            wchar_t title[64] = {};
            if (shown.size() == 1) GetWindowTextW(shown[0], title, 64);
            if (std::wcscmp(title, L"Ferrolist") == 0) window = shown[0];
            return window != nullptr;
        })) {
        Fail(WindowsOf(id).size() > 1 ? "a box beside the window: a file did not load"
                                      : "no window appeared");
    }
    Sleep(1000);  // a box reporting a failed load would be up by now
    if (WindowsOf(id).size() != 1) Fail("a box beside the window: a file did not load");
    Step("the window is up, with no box beside it");

    SetForegroundWindow(window);
    ClickAt(window, kSelectAll);
    Sleep(500);
    Send({Key(VK_CONTROL, false), Key('S', false), Key('S', true), Key(VK_CONTROL, true)});
    HWND dialog = nullptr;
    if (!WaitFor(kStepMs, [&] {
            const std::vector<HWND> dialogs = WindowsOf(id, L"#32770");
            if (!dialogs.empty()) dialog = dialogs.front();
            return dialog != nullptr;
        })) {
        Fail("Ctrl+S opened no save dialog");
    }
    Step("the save dialog is open");
    HWND name = nullptr;
    if (!WaitFor(kStepMs, [&] { return (name = FileNameEdit(dialog)) != nullptr; }))
        Fail("the save dialog has no file name field");
    SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(out.c_str()));
    const HWND ok = GetDlgItem(dialog, IDOK);
    if (ok == nullptr) Fail("the save dialog has no OK button");
    SendMessageW(ok, BM_CLICK, 0, 0);
    if (!WaitFor(kStepMs, [&] { return WindowsOf(id).size() == 1 && Exists(out); }))
        Fail("Save wrote no file");
    Step("saved");

    PostMessageW(window, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(started.hProcess, kStepMs) != WAIT_OBJECT_0)
        Fail("closing the window did not end the program");
    DWORD status = 1;
    GetExitCodeProcess(started.hProcess, &status);
    if (status != 0) {
        std::fprintf(stderr, "ferrolist_drive_window: the program ended with status %lu\n", status);
        return 1;
    }
    Step("closed: the program ended with status 0");
    return 0;
}
