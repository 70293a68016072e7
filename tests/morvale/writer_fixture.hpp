// A run writing OUT.BAS in a fresh directory, its buffers set up as the driver
// sets them up, for tests that call the output writer or the statement
// handlers directly instead of translating a source.
#pragma once

#include <cstring>
#include <memory>
#include <string>

#include "core/output_writer.hpp"
#include "harness.hpp"
#include "statements/handlers.hpp"

struct writer_fixture {
    temp_dir dir;
    std::unique_ptr<run_state> run = std::make_unique<run_state>();
    std::string console;

    explicit writer_fixture(size_t memory = SIZE_MAX) {
        host_reset_drives(dir.path);
        console_use_memory(&console, "");
        run->memory_available = memory;
        setup_buffers(*run);
        std::strcpy(run->startup_directory, "C:\\");
        run->output_file = file_create("OUT.BAS");
        advance_line_counter(*run);
    }
    ~writer_fixture() {
        file_close(run->output_file);  // a test that never closed the output
        free_statement_records(*run);
        console_use_host();
    }
    writer_fixture(const writer_fixture&) = delete;
    writer_fixture& operator=(const writer_fixture&) = delete;

    void emit(std::string text) { emit_line(*run, text.data()); }
    // Completes the output and delivers it: the bytes of OUT.BAS.
    std::string close() {
        complete_output(*run);
        file_deliver(run->output_file);
        run->output_file = NO_FILE;
        return read_file(dir.file("OUT.BAS"));
    }
};
