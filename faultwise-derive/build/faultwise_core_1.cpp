// The first of the core's two unity files, which build.rs compiles side by side (the sources
// are found through -I src): the syntax layer, the base types, the wire format, the C entry and
// the expression scanner (which reads only syntax), against the system's model and expansion in
// the second. Each half shares its headers and instantiations mostly within itself: measured
// with clang++ -O0, the two take 14% more time than one unit, and each about 58% of one's; the
// scanner is here so that the halves take alike, with clang++ -O0 and g++ -Og, as the slower
// sets the build's time. A new source goes into one of the two (CMakeLists.txt checks that none
// is left out); the sources of a unit share one translation unit, so their file-local names must
// not collide.
#include "base/arena.cpp"
#include "base/text.cpp"
#include "base/vec.cpp"
#include "lib.cpp"
#include "scan_expr.cpp"
#include "syntax/cursor.cpp"
#include "syntax/error.cpp"
#include "syntax/lexer.cpp"
#include "syntax/literal.cpp"
#include "syntax/parse.cpp"
#include "syntax/parse_type.cpp"
#include "syntax/quote.cpp"
#include "syntax/token.cpp"
#include "wire.cpp"
