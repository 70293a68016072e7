/*
 * Translates between screen bytes and Unicode through one table of UTF-8 glyphs: drawing indexes
 * it directly, while the reverse lookup decodes the entries one by one until a code point matches.
 * The two directions are not exact inverses, since the reverse one leaves out the pictures of the
 * control codes.
 */
#include "platform/cp437.hpp"

// Every byte of a screen cell as the PC shows it: the glyphs of code page 437,
// control codes included, in UTF-8. Byte 0 and 255 show as a blank.
static const char* const GLYPHS[256] = {
    " ", "☺", "☻", "♥", "♦", "♣", "♠", "•", "◘", "○", "◙", "♂", "♀", "♪", "♫", "☼",
    "►", "◄", "↕", "‼", "¶", "§", "▬", "↨", "↑", "↓", "→", "←", "∟", "↔", "▲", "▼",
    " ", "!", "\"", "#", "$", "%", "&", "'", "(", ")", "*", "+", ",", "-", ".", "/",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ":", ";", "<", "=", ">", "?",
    "@", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O",
    "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "[", "\\", "]", "^", "_",
    "`", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o",
    "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z", "{", "|", "}", "~", "⌂",
    "Ç", "ü", "é", "â", "ä", "à", "å", "ç", "ê", "ë", "è", "ï", "î", "ì", "Ä", "Å",
    "É", "æ", "Æ", "ô", "ö", "ò", "û", "ù", "ÿ", "Ö", "Ü", "¢", "£", "¥", "₧", "ƒ",
    "á", "í", "ó", "ú", "ñ", "Ñ", "ª", "º", "¿", "⌐", "¬", "½", "¼", "¡", "«", "»",
    "░", "▒", "▓", "│", "┤", "╡", "╢", "╖", "╕", "╣", "║", "╗", "╝", "╜", "╛", "┐",
    "└", "┴", "┬", "├", "─", "┼", "╞", "╟", "╚", "╔", "╩", "╦", "╠", "═", "╬", "╧",
    "╨", "╤", "╥", "╙", "╘", "╒", "╓", "╫", "╪", "┘", "┌", "█", "▄", "▌", "▐", "▀",
    "α", "ß", "Γ", "π", "Σ", "σ", "µ", "τ", "Φ", "Θ", "Ω", "δ", "∞", "φ", "ε", "∩",
    "≡", "±", "≥", "≤", "⌠", "⌡", "÷", "≈", "°", "∙", "·", "√", "ⁿ", "²", "■", " ",
};

const char* cp437_glyph(unsigned char byte) { return GLYPHS[byte]; }

int cp437_from_unicode(char32_t code) {
    if (code >= 32 && code < 127) return static_cast<int>(code);
    for (int byte = 1; byte < 256; ++byte) {
        const char* g = GLYPHS[byte];
        char32_t decoded = 0;
        unsigned char lead = static_cast<unsigned char>(g[0]);
        if (lead < 0x80) {
            decoded = lead;
        } else {
            int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
            // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or
            // three following bytes. For "é", C3 A9, that is 3, then 3 * 64 + 0x29 = 0xE9, found
            // at byte 130.
            decoded = lead & (0x3F >> extra);
            for (int i = 1; i <= extra; ++i)
                decoded = (decoded << 6) | (static_cast<unsigned char>(g[i]) & 0x3F);
        }
        // Bytes below 32 are passed over although their glyphs decode, so "♥" gives -1 and not
        // control code 3.
        if (decoded == code && byte != 255 && (byte >= 128 || byte == 127)) return byte;
    }
    return -1;
}
