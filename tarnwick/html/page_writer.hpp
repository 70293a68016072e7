// The html page: the program gathered in the page (html/page_model.hpp)
// written as one self-contained HTML5 page to PAGE.HTM, the output work file.
#pragma once

struct run_state;

struct program_page;
struct reserved_word_table;

inline const char PAGE_FILE[] = "PAGE.HTM";

// Writes the page, its keywords marked as the reserved words tell them; a
// write that fails shows the write-failure dialogue (a command run ends with
// the failure).
void write_page(run_state& run, const program_page& page, const reserved_word_table& reserved);
