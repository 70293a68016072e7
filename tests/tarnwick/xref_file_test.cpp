// LINENOS.XRF: its records, the gathering of one entry's lines, and the
// record-failure dialogue.
#include <gtest/gtest.h>
#include <unistd.h>

#include "xref_harness.hpp"

TEST(XrefFile, GatheringReadsEveryBlockAndTakesARepeatedLineOnce) {
    xref_session session(2);
    // More records than one read takes, the entry's lines spread over them.
    std::vector<scanned_line> lines;
    for (long n = 1; n <= 40000; ++n) lines.push_back({n, {n % 1000 == 0 ? "GOTO 7:GOTO 8" : "GOTO 8"}});
    EXPECT_EQ(session.collect(lines), -1);
    EXPECT_EQ(session.run.records_written, 40040);
    gather_entry_lines(session.run, session.tables, line_key(7), 2);
    ASSERT_EQ(session.tables.buffer.count, 40);
    EXPECT_EQ(session.tables.buffer.lines[0], line_key(1000));
    EXPECT_EQ(session.tables.buffer.lines[39], line_key(40000));
    EXPECT_EQ(session.tables.buffer.key, line_key(7));
    EXPECT_EQ(session.tables.buffer.entry_slot, 2);
    // Two records of the same entry and line in a row are one reference.
    write_reference_record(session.run, line_key(7), line_key(40000));
    gather_entry_lines(session.run, session.tables, line_key(7), 2);
    EXPECT_EQ(session.tables.buffer.count, 40);
}

TEST(XrefFile, RepeatedLineNumbersBeyondTheBufferKeepEveryDistinctLine) {
    xref_session session(2);
    // A program that repeats its line numbers can reference an entry more often
    // than there are line keys.
    for (long pass = 0; pass < 3; ++pass)
        for (long n = 0; n < 30000; ++n)
            write_reference_record(session.run, line_key(5), line_key(n * 2 + pass % 2));
    gather_entry_lines(session.run, session.tables, line_key(5), 1);
    ASSERT_EQ(session.tables.buffer.count, 60000);
    for (long i = 0; i < 60000; ++i) ASSERT_EQ(session.tables.buffer.lines[i], line_key(i)) << i;
}

TEST(XrefFile, EntriesBeyondWhatOneReadGathersAreAllComplete) {
    xref_session session(2);
    // 80 entries referenced from 60,000 lines each: more lines than one read
    // of the file gathers, so the report's later entries take another read.
    constexpr int ENTRIES = 80;
    constexpr long LINES = 60000;
    for (long n = 0; n < LINES; ++n)
        for (int e = 0; e < ENTRIES; ++e)
            write_reference_record(session.run, line_key(65000 - e), line_key(n));
    for (int e = 0; e < ENTRIES; ++e) session.tables.slots[e + 1].key = line_key(65000 - ENTRIES + 1 + e);
    session.tables.slots_used = ENTRIES;
    for (int slot = 1; slot <= ENTRIES; ++slot) {
        gather_entry_lines(session.run, session.tables, session.tables.slots[slot].key,
                           static_cast<int16_t>(slot));
        ASSERT_EQ(session.tables.buffer.count, LINES) << slot;
        EXPECT_EQ(session.tables.buffer.lines[0], line_key(0)) << slot;
        EXPECT_EQ(session.tables.buffer.lines[LINES - 1], line_key(LINES - 1)) << slot;
    }
}

TEST(XrefFile, DiskFullShowsTheRecordDialogueAndRetriesTheSameRecord) {
    xref_session session(2, "X\x1b");
    file_close(XREF_FILE);
    ASSERT_EQ(symlink("/dev/full", session.dir.file("FULL.XRF").c_str()), 0);
    ASSERT_EQ(file_open_random(XREF_FILE, "FULL.XRF", 4), 0);
    session.run.xref_drive = "C:";
    screen_locate(7, 3);
    EXPECT_EQ(session.collect({{10, {"GOTO 20"}}}), -1);
    EXPECT_EQ(session.ending([&] { flush_reference_records(session.run); }), END_AT_EXIT_PROMPT);
    auto frames = transcript_frames(session.frames);
    ASSERT_EQ(frames.size(), 2u);
    for (const auto& f : frames) {
        EXPECT_EQ(row_of(f, 25), "INPUT/OUTPUT ERROR ON FILE :C:LINENOS.XRF : DISK FULL");
        EXPECT_EQ(row_of(f, 24), "CORRECT PROBLEM AND PRESS ANY KEY TO CONTINUE");
    }
    // The retry wrote record 1 again rather than a second record.
    EXPECT_EQ(session.run.records_written, 1);
    EXPECT_EQ(session.run.pending_file_action, 1);
}
