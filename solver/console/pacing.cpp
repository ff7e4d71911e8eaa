// The pace of the frames, the same for every backend that draws on a device.
#include "pacing.h"

#include "backend.h"

volatile sig_atomic_t signals_pending;

static bool drawing;
static int writes;           // since the clock was last looked at
static long long last_frame; // when the last frame was drawn

void frame_now()
{
    backend_draw();
    last_frame = backend_clock_ms();
    writes = 0;
}

void frames_start()
{
    drawing = true;
    frame_now();
}

void frames_stop() { drawing = false; }

// A search polls after every sweep of the salt factor: the frames go on
// while it writes little.
int key_waiting()
{
    backend_signals(false);
    if (backend_clock_ms() - last_frame >= frame_ms)
        frame_now();
    return backend_key_ready();
}

void console_wrote()
{
    if (!drawing)
        return;
    if (signals_pending)
        backend_signals(false);
    if (++writes < writes_per_check)
        return;
    writes = 0;
    if (backend_clock_ms() - last_frame >= frame_ms) {
        backend_signals(true); // a Ctrl-Z during a long burst of output, a search
        frame_now();
    }
}
