/*
 * Keeps one hook pointer; while it is null, size stays untouched.
 */
#include "platform/fault_injection.hpp"

namespace {

fault_hook installed = nullptr;

}  // namespace

void set_fault_hook(fault_hook hook) { installed = hook; }

int injected_fault(fault_site site, size_t& size) { return installed ? installed(site, size) : 0; }
