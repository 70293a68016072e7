#include "html/structure.hpp"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <tuple>
#include <vector>

#include "html/page_model.hpp"
#include "platform/graph_layout.hpp"

namespace {

// More boxes than this make a picture nobody can read.
constexpr size_t MOST_BOXES = 300;
// Dot's layout grows fast with the arrows; past this many it takes seconds.
constexpr size_t MOST_ARROWS = 2000;

constexpr int MAIN_BOX = 0;

// The main program and the subroutines: which box each row belongs to, and
// where each box begins and ends.
struct structure {
    std::vector<int> box_of_row;
    std::vector<graph_box> boxes;
    std::vector<graph_arrow> arrows;
};

// The rows that begin a subroutine: the lines a GOSUB names, in row order.
std::vector<int32_t> subroutine_starts(const program_page& page) {
    std::vector<int32_t> starts;
    for (const page_jump& j : page.jumps)
        if (j.keyword == "GOSUB" && page_has_line(page, j.number)) starts.push_back(page.row_of[static_cast<size_t>(j.number)]);
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    return starts;
}

// Whether each row holds a RETURN, from the reserved-word index.
std::vector<bool> rows_with_return(const program_page& page) {
    std::vector<bool> returns(page.lines.size(), false);
    for (const page_entry& e : page.words.entries) {
        if (e.name != "RETURN") continue;
        for (uint32_t k = e.first_line; k < e.first_line + e.line_count; ++k)
            for (size_t row = static_cast<size_t>(page.row_of[static_cast<size_t>(page.words.lines[k])]);
                 row < page.lines.size() && page.lines[row].number == page.words.lines[k]; ++row)
                returns[row] = true;
    }
    return returns;
}

std::string line_range(long first, long last) {
    return first == last ? "line " + std::to_string(first) : "lines " + std::to_string(first) + "-" + std::to_string(last);
}

// A subroutine runs from the line a GOSUB names to the last RETURN before the
// next one begins (an early RETURN inside an IF does not end it); without a
// RETURN, up to the next. Every other row is the main program's.
structure find_boxes(const program_page& page) {
    structure s;
    s.box_of_row.assign(page.lines.size(), MAIN_BOX);
    s.boxes.push_back({"main program", "#L" + std::to_string(page.lines.front().number), "where the program starts"});
    std::vector<int32_t> starts = subroutine_starts(page);
    std::vector<bool> returns = rows_with_return(page);
    for (size_t i = 0; i < starts.size(); ++i) {
        size_t first = static_cast<size_t>(starts[i]);
        size_t limit = i + 1 < starts.size() ? static_cast<size_t>(starts[i + 1]) : page.lines.size();
        size_t last = limit - 1;
        while (last > first && !returns[last]) --last;
        if (!returns[last]) last = limit - 1;
        int box = static_cast<int>(s.boxes.size());
        std::fill(s.box_of_row.begin() + static_cast<long>(first), s.box_of_row.begin() + static_cast<long>(last) + 1, box);
        long number = page.lines[first].number;
        s.boxes.push_back({"GOSUB " + std::to_string(number) + "\n" + line_range(number, page.lines[last].number),
                           "#L" + std::to_string(number), "subroutine at line " + std::to_string(number)});
    }
    return s;
}

// A jump that moves control: RESTORE names DATA and ERL compares.
bool moves_control(std::string_view keyword) { return keyword != "RESTORE" && keyword != "ERL"; }

void find_arrows(const program_page& page, structure& s) {
    std::vector<std::tuple<int, int, bool>> found;
    for (size_t row = 0; row < page.lines.size(); ++row) {
        const page_line& line = page.lines[row];
        for (uint32_t k = line.first_jump; k < line.first_jump + line.jump_count; ++k) {
            const page_jump& j = page.jumps[k];
            if (!page_has_line(page, j.number) || !moves_control(j.keyword)) continue;
            int from = s.box_of_row[row], to = s.box_of_row[static_cast<size_t>(page.row_of[static_cast<size_t>(j.number)])];
            bool call = j.keyword == "GOSUB";
            if (call || from != to) found.emplace_back(from, to, call);
        }
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    for (const auto& [from, to, call] : found) s.arrows.push_back({from, to, call});
}

void add_note(std::string& out, const std::string& note) {
    out += "<p class=\"note\">";
    out += note;
    out += "</p>\n";
}

}  // namespace

void add_structure(std::string& out, const program_page& page) {
    out += "<section id=\"structure\" class=\"pic\"><h2>Structure</h2>\n";
    if (page.lines.empty()) {
        add_note(out, "The program has no lines.");
    } else if (!graph_layout_available()) {
        add_note(out, "This tarnwick was built without Graphviz: no picture of the structure.");
    } else {
        structure s = find_boxes(page);
        find_arrows(page, s);
        std::string svg;
        if (s.boxes.size() > MOST_BOXES || s.arrows.size() > MOST_ARROWS)
            add_note(out, std::to_string(s.boxes.size() - 1) + " subroutines and " + std::to_string(s.arrows.size()) +
                              " arrows between them are too many to draw readably.");
        else if ((svg = graph_as_svg(s.boxes, s.arrows)).empty())
            add_note(out, "Graphviz could not lay out the structure.");
        else {
            add_note(out, "The main program and each subroutine (a line a GOSUB names, up to its last RETURN) as a "
                          "box, a link to its first line; solid arrows are GOSUBs, dashed ones GOTO, THEN, ELSE, "
                          "RESUME, RETURN or RUN jumps from one box into another.");
            out += svg;
        }
    }
    out += "</section>\n";
}
