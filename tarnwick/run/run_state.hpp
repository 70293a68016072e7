// The run-state record: everything one run of tarnwick knows. The face that
// starts a run owns it (start_up() for the menu run, run_command() for a
// command) and passes it to every function that reads or changes it, as
// `run_state& run`; each run starts from a fresh record, so one process may run
// many runs (the in-process tests do).
//
// Files are addressed by number through the platform file layer
// (platform/files.hpp): 1 the input program (or TEMPFILE.BAS read back by the
// compress pass), 2 the output work file (TEMPFILE.BAS, TEMPCOMP.BAS), 3
// LINENOS.XRF. A text program is open for sequential input as file 1 when the
// reading pass starts; a tokenized program (format_byte 0xFF, or 0xFE when
// protected) is opened by its
// reader, which reads it in blocks with file_read_block().
#pragma once

#include <cstdint>
#include <string>

// A line number N (0 to 65534) is held as the key N - 32767, so that line
// numbers compare as signed 16-bit integers; EMPTY_KEY is no line.
constexpr int16_t EMPTY_KEY = -32768;

constexpr int LINE_LIMIT = 255;       // longest text line the reader delivers
// The longest line rebuilt from a tokenized program, whose listing may pass
// what a text line holds; its statements are written only where they fit.
constexpr int LISTED_LINE_LIMIT = 2560;
constexpr int STATEMENT_LIMIT = 255;  // longest numbered statement written

constexpr int INPUT_FILE = 1;
constexpr int OUTPUT_FILE = 2;
constexpr int XREF_FILE = 3;

// The run of the renumber command, which no menu offers: the line pass of the
// line-number cross reference, noting where each line number stands.
constexpr int RENUMBER_OPTION = 6;
// The run of the html command, which no menu offers either: three passes, the
// line-number, data-name and reserved-word collections (run modes 2, 3, 4),
// each entering its report's entries in the page instead of printing them; the
// first also notes each line as read and where its line numbers stand.
constexpr int HTML_OPTION = 7;

struct run_state {
    // A run without screen and keyboard (a command): a failure that would ask
    // the operator ends the run instead, and the work files go on work_drive.
    bool unattended = false;
    std::string work_drive;
    // What stopped a run early other than an input-program error (a trap, a
    // tokenized line too long), for the message of an unattended run.
    std::string stop_text;

    // The menu answers.
    int menu_option = 0;  // 1 to 5, RENUMBER_OPTION or HTML_OPTION
    int run_mode = 0;     // 1 expand, 2 line numbers (also option 5), 3 data names, 4 reserved words
    bool listing_wanted = false;
    bool remove_unreferenced = false;
    bool printer_prepared = false;

    // File names and drive prefixes ("" or a letter and ":").
    std::string program_name;
    std::string input_drive;
    std::string input_file_spec;  // input_drive + program_name + ".BAS"
    std::string output_file_name;
    std::string activity_text;
    std::string output_drive;
    std::string xref_drive;

    // The format check: the first byte of the input, and -1 accepted, 0 rejected
    // (the tokenized reader later sets 255 at the end of the program).
    int format_byte = 0;
    int reader_status = 0;

    std::string start_time;
    std::string finish_time;

    // The last error-text lookup, and the input-program error that ended the run.
    std::string error_text;
    int logic_error_code = 0;
    long logic_error_line = -1;  // the line an error of a line that cannot be written names

    // Settings.
    int alarm_count = 3;
    int alarm_pause = 600;  // idle passes after each alarm beep
    int refs_per_row = 10;
    int page_length = 50;

    // The current line of the reading pass (and of the compress pass), with
    // positions counted from 1 as the columns of a BASIC line are (index 0 is
    // not used), and where the statement being handed on stands in it.
    // Room for the closing quote the normaliser adds; and, behind a line being
    // rebuilt from a tokenized program, for the piece being added to it.
    char line_buffer[1 + LISTED_LINE_LIMIT + 1 + LISTED_LINE_LIMIT + 1];
    int raw_length;
    int content_end;
    int statement_start;  // 0: the line has been handed on completely
    int statement_length;
    int statement_position;  // where the statement stands in line_buffer
    char line_digits[8];
    int line_digits_length;
    // A line rebuilt from a tokenized program begins with the digits of its
    // number, and the line reader gives the number and their count here too,
    // so that they need not be read back from the text. 0 digits: a text
    // line, whose number is read from it.
    long rebuilt_number = 0;
    int rebuilt_digits = 0;
    int16_t current_line_key;
    int16_t previous_line_key = EMPTY_KEY;
    // A text line longer than LINE_LIMIT is read in parts: whether the line
    // being read is the rest of such a line, and the key of the line whose
    // text it is, which a message about it names.
    bool rest_of_line = false;
    int16_t standing_line_key = EMPTY_KEY;
    // The line of a text program's file (from 1) the current line starts on,
    // for the messages an editor follows; 0 for a tokenized program.
    long file_line = 0;

    // LINENOS.XRF: opened at most once per run; the number of the last record
    // written; 1 while a record is written, 6 while one is read.
    bool reference_file_open = false;
    long records_written = 0;
    int pending_file_action = 0;

    // Screen places remembered by the prompts (rows and columns from 1).
    int menu_prompt_row = 0;
    int menu_prompt_col = 0;
    int question_row = 0;
    int work_prompt_row = 0;
    int work_prompt_col = 0;
};
