#include "quit.h"

#include "console/console.h"

void quit_program()
{
    clrscr();
    console_exit(0);
}
