#include "json_text.h"

#include <stdio.h>
#include <string.h>

void json_begin(json_text *j, char *out, size_t size)
{
    j->out = out;
    j->size = size;
    j->len = 0;
    j->full = false;
    out[0] = 0;
}

static void put(json_text *j, const char *text, size_t len)
{
    if (j->full || j->len + len + 1 > j->size) {
        j->full = true;
        return;
    }
    memcpy(j->out + j->len, text, len);
    j->len += len;
    j->out[j->len] = 0;
}

void json_raw(json_text *j, const char *text) { put(j, text, strlen(text)); }

void json_string_n(json_text *j, const char *text, size_t len)
{
    put(j, "\"", 1);
    for (size_t i = 0; i < len; i++) {
        unsigned char c = (unsigned char)text[i];
        char escaped[8];
        if (c == '"' || c == '\\') {
            escaped[0] = '\\';
            escaped[1] = (char)c;
            put(j, escaped, 2);
        } else if (c < 0x20 || c == 0x7f) {
            snprintf(escaped, sizeof escaped, "\\u%04x", c);
            put(j, escaped, 6);
        } else {
            put(j, text + i, 1);
        }
    }
    put(j, "\"", 1);
}

void json_string(json_text *j, const char *text) { json_string_n(j, text, strlen(text)); }

void json_key(json_text *j, const char *name)
{
    json_string(j, name);
    put(j, ":", 1);
}

void json_int(json_text *j, long long v)
{
    char t[24];
    snprintf(t, sizeof t, "%lld", v);
    json_raw(j, t);
}

void json_double(json_text *j, double v)
{
    char t[32];
    if (v != v || v - v != 0) // NaN, infinities: not JSON numbers
        snprintf(t, sizeof t, "null");
    else
        snprintf(t, sizeof t, "%.17g", v);
    json_raw(j, t);
}

const char *json_end(json_text *j) { return j->out; }
