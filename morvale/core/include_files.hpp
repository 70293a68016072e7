// The include stack: the reader returns through it to the including file.
#pragma once

#include "core/run_state.hpp"

// INCLUDE name]: the named file's lines come next, then the rest of this file.
int include_file(run_state& run, char* name);
// The current include file has ended: the including file becomes current again
// at the line after its INCLUDE statement, with its own line count.
void return_from_include(run_state& run);
