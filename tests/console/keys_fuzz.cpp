// Fuzz target for the key decoder: any bytes from a terminal are taken in
// whole keys, never read past, and give only well-formed codes.
#include "keys.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

static void check(const unsigned char *p, int len, bool utf8)
{
    while (len > 0) {
        key_codes k = decode_key(p, len, false, utf8);
        if (k.used == 0)
            k = decode_key(p, len, true, utf8);
        if (k.used < 1 || k.used > len || k.n < 0 || k.n > 2)
            abort();
        if (k.n == 1 && k.code[0] == 0)
            abort(); // a plain 0 would read as the start of an extended key
        if (k.n == 2 && k.code[0] != 0)
            abort();
        p += k.used;
        len -= k.used;
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 4096)
        return 0;
    check(data, (int)size, true);
    check(data, (int)size, false);
    return 0;
}
