// LPT1 as a file: LPT1.PRN in the working directory, or the path given with
// --printer. It is opened for appending when a run first prints, so a report
// lands behind the earlier ones, as on paper. Bytes go out as sent; a line longer
// than the width is broken with CR LF after every width characters, as the
// interpreter's printer device does. Failures come back as BASIC error numbers:
// 27 (out of paper) for a full device or a file that cannot be opened (a FIFO
// without a reader included), 24 (time-out) for a write interrupted or refused
// for now, 55 (file already open) when the printer file is the program being
// read, 57 for anything else, a pipe whose reader has gone included.
//
// Lines are held back in a buffer and go out together, so that a long report
// costs one write per buffer rather than one per line. They go out when the
// buffer is full, on printer_flush(), before the program waits for a key and
// when the printer is closed. A failure while they go out comes
// back from the call that sent them: the rows that got out stay, a row cut
// part way is taken back, and the rest stay held for the next try.
#pragma once

#include <string>
#include <string_view>

constexpr int PRINTER_TIME_OUT = 24;
constexpr int PRINTER_OUT_OF_PAPER = 27;

void printer_use_path(const std::string& path);
const std::string& printer_path();
// Whether any byte reached the printer file since printer_use_path.
bool printer_printed();
// Plain text for a reader rather than a printer: of the control characters
// only the line feed goes out, so that every line ends with LF alone.
void printer_use_plain(bool plain);
void printer_set_width(int width);
int printer_width();
// The column (from 1) where the next character would be printed.
int printer_column();
// Sends text without a line end.
int printer_write(std::string_view text);
// Sends text and CR LF. On failure the line is not taken: the lines held
// before it could not go out, and sending it again tries them first.
int printer_print_line(std::string_view text);
// Sends the lines held back.
int printer_flush();
// The same before the program waits for a key, except that a printer file
// keeps them while the run does not know its program yet: the file may be
// named as that program, which must get none of them.
int printer_flush_before_wait();
// Drops the lines held back: a run given up at a printer failure prints none
// of the lines from the failing one on.
void printer_discard();
// A short wait before a timed-out line is sent again.
void printer_wait_ready();
// Sends what is held back (a failure can no longer be reported) and closes.
void printer_close();
