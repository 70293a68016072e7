// The one record of a translation run: switches, directories, files, the source
// reader's buffer and the output writer's buffer, window and numbering.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

constexpr int LINE_CAPACITY = 256;    // the driver's line buffer; lines hold at most 255
constexpr int FIELD_LIMIT = 47;       // file-name answers and the include directory
constexpr int ANSWER_LIMIT = 127;     // characters a prompt or the command line gives
constexpr int RESOLVED_LIMIT = 15;    // drive prefix, 12-character bare name, or 10 + extension
constexpr int DIRECTORY_LIMIT = 67;   // "C:\" and the longest DOS path
constexpr int INPUT_BLOCK = 4096;
constexpr int OUTPUT_BLOCK = 32768;
constexpr int OUTPUT_RESERVE = 512;   // room behind the block for the line that crosses it
constexpr int PATCH_WINDOW = 4096;
constexpr int MAP_BLOCK = 4096;
constexpr int INCLUDE_LIMIT = 8;
constexpr uint16_t LINE_STEP = 5;
constexpr char PLACEHOLDER[] = "65529";
constexpr unsigned LAST_LINE_NUMBER = 65529;  // the highest number the interpreter takes
constexpr int LOADABLE_LINE = 255;            // the longest line it loads, line end not counted
constexpr char CTRL_Z = 0x1A;
constexpr int NO_FILE = -1;

// The including file of one INCLUDE level, as it stood at the INCLUDE line.
struct include_record {
    int file = NO_FILE;
    int32_t resume_position = 0;
    int32_t source_line = 0;
};

// Records of the statement handlers, each a singly linked list, newest first.
// Their modules define them.
struct block_record;
struct jump_record;
struct case_record;
struct procedure_record;
struct label_record;
struct pending_reference;

struct run_state {
    // Switches: once seen in any answer they stay on for the whole run.
    bool switch_n = false;  // number only the lines that must carry one
    bool switch_v = false;  // explanatory comment lines from the statement handlers
    bool switch_x = false;  // strip comments and surplus blanks from emitted lines
    bool switch_b = false;  // batch: diagnostics never wait for the operator
    bool switch_plus = false;  // a trailing '+' stays in the text
    // Host option: every diagnostic also as FILE:LINE: message on standard error.
    bool editor_messages = false;

    char startup_directory[DIRECTORY_LIMIT + 1] = "";
    char include_directory[DIRECTORY_LIMIT + 1] = "";

    char source_name[RESOLVED_LIMIT + 1] = "";
    char output_name[RESOLVED_LIMIT + 1] = "";
    char map_field[FIELD_LIMIT + 1] = "";  // kept so that the map can be opened again later
    char map_name[RESOLVED_LIMIT + 1] = "";  // resolved, once the map is open
    // The files as host paths, when the command line names them (or they go
    // beside a source it names); "" when the dialogue's DOS names are used.
    std::string source_path;
    std::string output_path;
    std::string map_path;
    int source_file = NO_FILE;
    int output_file = NO_FILE;
    int map_file = NO_FILE;
    char map_buffer[MAP_BLOCK];  // map bytes not yet written to the file
    int map_fill = 0;

    // Source reader: one buffer for whichever file is current (source or include).
    int current_file = NO_FILE;
    char input_buffer[INPUT_BLOCK] = {};
    int input_fill = 0;  // the end of the file's text in the buffer
    bool input_ended = false;  // the buffer holds the last of that text
    int input_position = 0;
    int32_t input_bytes_read = 0;  // bytes read from the current file so far
    int32_t input_base = 0;        // file offset of input_buffer[0]
    int32_t source_line = 0;
    std::string current_file_name;  // the host name of the file source_line counts in
    // Every file read so far, by host name, and which of them is being read:
    // the records of a line that opened something keep the index, so that a
    // message about it later names the file it is in.
    std::vector<std::string> file_names;
    int current_file_index = 0;
    // The last piece taken filled the line buffer without reaching the line's
    // end: the next piece is more of the same physical line, not a new one.
    bool line_continues = false;
    include_record include_stack[INCLUDE_LIMIT];
    int include_depth = 0;

    // Output writer.
    uint16_t line_counter = 0;
    char line_number_text[6] = "    0";
    bool forced_number = true;
    bool numbers_exhausted = false;    // the counter has passed LAST_LINE_NUMBER
    bool numbers_reported = false;
    int line_length = 0;               // characters of the line being written
    bool placeholder_written = false;  // the last line written ends in PLACEHOLDER
    int32_t next_line_jump = -1;       // a placeholder aimed at the next numbered line written
    // Block jumps that lead to the next numbered line written, whatever number
    // it receives: a block that closes right before a PROGRAM] or PROCEDURE]
    // leads to that line on the next hundred.
    std::vector<int32_t> jumps_to_next_line;
    int32_t output_position = 0;
    bool output_stream_mode = false;
    std::unique_ptr<char[]> output_buffer;  // OUTPUT_BLOCK + OUTPUT_RESERVE bytes
    int output_fill = 0;
    int32_t output_base = 0;
    std::unique_ptr<char[]> patch_window;  // PATCH_WINDOW bytes
    bool window_loaded = false;  // the window holds what was read from the file there
    int32_t window_base = 0;

    // Statement dispatch: the block stack.
    block_record* block_stack = nullptr;
    block_record* spare_blocks = nullptr;  // popped records kept for the next push

    // DO loops: BREAK and CONTINUE jump lists.
    jump_record* break_list = nullptr;
    jump_record* continue_list = nullptr;

    // CASE blocks.
    case_record* case_list = nullptr;

    // Programs and procedures.
    procedure_record* procedure_table = nullptr;  // newest first
    std::unordered_map<std::string_view, procedure_record*> procedure_index;
    procedure_record* error_procedure = nullptr;
    bool program_started = false;  // a PROGRAM] line has been translated
    int32_t untrapped_error_line = 0;  // PROCEDURE ERROR] that no trap leads to yet; 0: none
    int untrapped_error_file = 0;      // and the index of its file
    bool inside_procedure = false;
    int32_t procedure_line = 0;        // source line of the PROCEDURE open now
    int procedure_file = 0;            // and the index of its file
    bool skipping_definition = false;  // dropping a procedure declared a second time
    // The header lines open the first initialisation block, so that a source
    // that starts with a procedure jumps over it instead of running into it.
    bool inside_initial = true;
    int32_t pending_initend_jump = 0;  // placeholder of the last INITEND; 0 for none
    bool initend_jump_open = false;    // that jump still waits for its target

    // Labels and jumps still waiting for their label.
    label_record* label_list = nullptr;
    label_record* waiting_labels = nullptr;  // defined, waiting for the next line written
    pending_reference* pending_list = nullptr;
    // The newest label of each name, so that a lookup does not walk the list.
    std::unordered_map<std::string_view, label_record*> label_index;
    // The newest waiting jump of each label name; each chains to the older ones.
    std::unordered_map<std::string_view, pending_reference*> pending_index;

    // Diagnostics reported so far: a run that reported any ends with exit code 1.
    long diagnostics_reported = 0;

    // Memory the host lets the buffers take; lowered by tests to force stream mode.
    size_t memory_available = SIZE_MAX;
};

// Thrown to end a run early (start-up file errors, the operator's N at a
// diagnostic); translate_program catches it and returns its exit code.
struct run_stopped {
    int exit_code;
};
