#include "xref/table_sorts.hpp"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "platform/clock.hpp"
#include "platform/screen.hpp"
#include "run/keys.hpp"

namespace {

const std::string BLANKS_79(79, ' ');

// Shell sort of positions 1..n: in_order(a, b) tells whether the element at a
// may stay before the one at b, exchange(a, b) swaps them, and after_pass runs
// after each value of j.
template <typename InOrder, typename Exchange, typename AfterPass>
void shell_sort(long n, InOrder in_order, Exchange exchange, AfterPass after_pass) {
    for (long gap = n / 2; gap > 0; gap /= 2) {
        for (long j = gap + 1; j <= n; ++j) {
            for (long k = j - gap; k > 0 && !in_order(k, k + gap); k -= gap) exchange(k, k + gap);
            after_pass();
        }
    }
}

void show_sorting_mark() {
    screen_locate(25, 1);
    screen_print("** SORTING");
}

struct sort_screen {
    int row;
    int col;
};

sort_screen start_table_sort(const run_state& run, const char* what) {
    screen_print_line(std::string("START - ") + what + " TABLE SORT : " + clock_time_of_day());
    alarm(run);
    sort_screen saved{screen.row, screen.col};
    screen_locate(25, 1);
    screen_show_cursor(false);
    screen_print(BLANKS_79);
    show_sorting_mark();
    return saved;
}

void flicker_sorting_mark() {
    screen_locate(25, 1);
    screen_print("          ");
    show_sorting_mark();
}

void end_table_sort(const sort_screen& saved) {
    screen_locate(25, 1);
    screen_print(BLANKS_79);
    screen_locate(saved.row, saved.col);
}

// Moving an entry moves its key, count and slot; last_ref_line is not read
// after the line pass and stays.
void exchange_entries(reference_tables& tables, long a, long b) {
    reference_slot& x = tables.slots[a];
    reference_slot& y = tables.slots[b];
    std::swap(x.key, y.key);
    std::swap(x.ref_count, y.ref_count);
    std::swap(x.entry_slot, y.entry_slot);
}

}  // namespace

void sort_line_number_table(const run_state& run, reference_tables& tables) {
    sort_screen saved = start_table_sort(run, "LINE NUMBER");
    shell_sort(
        tables.slots_used, [&tables](long a, long b) { return tables.slots[b].key >= tables.slots[a].key; },
        [&tables](long a, long b) { exchange_entries(tables, a, b); }, flicker_sorting_mark);
    end_table_sort(saved);
    screen_newline();
    screen_print_line("FINISH- LINE NUMBER TABLE SORT : " + clock_time_of_day());
    alarm(run);
    screen_newline();
}

void sort_data_name_table(const run_state& run, reference_tables& tables) {
    sort_screen saved = start_table_sort(run, "DATA NAME");
    shell_sort(
        tables.slots_used,
        [&tables](long a, long b) { return std::strcmp(tables.names[b], tables.names[a]) >= 0; },
        [&tables](long a, long b) {
            exchange_entries(tables, a, b);
            char held[NAME_LIMIT + 1];
            std::strcpy(held, tables.names[a]);
            std::strcpy(tables.names[a], tables.names[b]);
            std::strcpy(tables.names[b], held);
        },
        flicker_sorting_mark);
    end_table_sort(saved);
    screen_print_line("FINISH- DATA NAME TABLE SORT : " + clock_time_of_day());
    alarm(run);
}

void sort_line_keys(int16_t* lines, long count) {
    // Lines nearly always arrive in order, and the sort would exchange nothing.
    if (std::is_sorted(lines, lines + count)) return;
    // Position p is lines[p - 1].
    shell_sort(
        count, [lines](long a, long b) { return lines[b - 1] >= lines[a - 1]; },
        [lines](long a, long b) { std::swap(lines[a - 1], lines[b - 1]); }, [] {});
}
