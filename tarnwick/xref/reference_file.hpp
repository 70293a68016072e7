// LINENOS.XRF, file 3: one 4-byte record per (entry, referencing line) pair,
// two little-endian 16-bit keys, written in the order the references are found.
// A record that cannot be written or read shows the record-failure dialogue and
// is tried again, at the same record number, until it succeeds or Esc ends the
// run.
#pragma once

#include <cstdint>

struct run_state;

struct reference_tables;

// Opens drive + LINENOS.XRF as random file 3 with 4-byte records, once per
// run. After a failure and its dialogue error_text is left non-empty, so that
// the caller asks for the drive again.
void open_reference_file(run_state& run);
// Appends the record (key, line_key) as record records_written + 1. Records
// go to the file in blocks; a block that cannot be written shows the dialogue
// and is written again at the same record numbers.
void write_reference_record(run_state& run, int16_t key, int16_t line_key);
// Writes the records still held back; reading the file does it first.
void flush_reference_records(run_state& run);
// At the end of a run, however it ended: the records held back are written
// once more without a dialogue (nothing is waited for any more) and file 3 closed.
void close_reference_file(const run_state& run);

struct reference_record {
    int16_t key;
    int16_t line_key;
};
reference_record read_reference_record(run_state& run, long n);

// Fills the tables' reference buffer with the referencing lines of the entry with this
// key and slot, in ascending order; a line that follows itself in the file is
// taken once. One read of the file gathers the lines of this entry and of the
// entries after it in the table, so that a report reads the file once (or a
// few times for a program of many millions of references), not once an entry.
void gather_entry_lines(run_state& run, reference_tables& tables, int16_t key, int16_t entry_slot);
