#include "reader/binary_constants.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

// A value m * 2^k is turned into an exact decimal integer with a small
// fixed-size big integer (the 56-bit mantissa of a double does not fit a host
// double); its leading digits are rounded to the significant digits STR$
// shows: 7 for single precision, 16 for double. The interpreter's own reader
// turns those digits back into the stored value, which is how a typed
// constant got its bytes.

namespace {

constexpr int LIMB_COUNT = 24;  // 216 decimal digits; the largest need is about 150
constexpr uint32_t LIMB_BASE = 1000000000u;

struct big_number {
    uint32_t limb[LIMB_COUNT];  // base 10^9, least significant first
    int used;
};

struct float_format {
    int mantissa_bytes;    // 3 or 7
    int mantissa_bits;     // 24 or 56
    int str_digits;        // significant digits of STR$: 7 or 16
    char exponent_letter;  // 'E' or 'D'
    char type_character;   // '!' or '#'
};

constexpr float_format SINGLE_FORMAT = {3, 24, 7, 'E', '!'};
constexpr float_format DOUBLE_FORMAT = {7, 56, 16, 'D', '#'};
constexpr int MOST_STR_DIGITS = DOUBLE_FORMAT.str_digits;

void set_big(big_number& n, uint64_t value) {
    n.used = 0;
    do {
        n.limb[n.used++] = uint32_t(value % LIMB_BASE);
        value /= LIMB_BASE;
    } while (value != 0);
}

void multiply_big(big_number& n, uint32_t factor) {
    uint64_t carry = 0;
    for (int i = 0; i < n.used; i++) {
        uint64_t product = uint64_t(n.limb[i]) * factor + carry;
        n.limb[i] = uint32_t(product % LIMB_BASE);
        carry = product / LIMB_BASE;
    }
    while (carry != 0 && n.used < LIMB_COUNT) {
        n.limb[n.used++] = uint32_t(carry % LIMB_BASE);
        carry /= LIMB_BASE;
    }
}

// Multiplies by base^exponent in steps that keep each product within 64 bits.
void multiply_by_power(big_number& n, uint32_t base, int exponent) {
    int per_step = base == 2 ? 29 : 13;  // 2^29 and 5^13 are below 2^31
    uint32_t step_factor = 1;
    for (int i = 0; i < per_step; i++) step_factor *= base;
    for (; exponent >= per_step; exponent -= per_step) multiply_big(n, step_factor);
    uint32_t rest = 1;
    for (; exponent > 0; exponent--) rest *= base;
    if (rest > 1) multiply_big(n, rest);
}

constexpr int LIMB_DIGITS = 9;

// The digits of one limb, with its leading zeros.
void limb_digits(uint32_t limb, char* digits) {
    for (int d = LIMB_DIGITS - 1; d >= 0; d--, limb /= 10) digits[d] = char('0' + limb % 10);
}

// Writes the first `wanted` decimal digits of n (without leading zeros; all
// of them when it has fewer) and returns the count of all its digits. The
// rounding to the digits STR$ shows looks at one digit behind them: the
// digits further on are counted, not written.
int leading_digits(const big_number& n, int wanted, char* digits) {
    char top[LIMB_DIGITS];
    limb_digits(n.limb[n.used - 1], top);
    int first = 0;
    while (first < LIMB_DIGITS - 1 && top[first] == '0') first++;
    const int length = LIMB_DIGITS - first + LIMB_DIGITS * (n.used - 1);
    int written = std::min(wanted, LIMB_DIGITS - first);
    memcpy(digits, top + first, static_cast<size_t>(written));
    for (int i = n.used - 2; i >= 0 && written < wanted; i--) {
        char limb[LIMB_DIGITS];
        limb_digits(n.limb[i], limb);
        const int count = std::min(wanted - written, LIMB_DIGITS);
        memcpy(digits + written, limb, static_cast<size_t>(count));
        written += count;
    }
    return length;
}

// Rounds a value of length digits, of which leading holds the first count
// and the one behind them (when there is one), to count significant digits,
// half up (or always up when round_up), into rounded (count digits); returns
// the rounded value's length (one more than length when the rounding carried
// into a new digit).
int round_digits(const char* leading, int length, int count, bool round_up, char* rounded) {
    memcpy(rounded, leading, static_cast<size_t>(count));
    bool up = count < length && (leading[count] >= '5' || round_up);
    for (int i = count - 1; up && i >= 0; i--) {
        if (rounded[i] == '9') {
            rounded[i] = '0';
        } else {
            rounded[i]++;
            up = false;
        }
    }
    if (!up) return length;
    // All nines: the carry makes 1 and zeros.
    rounded[0] = '1';
    return length + 1;
}

int append_text(char* text, int length, const char* piece, int count) {
    memcpy(text + length, piece, count);
    return length + count;
}

// STR$ layout of the significant digits with the decimal exponent of the
// first digit: fixed notation while it needs at most str_digits places after
// the point and the value is below 10^str_digits, otherwise d.dddE+xx.
int layout_str(const float_format& format, const char* digits, int count, int exponent, char* text,
               int length) {
    int before_point = exponent + 1;
    bool scientific = exponent > format.str_digits - 1 || count - exponent > format.str_digits + 1;
    if (scientific) {
        text[length++] = digits[0];
        if (count > 1) {
            text[length++] = '.';
            length = append_text(text, length, digits + 1, count - 1);
        }
        int magnitude = exponent < 0 ? -exponent : exponent;
        length += snprintf(text + length, 8, "%c%c%02d", format.exponent_letter,
                           exponent < 0 ? '-' : '+', magnitude);
        // The exponent letter already gives the type: a type character after
        // it would be read as a separate character and break the statement.
        return length;
    }
    if (before_point >= count) {
        length = append_text(text, length, digits, count);
        for (int i = count; i < before_point; i++) text[length++] = '0';
    } else if (before_point > 0) {
        length = append_text(text, length, digits, before_point);
        text[length++] = '.';
        length = append_text(text, length, digits + before_point, count - before_point);
    } else {
        text[length++] = '.';
        for (int i = before_point; i < 0; i++) text[length++] = '0';
        length = append_text(text, length, digits, count);
    }
    text[length++] = format.type_character;
    return length;
}

int format_constant(const float_format& format, const unsigned char* bytes, char* text) {
    int exponent_byte = bytes[format.mantissa_bytes];
    int length = 0;
    if (exponent_byte == 0) {
        text[length++] = '0';
        text[length++] = format.type_character;
        text[length] = 0;
        return length;
    }
    uint64_t mantissa = 0;
    for (int i = format.mantissa_bytes - 1; i >= 0; i--) mantissa = (mantissa << 8) | bytes[i];
    bool negative = (bytes[format.mantissa_bytes - 1] & 0x80) != 0;
    uint64_t top_bit = uint64_t(1) << (format.mantissa_bits - 1);
    mantissa |= top_bit;  // the sign bit's place holds the leading 1
    int binary_exponent = exponent_byte - 129 - (format.mantissa_bits - 1);

    // The value as an integer times 10^decimal_scale.
    big_number value;
    set_big(value, mantissa);
    int decimal_scale = 0;
    if (binary_exponent >= 0) {
        multiply_by_power(value, 2, binary_exponent);
    } else {
        multiply_by_power(value, 5, -binary_exponent);
        decimal_scale = binary_exponent;
    }
    char exact[MOST_STR_DIGITS + 1], rounded[MOST_STR_DIGITS];
    int exact_length = leading_digits(value, format.str_digits + 1, exact);
    int count = format.str_digits < exact_length ? format.str_digits : exact_length;
    // The largest value is what the interpreter stores for a constant too
    // large to hold; rounded down it would read back as a smaller value,
    // rounded up it reads back as the largest again.
    bool largest = exponent_byte == 0xFF && mantissa == (top_bit << 1) - 1;
    int rounded_length = round_digits(exact, exact_length, count, largest, rounded);
    while (count > 1 && rounded[count - 1] == '0') count--;
    int exponent = rounded_length - 1 + decimal_scale;

    if (negative) text[length++] = '-';
    length = layout_str(format, rounded, count, exponent, text, length);
    text[length] = 0;
    return length;
}

}  // namespace

int format_single_constant(const unsigned char* bytes, char* text) {
    return format_constant(SINGLE_FORMAT, bytes, text);
}

int format_double_constant(const unsigned char* bytes, char* text) {
    return format_constant(DOUBLE_FORMAT, bytes, text);
}
