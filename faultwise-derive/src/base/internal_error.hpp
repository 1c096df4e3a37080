// The exception of the core's own faults: an impossibility that well-formed input never reaches.
// The C entry turns it into a panic of the compiler-facing side carrying its message.
#pragma once

namespace fw {

struct InternalError {
  const char* message = "internal error: entered unreachable code";
};

}  // namespace fw
