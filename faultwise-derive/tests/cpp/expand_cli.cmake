# Checks faultwise-expand on a fixture: which items it finds and in what order (at any depth,
# whatever path names the derive), that an error in the file is reported at its line and column
# with exit code 1, and that a usage error exits with 2. EMULATOR, if set, runs the expander.
separate_arguments(emulator UNIX_COMMAND "${EMULATOR}")
execute_process(COMMAND ${emulator} "${EXPAND}" "${FIXTURE}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "expected exit code 1, got ${rc}\nstdout:\n${out}\nstderr:\n${err}")
endif()
string(REGEX MATCHALL "// [A-Za-z]+\n" names "${out}")
string(REPLACE "\n" "" names "${names}")
if(NOT names STREQUAL "// Outer;// Inner;// InFn;// NotAnError")
  message(FATAL_ERROR "items found: ${names}\nstdout:\n${out}")
endif()
string(FIND "${err}" "${FIXTURE}:32:1: union as errors are not supported" at)
if(at EQUAL -1)
  message(FATAL_ERROR "missing the union's error at 32:1\nstderr:\n${err}")
endif()
execute_process(COMMAND ${emulator} "${EXPAND}" RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
if(NOT rc EQUAL 2)
  message(FATAL_ERROR "a missing argument gave exit code ${rc}, expected 2")
endif()
