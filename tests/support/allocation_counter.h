#pragma once

#include <cstddef>

// Counts the heap bytes that the process holds, through every malloc of the
// process (the codecs' included): a program that links allocation_counter.cpp
// replaces malloc and friends with counting wrappers of the C library's own.
namespace luia::testing {

// The bytes held now.
std::size_t held_bytes();

// The most bytes held since the last reset_peak.
std::size_t peak_bytes();

// Starts a new peak from the bytes held now.
void reset_peak();

}  // namespace luia::testing
