#include "xref/reference_file.hpp"

#include <algorithm>
#include <string>

#include "platform/files.hpp"
#include "platform/screen.hpp"
#include "shell/errors.hpp"
#include "shell/run_state.hpp"
#include "xref/reference_table.hpp"
#include "xref/table_sorts.hpp"

namespace {

constexpr int RECORD_LENGTH = 4;
constexpr int WRITING_RECORD = 1;
constexpr int READING_RECORD = 6;
// Records read per system call while gathering an entry's lines, and records
// written per system call during the line pass.
constexpr long BLOCK_RECORDS = 65536;
constexpr long WRITE_RECORDS = 16384;

unsigned char block[BLOCK_RECORDS * RECORD_LENGTH];

// Records not yet in the file: they follow the last record the file holds.
unsigned char unwritten[WRITE_RECORDS * RECORD_LENGTH];
long unwritten_count = 0;

void put_key(unsigned char* bytes, int16_t value) {
    auto u = static_cast<uint16_t>(value);
    bytes[0] = static_cast<unsigned char>(u & 0xFF);
    bytes[1] = static_cast<unsigned char>(u >> 8);
}

int16_t get_key(const unsigned char* bytes) {
    return static_cast<int16_t>(static_cast<uint16_t>(bytes[0] | bytes[1] << 8));
}

// The dialogue of a failed record write or read; returns for the retry of the
// action pending_file_action names.
void record_failure(int error) {
    if (state.pending_file_action != WRITING_RECORD && state.pending_file_action != READING_RECORD)
        program_trap("PROGRAM TRAP REACHED - RANDOM IO ROUTINES");
    int row = screen.row, col = screen.col;
    lookup_error_text(error);
    retry_dialogue("INPUT/OUTPUT ERROR ON FILE :" + state.xref_drive + XREF_FILE_NAME + " : " +
                       state.error_text,
                   RETRY_RECORD);
    screen_colour(7, 0);
    clear_status_lines();
    screen_locate(row, col);
}

// Reads count records from record first on, retrying the same block after a
// failure; records past the end of the file read as zeros, as BASIC's GET does.
void read_records(long first, long count) {
    for (;;) {
        state.pending_file_action = READING_RECORD;
        long got = 0;
        int error = file_get_records(XREF_FILE, first, count, block, got);
        if (error == 0) {
            std::fill(block + got * RECORD_LENGTH, block + count * RECORD_LENGTH, 0);
            return;
        }
        record_failure(error);
    }
}

// A buffer filled to the brim can only come from a program that repeats line
// numbers: its lines are put in order and taken once each, which makes room
// for every distinct line.
void compact_buffer(reference_buffer& buffer) {
    sort_reference_buffer(buffer);
    long kept = 0;
    for (long i = 0; i < buffer.count; ++i)
        if (kept == 0 || buffer.lines[kept - 1] != buffer.lines[i])
            buffer.lines[kept++] = buffer.lines[i];
    buffer.count = kept;
}

// Returns whether the buffer had to be compacted.
bool append_line(reference_buffer& buffer, int16_t line_key) {
    if (buffer.count > 0 && buffer.lines[buffer.count - 1] == line_key) return false;
    bool full = buffer.count == BUFFER_LINES;
    if (full) compact_buffer(buffer);
    // A buffer still full holds every line key already.
    if (buffer.count < BUFFER_LINES) buffer.lines[buffer.count++] = line_key;
    return full;
}

}  // namespace

void open_reference_file() {
    if (state.reference_file_open) return;
    state.reference_file_open = true;
    state.error_text = "";
    unwritten_count = 0;
    int error = file_open_random(XREF_FILE, state.xref_drive + XREF_FILE_NAME, RECORD_LENGTH);
    if (error == 0) return;
    int row = screen.row, col = screen.col;
    lookup_error_text(error);
    retry_dialogue(state.activity_text + " OPEN ON " + XREF_FILE_NAME + " FAILED. " +
                       state.error_text,
                   RETRY_OPEN);
    clear_status_lines();
    screen_locate(row, col);
    state.reference_file_open = false;
}

void write_reference_record(int16_t key, int16_t line_key) {
    open_reference_file();
    unsigned char* record = unwritten + unwritten_count * RECORD_LENGTH;
    put_key(record, key);
    put_key(record + 2, line_key);
    ++state.records_written;
    if (++unwritten_count == WRITE_RECORDS) flush_reference_records();
}

void flush_reference_records() {
    while (unwritten_count > 0) {
        state.pending_file_action = WRITING_RECORD;
        long first = state.records_written - unwritten_count + 1;
        int error = file_put_records(XREF_FILE, first, unwritten_count, unwritten);
        if (error == 0) {
            unwritten_count = 0;
        } else {
            record_failure(error);
        }
    }
}

void close_reference_file() {
    if (unwritten_count > 0) {
        long first = state.records_written - unwritten_count + 1;
        file_put_records(XREF_FILE, first, unwritten_count, unwritten);
    }
    unwritten_count = 0;
    file_close(XREF_FILE);
}

reference_record read_reference_record(long n) {
    flush_reference_records();
    read_records(n, 1);
    return {get_key(block), get_key(block + 2)};
}

void gather_entry_lines(int16_t key, int16_t entry_slot) {
    reference_buffer& buffer = xref.buffer;
    buffer.key = key;
    buffer.count = 0;
    buffer.entry_slot = entry_slot;
    bool compacted = false;
    flush_reference_records();
    const unsigned char low = static_cast<unsigned char>(static_cast<uint16_t>(key) & 0xFF);
    const unsigned char high = static_cast<unsigned char>(static_cast<uint16_t>(key) >> 8);
    for (long first = 1; first <= state.records_written; first += BLOCK_RECORDS) {
        long count = std::min(BLOCK_RECORDS, state.records_written - first + 1);
        read_records(first, count);
        for (long i = 0; i < count; ++i) {
            const unsigned char* record = block + i * RECORD_LENGTH;
            if (record[0] == low && record[1] == high)
                compacted |= append_line(buffer, get_key(record + 2));
        }
    }
    // Once compacted, every line is taken once, also those gathered after it.
    if (compacted) {
        compact_buffer(buffer);
    } else {
        sort_reference_buffer(buffer);
    }
}
