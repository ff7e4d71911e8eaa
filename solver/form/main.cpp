// Quindrel, the CHN solver. It takes no arguments.
#include "console/console.h"
#include "form/form.h"

int main()
{
    console_start();
    command_loop();
}
