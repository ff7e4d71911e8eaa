#pragma once

// Clears the screen and ends the program with exit status 0.
[[noreturn]] void quit_program();
