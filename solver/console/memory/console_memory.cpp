#include "console_memory.h"

#include "backend.h"
#include "console.h"

#include <cstdlib>
#include <cstring>

static unsigned char script[1 << 16];
static int script_head;
static int script_tail;
static int held_polls;
static int polls;
static int writes;
void (*mem_end_hook)(int status);
void (*mem_wrote_hook)();
void (*mem_poll_hook)();

void mem_reset()
{
    mem_end_hook = nullptr;
    mem_wrote_hook = nullptr;
    mem_poll_hook = nullptr;
    clrscr();
    script_head = script_tail = 0;
    held_polls = 0;
    polls = 0;
    writes = 0;
}

void mem_type_key(int code)
{
    if (script_tail < (int)sizeof script)
        script[script_tail++] = (unsigned char)code;
}

void mem_type(const char *text)
{
    for (size_t k = 0; k < strlen(text); k++)
        mem_type_key((unsigned char)text[k]);
}

void mem_type_ext(int scan)
{
    mem_type_key(0);
    mem_type_key(scan);
}

int mem_keys_left() { return script_tail - script_head; }
void mem_hold_keys(int n) { held_polls = n; }
int mem_polls() { return polls; }
int mem_writes() { return writes; }

[[noreturn]] static void end(int status)
{
    if (mem_end_hook)
        mem_end_hook(status);
    std::exit(status < 0 ? 2 : status);
}

int getch()
{
    if (script_head == script_tail)
        end(mem_out_of_keys);
    held_polls = 0;
    return script[script_head++];
}

int key_waiting()
{
    polls++;
    if (mem_poll_hook)
        mem_poll_hook();
    if (held_polls > 0) {
        held_polls--;
        return 0;
    }
    return script_head < script_tail;
}

void console_start(const char *) {}
void console_wrote()
{
    writes++;
    if (mem_wrote_hook)
        mem_wrote_hook();
}

void console_exit(int status) { end(status); }
