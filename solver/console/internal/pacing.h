// When a backend that shows the screen on a device draws it: at most one
// frame a frame interval, the clock looked at only once in so many writes,
// so that a search of millions of trials sends a few dozen frames a second
// and reads no clock per trial. The pacer gives such a backend
// console_wrote and key_waiting (backend.h); the backend gives the pacer
// its own input and output, the four functions below.
#pragma once

#include <csignal>

constexpr long long frame_ms = 16;   // at most about 60 frames a second
constexpr int writes_per_check = 64; // writes between looks at the clock

// ---- provided by the backend ----

// Shows the screen and the cursor as they stand.
void backend_draw();
// A steady clock, in milliseconds.
long long backend_clock_ms();
// Acts on what the backend's signals asked for since it last looked (an
// end, a new size, a stop); may draw a frame. Called after a write that
// finds signals_pending set, and by key_waiting; thorough, just before a
// frame, it also looks at what takes a system call to see.
void backend_signals(bool thorough);
// True when a key has arrived; never waits.
bool backend_key_ready();

// ---- provided by the pacer ----

// Set by the backend's signal (or control) handlers when there is something
// for backend_signals to act on, and cleared by the backend as it acts. A
// write looks only at this flag, which costs it nothing.
extern volatile sig_atomic_t signals_pending;

// Writes begin to draw frames; this first one is drawn at once.
void frames_start();
// Writes draw no more frames: the device has been given back.
void frames_stop();
// A frame now, whenever the last one was: after the device changed, and
// before the program waits for a key.
void frame_now();
