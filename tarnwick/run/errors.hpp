// Error numbers, their operator texts and the shell's dialogues. A risky file
// operation returns a BASIC error number (platform/files.hpp); the code that
// called it shows the dialogue that belongs to that operation, and retries the
// operation when the dialogue returns. Esc in a dialogue ends the run at the
// exit prompt (run_end.hpp).
#pragma once

#include <string>

struct run_state;

// A number as BASIC's PRINT writes it: a sign position (blank or minus) in
// front and one blank after.
std::string basic_number(long number);

// Sets the run's error_text: the operator text of the error number, or "BASIC
// ERROR " and the number.
void lookup_error_text(run_state& run, int number);
// Input-program errors of lines that cannot be written faithfully; their
// texts end with the line number.
constexpr int UNNAMED_CODE_ERROR = 7;
constexpr int CONTROL_BYTE_ERROR = 8;
constexpr int STATEMENT_TOO_LONG_ERROR = 9;
constexpr int KEYWORD_NAME_ERROR = 10;

// The text of an input-program error code (1 to 10).
const char* logic_error_text(int code);

// The failures whose dialogue is the common two-line retry dialogue.
enum retry_failure {
    RETRY_OPEN,    // creating the output work file, opening LINENOS.XRF
    RETRY_DELETE,  // deleting an old LINENOS.XRF
    RETRY_READ,    // reading a line of a text program
    RETRY_WRITE,   // writing a line of the expanded program
    RETRY_RECORD,  // writing or reading a record of LINENOS.XRF
};

// The message on row 25, "CORRECT PROBLEM AND PRESS ANY KEY TO CONTINUE" on
// row 24, a key: returns to retry, or ends the run on Esc.
// An unattended run ends at once instead, as after Esc.
void retry_dialogue(run_state& run, const std::string& message, retry_failure failure);
// The end of an unattended run at a failed file or printer operation, which
// the host layer has noted.
[[noreturn]] void end_unattended();
void clear_status_lines();

// The read and write failure handlers: the dialogue, then the screen as it was
// (colour 7, status lines cleared, the cursor back, hidden) for the retry.
void read_failure(run_state& run, int error);
// what names the file being written: "EXPANDED PROGRAM" or "COMPRESSED PROGRAM".
void write_failure(run_state& run, int error, const char* what);

// The input program could not be listed or opened: the error lines, "PRESS ANY
// KEY TO CONTINUE" and a key; returns to ask for the name again, ends on Esc.
void file_access_dialogue(const run_state& run, int error);

// The error screen; line_number, when given, follows the text.
[[noreturn]] void input_program_error(run_state& run, int code, long line_number = -1);
// The text of the input-program error that ended the run, with its line number.
std::string input_program_error_text(const run_state& run);
// For states the other rules make impossible: the message, then a halt without
// the exit prompt. The Parts with their own trap message pass it.
[[noreturn]] void program_trap(run_state& run, const std::string& message = "PROGRAM TRAP REACHED");
