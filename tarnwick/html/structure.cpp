#include "html/structure.hpp"

void add_structure(std::string& out) {
    out += "<section id=\"structure\" class=\"pic\"><h2>Structure</h2>\n"
           "<p class=\"note\">No picture yet.</p></section>\n";
}
