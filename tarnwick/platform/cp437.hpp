// Code page 437: the PC's character set, as UTF-8 for a modern terminal.
#pragma once

// The UTF-8 text of the glyph the PC shows for a screen byte.
const char* cp437_glyph(unsigned char byte);

// The byte whose glyph is the given Unicode character typed at a terminal, or -1.
int cp437_from_unicode(char32_t code);
