// The PC's code page 437: what each character byte of a cell looks like.
#pragma once

// The Unicode character that shows byte b (0 shows as a blank).
unsigned cp437_unicode(unsigned char b);
// The byte whose glyph is Unicode character u (a blank is 32, not 0), or -1
// when code page 437 has none.
int cp437_from_unicode(unsigned u);
// A plain ASCII stand-in for byte b, for terminals that cannot show UTF-8:
// lines and corners of the box characters as - | +, blocks as #, other
// characters outside 32..126 as ?.
char cp437_ascii(unsigned char b);
