#include "statements/dispatch.hpp"

#include "core/driver.hpp"

void translate_bracket_line(run_state& run, char* line, int) {
    // Statement dispatch is not built yet: until it is, a bracket-marked line
    // goes through the plain-line path unchanged.
    translate_plain_line(run, line);
}
