#include "xref/reference_file.hpp"

#include <algorithm>
#include <cstring>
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
// written per system call during the line pass. The read block holds the
// whole file of every program of up to a million references, so a report of
// such a program reads the file once and then goes through the block for each
// entry.
constexpr long BLOCK_RECORDS = 1L << 20;
constexpr long WRITE_RECORDS = 16384;
// Records tested together while gathering: most records belong to other
// entries, and eight of them are passed over with two or three wide compares.
constexpr long RECORDS_AT_ONCE = 8;

unsigned char block[BLOCK_RECORDS * RECORD_LENGTH];
// The records the block holds: block_count records from record block_first on.
long block_first = 0;
long block_count = 0;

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

// Reads count records from record first on into the block, unless it holds
// them already, retrying after a failure; records past the end of the file
// read as zeros, as BASIC's GET does.
void read_records(long first, long count) {
    if (first == block_first && count <= block_count) return;
    block_count = 0;
    for (;;) {
        state.pending_file_action = READING_RECORD;
        long got = 0;
        int error = file_get_records(XREF_FILE, first, count, block, got);
        if (error == 0) {
            std::fill(block + got * RECORD_LENGTH, block + count * RECORD_LENGTH, 0);
            block_first = first;
            block_count = count;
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

uint32_t record_word(const unsigned char* record) {
    uint32_t word;
    std::memcpy(&word, record, sizeof word);
    return word;
}

// Appends the referencing line of a record of the buffer's entry; returns
// whether the buffer had to be compacted.
bool take_if_entry(reference_buffer& buffer, const unsigned char* record) {
    return get_key(record) == buffer.key && append_line(buffer, get_key(record + 2));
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
        // The block may hold zeros read past the old end of the file.
        block_count = 0;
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
    block_count = 0;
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
    // A record as one 32-bit word, its entry key alone kept by the mask.
    unsigned char key_bytes[RECORD_LENGTH] = {}, mask_bytes[RECORD_LENGTH] = {0xFF, 0xFF};
    put_key(key_bytes, key);
    const uint32_t key_word = record_word(key_bytes), key_mask = record_word(mask_bytes);
    for (long first = 1; first <= state.records_written; first += BLOCK_RECORDS) {
        long count = std::min(BLOCK_RECORDS, state.records_written - first + 1);
        read_records(first, count);
        long i = 0;
        for (; i + RECORDS_AT_ONCE <= count; i += RECORDS_AT_ONCE) {
            unsigned hits = 0;
            for (long j = 0; j < RECORDS_AT_ONCE; ++j)
                hits |= (record_word(block + (i + j) * RECORD_LENGTH) & key_mask) == key_word;
            if (hits == 0) continue;
            for (long j = 0; j < RECORDS_AT_ONCE; ++j)
                compacted |= take_if_entry(buffer, block + (i + j) * RECORD_LENGTH);
        }
        for (; i < count; ++i) compacted |= take_if_entry(buffer, block + i * RECORD_LENGTH);
    }
    // Once compacted, every line is taken once, also those gathered after it.
    if (compacted) {
        compact_buffer(buffer);
    } else {
        sort_reference_buffer(buffer);
    }
}
