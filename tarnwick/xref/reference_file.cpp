#include "xref/reference_file.hpp"

#include <algorithm>
#include <iterator>
#include <string>

#include "platform/files.hpp"
#include "platform/screen.hpp"
#include "run/errors.hpp"
#include "run/run_state.hpp"
#include "run/work_files.hpp"
#include "xref/reference_table.hpp"
#include "xref/table_sorts.hpp"

namespace {

constexpr int RECORD_LENGTH = 4;
constexpr int WRITING_RECORD = 1;
constexpr int READING_RECORD = 6;
// Records read per system call while gathering, and records written per
// system call during the line pass.
constexpr long READ_RECORDS = 16384;
constexpr long WRITE_RECORDS = 16384;
// Line keys one read of the file gathers: every entry of a program of up to
// four million references at once. The store is touched only as far as a
// program fills it.
constexpr long GATHER_LINES = 1L << 22;
constexpr int KEYS = 65536;  // every 16-bit key, at index key + 32768

unsigned char block[READ_RECORDS * RECORD_LENGTH];
// The records the block holds: block_count records from record block_first on.
long block_first = 0;
long block_count = 0;

// Records not yet in the file: they follow the last record the file holds.
unsigned char unwritten[WRITE_RECORDS * RECORD_LENGTH];
long unwritten_count = 0;

// Records written for each entry key in this run, counted as they are written.
int32_t records_of_key[KEYS];

// The referencing lines of a group of entries, gathered in one read of the
// file: each entry's lines as the reference buffer would take them, in its
// own stretch of the store, as long as the file has records of the entry.
struct gathered_entry {
    int16_t key;
    long start;     // in lines_store
    long capacity;  // the entry's records, at most a reference buffer
    long count;
    bool compacted;
};
int16_t lines_store[GATHER_LINES];
gathered_entry group[TABLE_SLOTS + 2];  // group[1..group_size]
int group_size = 0;
int16_t group_of_key[KEYS];  // an entry's place in the group, 0 for none
long group_records = -1;     // records_written when the group was gathered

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
void record_failure(run_state& run, int error) {
    if (run.pending_file_action != WRITING_RECORD && run.pending_file_action != READING_RECORD)
        program_trap(run, "PROGRAM TRAP REACHED - RANDOM IO ROUTINES");
    int row = screen.row, col = screen.col;
    lookup_error_text(run, error);
    retry_dialogue(
        run,
        "INPUT/OUTPUT ERROR ON FILE :" + run.xref_drive + XREF_FILE_NAME + " : " + run.error_text,
        RETRY_RECORD);
    screen_colour(7, 0);
    clear_status_lines();
    screen_locate(row, col);
}

// Reads count records from record first on into the block, unless it holds
// them already, retrying after a failure; records past the end of the file
// read as zeros, as BASIC's GET does.
void read_records(run_state& run, long first, long count) {
    if (first == block_first && count <= block_count) return;
    block_count = 0;
    for (;;) {
        run.pending_file_action = READING_RECORD;
        long got = 0;
        int error = file_get_records(XREF_FILE, first, count, block, got);
        if (error == 0) {
            std::fill(block + got * RECORD_LENGTH, block + count * RECORD_LENGTH, 0);
            block_first = first;
            block_count = count;
            return;
        }
        record_failure(run, error);
    }
}

// Lines filled to the brim can only come from a program that repeats line
// numbers: they are put in order and taken once each, which makes room for
// every distinct line.
void compact_lines(int16_t* lines, long& count) {
    sort_line_keys(lines, count);
    long kept = 0;
    for (long i = 0; i < count; ++i)
        if (kept == 0 || lines[kept - 1] != lines[i]) lines[kept++] = lines[i];
    count = kept;
}

// Takes the referencing line of one record of the entry as the reference
// buffer does: not again right after itself, and once the buffer is full the
// lines are compacted (a buffer still full holds every line key already).
void take_line(gathered_entry& entry, int16_t line_key) {
    int16_t* lines = lines_store + entry.start;
    if (entry.count > 0 && lines[entry.count - 1] == line_key) return;
    if (entry.count == BUFFER_LINES) {
        compact_lines(lines, entry.count);
        entry.compacted = true;
    }
    // Only a file changed behind the run's back can hold more records.
    if (entry.count < entry.capacity) lines[entry.count++] = line_key;
}

// Adds the entry of key to the group while the store has room for it.
bool join_group(int16_t key, long& used) {
    int index = key + KEYS / 2;
    long records = records_of_key[index];
    if (records == 0 || group_of_key[index] != 0) return true;
    long capacity = std::min(records, BUFFER_LINES);
    if (used + capacity > GATHER_LINES) return false;
    group[++group_size] = {key, used, capacity, 0, false};
    group_of_key[index] = static_cast<int16_t>(group_size);
    used += capacity;
    return true;
}

// The group of the entry of key and of the entries the report prints after
// it (the table's later slots), as many as the store holds, gathered in one
// read of the whole file.
void gather_group(run_state& run, const reference_tables& tables, int16_t key) {
    for (int g = 1; g <= group_size; ++g) group_of_key[group[g].key + KEYS / 2] = 0;
    group_size = 0;
    long used = 0;
    join_group(key, used);
    int slot = 1;
    while (slot <= tables.slots_used && tables.slots[slot].key != key) ++slot;
    for (++slot; slot <= tables.slots_used; ++slot)
        if (tables.slots[slot].key != EMPTY_KEY && !join_group(tables.slots[slot].key, used)) break;
    group_records = run.records_written;
    for (long first = 1; first <= run.records_written; first += READ_RECORDS) {
        long count = std::min(READ_RECORDS, run.records_written - first + 1);
        read_records(run, first, count);
        for (const unsigned char* record = block; record < block + count * RECORD_LENGTH;
             record += RECORD_LENGTH)
            if (int g = group_of_key[get_key(record) + KEYS / 2]) take_line(group[g], get_key(record + 2));
    }
}

}  // namespace

