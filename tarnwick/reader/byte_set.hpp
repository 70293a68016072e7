// A set of byte values as a table of 256 flags, built at compile time, for
// loops that pass over every byte that needs no attention.
#pragma once

#include <array>
#include <string_view>

using byte_set = std::array<bool, 256>;

// The bytes of members, or with all_but every byte except them.
constexpr byte_set make_byte_set(std::string_view members, bool all_but = false) {
    byte_set set{};
    for (bool& flag : set) flag = all_but;
    for (char c : members) set[static_cast<unsigned char>(c)] = !all_but;
    return set;
}
