// Quindrel, the CHN solver. It takes no arguments.
#include "console.h"
#include "entry_form.h"

int main()
{
    console_start();
    command_loop();
}
