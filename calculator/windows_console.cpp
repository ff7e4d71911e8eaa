#include "windows_console.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <stdio.h>

static HANDLE input;
static DWORD saved_mode;
static volatile LONG mode_changed;

static HANDLE wake;                      // set with control_event
static volatile LONG control_event = -1; // the last Ctrl-C, Ctrl-Break or close

// Sets the flag and wakes the main thread, which acts on it: a line read
// that the console does not break off by itself (wine's does not) is
// cancelled.
static BOOL WINAPI on_control(DWORD type)
{
    InterlockedExchange(&control_event, (LONG)type);
    SetEvent(wake);
    CancelIoEx(input, nullptr);
    if (type == CTRL_C_EVENT || type == CTRL_BREAK_EVENT)
        return TRUE;
    // Closing the window: the process ends as soon as this returns, so it
    // waits here while the main thread puts the console back and exits.
    Sleep(INFINITE);
    return TRUE;
}

void line_console_restore()
{
    if (InterlockedExchange(&mode_changed, 0))
        SetConsoleMode(input, saved_mode);
}

// Ctrl-C, Ctrl-Break or the window closed: end as the console's default
// handling would, with the console as it was.
static void act_on_control()
{
    if (control_event < 0)
        return;
    line_console_restore();
    fflush(stdout);
    ExitProcess(STATUS_CONTROL_C_EXIT);
}

static void set_mode(DWORD mode)
{
    InterlockedExchange(&mode_changed, 1);
    SetConsoleMode(input, mode);
}

void line_console_start(int *in_console, int *out_console)
{
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode;
    *in_console = GetConsoleMode(input, &saved_mode) != 0;
    *out_console = GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
    if (*in_console) {
        wake = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        SetConsoleCtrlHandler(on_control, TRUE);
    }
}

void line_console_clear()
{
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    CONSOLE_SCREEN_BUFFER_INFO b;
    if (!GetConsoleScreenBufferInfo(out, &b))
        return;
    DWORD n = (DWORD)b.dwSize.X * (DWORD)b.dwSize.Y, done;
    FillConsoleOutputCharacterW(out, L' ', n, COORD{0, 0}, &done);
    FillConsoleOutputAttribute(out, b.wAttributes, n, COORD{0, 0}, &done);
    SetConsoleCursorPosition(out, COORD{0, 0});
}

// A read that Ctrl-C broke returns before the handler, on its own thread,
// has set the flag: a moment is given for it.
static void read_broken()
{
    WaitForSingleObject(wake, 1000);
    act_on_control();
}

int line_console_read(char *line, int size)
{
    set_mode(saved_mode | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT);
    int n = 0;
    bool first = true;
    for (;;) {
        WCHAR text[256];
        DWORD got = 0;
        BOOL ok = ReadConsoleW(input, text, 256, &got, nullptr);
        act_on_control();
        if (!ok || got == 0) {
            read_broken();
            line_console_restore();
            line[n] = '\0';
            return 0;
        }
        if (first && text[0] == 0x1a) { // Ctrl-Z: the console's end of input
            line_console_restore();
            return 0;
        }
        first = false;
        bool ended = false;
        DWORD keep = got;
        if (keep > 0 && text[keep - 1] == L'\n') {
            ended = true;
            keep--;
        }
        if (keep > 0 && text[keep - 1] == L'\r')
            keep--;
        char bytes[1024];
        int k = WideCharToMultiByte(CP_UTF8, 0, text, (int)keep, bytes, sizeof bytes, nullptr, nullptr);
        for (int i = 0; i < k && n < size - 1; i++)
            line[n++] = bytes[i];
        if (ended)
            break;
    }
    line[n] = '\0';
    line_console_restore();
    return 1;
}

static bool modifier_only(WORD vk)
{
    switch (vk) {
    case VK_SHIFT: case VK_CONTROL: case VK_MENU: case VK_CAPITAL: case VK_NUMLOCK:
    case VK_SCROLL: case VK_LWIN: case VK_RWIN: case VK_APPS:
        return true;
    }
    return false;
}

int line_console_key()
{
    set_mode((saved_mode & ~(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT)) | ENABLE_PROCESSED_INPUT);
    int key = -1;
    while (key < 0) {
        HANDLE h[2] = {input, wake};
        if (WaitForMultipleObjects(2, h, FALSE, INFINITE) == WAIT_FAILED)
            break;
        act_on_control();
        INPUT_RECORD r;
        DWORD got = 0;
        if (!ReadConsoleInputW(input, &r, 1, &got))
            break;
        if (got == 0 || r.EventType != KEY_EVENT || !r.Event.KeyEvent.bKeyDown)
            continue;
        const KEY_EVENT_RECORD &k = r.Event.KeyEvent;
        WCHAR ch = k.uChar.UnicodeChar;
        if (ch == 0 && modifier_only(k.wVirtualKeyCode))
            continue;
        key = ch < 0x80 ? ch : 0x80;
    }
    line_console_restore();
    return key;
}
