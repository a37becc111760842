#pragma once

#include <ostream>

/** Prints the aliasing of each curve at 1, 5 and 10 kHz, 44.1 and 48 kHz, at every quality. */
void printAliasingTable (std::ostream& out);
