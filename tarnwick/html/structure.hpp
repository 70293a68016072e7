// The picture of a program's structure on the html page: the main program and
// its subroutines (each GOSUB target, running to the RETURN that ends it) as
// boxes, the GOSUBs and the GOTOs between them as arrows, each box a link to
// its first line; a note instead where the picture cannot be drawn.
#pragma once

#include <string>

struct program_page;

void add_structure(std::string& out, const program_page& page);