void open_reference_file(run_state& run) {
    if (run.reference_file_open) return;
    run.reference_file_open = true;
    run.error_text = "";
    unwritten_count = 0;
    std::fill(std::begin(records_of_key), std::end(records_of_key), 0);
    group_records = -1;
    int error = file_open_random(XREF_FILE, run.xref_drive + XREF_FILE_NAME, RECORD_LENGTH);
    if (error == 0) return;
    int row = screen.row, col = screen.col;
    lookup_error_text(run, error);
    retry_dialogue(run,
                   run.activity_text + " OPEN ON " + XREF_FILE_NAME + " FAILED. " + run.error_text,
                   RETRY_OPEN);
    clear_status_lines();
    screen_locate(row, col);
    run.reference_file_open = false;
}

void write_reference_record(run_state& run, int16_t key, int16_t line_key) {
    open_reference_file(run);
    unsigned char* record = unwritten + unwritten_count * RECORD_LENGTH;
    put_key(record, key);
    put_key(record + 2, line_key);
    ++records_of_key[key + KEYS / 2];
    ++run.records_written;
    if (++unwritten_count == WRITE_RECORDS) flush_reference_records(run);
}

void flush_reference_records(run_state& run) {
    while (unwritten_count > 0) {
        run.pending_file_action = WRITING_RECORD;
        long first = run.records_written - unwritten_count + 1;
        // The block may hold zeros read past the old end of the file.
        block_count = 0;
        int error = file_put_records(XREF_FILE, first, unwritten_count, unwritten);
        if (error == 0) {
            unwritten_count = 0;
        } else {
            record_failure(run, error);
        }
    }
}

void close_reference_file(const run_state& run) {
    if (unwritten_count > 0) {
        long first = run.records_written - unwritten_count + 1;
        file_put_records(XREF_FILE, first, unwritten_count, unwritten);
    }
    unwritten_count = 0;
    block_count = 0;
    file_close(XREF_FILE);
}

reference_record read_reference_record(run_state& run, long n) {
    flush_reference_records(run);
    read_records(run, n, 1);
    return {get_key(block), get_key(block + 2)};
}

void gather_entry_lines(run_state& run, reference_tables& tables, int16_t key, int16_t entry_slot) {
    flush_reference_records(run);
    reference_buffer& buffer = tables.buffer;
    buffer.key = key;
    buffer.entry_slot = entry_slot;
    buffer.count = 0;
    int index = key + KEYS / 2;
    if (records_of_key[index] == 0) return;
    if (group_records != run.records_written || group_of_key[index] == 0)
        gather_group(run, tables, key);
    const gathered_entry& entry = group[group_of_key[index]];
    std::copy(lines_store + entry.start, lines_store + entry.start + entry.count, buffer.lines);
    buffer.count = entry.count;
    // Once compacted, every line is taken once, also those gathered after it.
    if (entry.compacted) {
        compact_lines(buffer.lines, buffer.count);
    } else {
        sort_line_keys(buffer.lines, buffer.count);
    }
}
