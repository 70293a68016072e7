// A test hook in the platform layer: a test or a fuzz target installs a
// function that may fail any host open, read or write with an errno of its
// choice, or let only part of a read or write through, so that every failure
// dialogue can be reached in-process. The program itself never installs one:
// without a hook every operation goes to the host as it stands.
#pragma once

#include <cstddef>

enum fault_site {
    FAULT_FILE_OPEN,      // opening a numbered file
    FAULT_FILE_READ,      // reading file 1, 2 or 3
    FAULT_FILE_WRITE,     // writing file 2 or 3
    FAULT_FILE_DELETE,    // deleting a file
    FAULT_LISTING,        // listing a directory
    FAULT_PRINTER_OPEN,   // opening the printer file
    FAULT_PRINTER_WRITE,  // writing the printer file
    FAULT_OUTPUT_STEP,    // each final step of a command's output: chmod, close, rename
    FAULT_CONSOLE_WRITE,  // writing the screen or its transcript
};

// Returns 0 to let the operation go ahead, with size possibly made smaller
// (a short read or write), or the errno the operation fails with.
using fault_hook = int (*)(fault_site site, size_t& size);

// nullptr removes the hook.
void set_fault_hook(fault_hook hook);
// What the hook says about one operation of size bytes (0 without a hook).
int injected_fault(fault_site site, size_t& size);
