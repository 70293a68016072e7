// Driving the cross-referencer in-process: a run state of its own, as the menu
// leaves it, LINENOS.XRF and the printer file in a temporary directory, the
// statements of each line handed to collect_references as the statement scanner
// hands them on.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/clock.hpp"
#include "run/run_end.hpp"
#include "run/run_state.hpp"
#include "tarnwick_harness.hpp"
#include "xref/printer.hpp"
#include "xref/reference_file.hpp"
#include "xref/reference_table.hpp"
#include "xref/references.hpp"
#include "xref/reports.hpp"
#include "xref/table_sorts.hpp"

// A program line as the scanner sees it: its number and its statements.
struct scanned_line {
    long number;
    std::vector<std::string> statements;
};

constexpr int16_t line_key(long number) { return static_cast<int16_t>(number - 32767); }

struct xref_session {
    temp_dir dir;
    std::string frames;
    std::unique_ptr<reference_tables> owned_tables = std::make_unique<reference_tables>();
    reference_tables& tables = *owned_tables;
    run_state run{};

    // A run of the given option up to the end of the reading pass, with the
    // date and time fixed at 03-04-2024 @ 05:06:07.
    explicit xref_session(int option, const std::string& keys = "") {
        screen_reset();
        drives_reset(dir.path);
        printer_use_path(dir.file("LPT1.PRN"));
        console_open_memory(&frames);
        keyboard_open_memory(keys);
        clock_fix(2024, 3, 4, 5, 6, 7);
        run.menu_option = option;
        run.run_mode = option == 5 ? 2 : option;
        run.input_file_spec = "PROG.BAS";
        run.activity_text = "CREATING LINE NUMBER FILE";
        run.printer_prepared = true;
        printer_set_width(CONDENSED_WIDTH);
        prepare_reference_tables(tables, run.run_mode);
        if (option != 5) open_reference_file(run);
    }
    ~xref_session() {
        close_reference_file(run);
        file_close_all();
        printer_close();
        clock_follow_host();
    }

    // Hands on every statement; how the run ended (-1: it did not end).
    int collect(const std::vector<scanned_line>& lines) {
        return ending([&] {
            for (const auto& line : lines)
                for (const auto& statement : line.statements)
                    collect_references(run, tables, statement.data(),
                                       static_cast<int>(statement.size()), line_key(line.number));
        });
    }

    // The run summary's sort and report for the run mode.
    int report() {
        return ending([this] {
            if (run.run_mode == 2) {
                sort_line_number_table(run, tables);
                print_line_number_report(run, tables);
            } else {
                if (run.run_mode == 3) sort_data_name_table(run, tables);
                print_name_report(run, tables);
            }
        });
    }

    template <typename Part>
    int ending(Part part) {
        try {
            part();
        } catch (const run_end& end) {
            return end.kind;
        }
        return -1;
    }

    std::string printed() {
        printer_close();
        return read_file(dir.file("LPT1.PRN"));
    }
    std::string xrf() {
        flush_reference_records(run);
        return read_file(dir.file("LINENOS.XRF"));
    }

    // The entries of the table in slot order: (line number or name, ref_count).
    std::vector<std::pair<std::string, long>> entries() const {
        std::vector<std::pair<std::string, long>> found;
        for (int slot = 1; slot <= tables.slots_used; ++slot) {
            const reference_slot& s = tables.slots[slot];
            if (run.run_mode == 2 && s.key != EMPTY_KEY)
                found.emplace_back(std::to_string(s.key + 32767), s.ref_count);
            if (run.run_mode != 2 && tables.names[slot][0] != '\0')
                found.emplace_back(tables.names[slot], s.ref_count);
        }
        return found;
    }
};

// Little-endian record bytes of LINENOS.XRF.
inline std::string xrf_record(long entry_key, long referencing_line) {
    std::string r(4, '\0');
    auto k = static_cast<uint16_t>(static_cast<int16_t>(entry_key));
    auto l = static_cast<uint16_t>(line_key(referencing_line));
    r[0] = static_cast<char>(k & 0xFF);
    r[1] = static_cast<char>(k >> 8);
    r[2] = static_cast<char>(l & 0xFF);
    r[3] = static_cast<char>(l >> 8);
    return r;
}

// The heading of one page of a report, as printed.
inline std::string report_heading(const std::string& title, const std::string& column_1,
                                  const std::string& column_2) {
    return "\r\x0c\r\nPROGRAM : PROG.BAS" + std::string(75, ' ') + "03-04-2024 @ 05:06:07\r\n\r\n" +
           title + "\r\n\r\n" + column_1 + "\r\n" + column_2 + "\r\n";
}

inline std::string line_number_heading() {
    return report_heading(std::string(35, ' ') + "LINE NUMBER CROSS-REFERENCE", " LINE",
                          "NUMBER                -------REFERENCES------REFERENCES------"
                          "REFERENCES------REFERENCES------");
}

inline std::string data_name_heading() {
    return report_heading(std::string(35, ' ') + "DATA NAME CROSS-REFERENCE", " DATA",
                          " NAME                 ------REFERENCES------REFERENCES------"
                          "REFERENCES------REFERENCES------");
}

inline std::string reserved_word_heading() {
    return report_heading(std::string(30, ' ') + "RESERVED WORD CROSS-REFERENCE", " RESERVED",
                          "   WORD               ------REFERENCES------REFERENCES------"
                          "REFERENCES------REFERENCES------");
}

// One printer row: texts at column 1 and at the reference columns 20, 28, ...
inline std::string row(const std::string& first, const std::vector<long>& refs) {
    std::string text = first;
    for (size_t i = 0; i < refs.size(); ++i) {
        text.resize(19 + 8 * i, ' ');
        text += ' ';
        text += std::to_string(refs[i]);
        text += ' ';
    }
    return text + "\r\n";
}

inline const std::string CLOSING_NOTE =
    "\r\n\r\nNOTE: LINE NUMBER APPLIES TO ANY line-number REFERENCED BY A :\r\n\r\n"
    "     GOTO, GOSUB, RESUME, RESTORE, RETURN, RUN, THEN, ELSE OR ERL STATEMENT\r\n\r\n";
