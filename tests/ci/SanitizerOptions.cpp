// Default options of the sanitizer run-times in the test programs of a sanitizer
// build, wherever they are started (ctest, by hand, under a debugger). Options in
// the environment (ASAN_OPTIONS, UBSAN_OPTIONS, TSAN_OPTIONS, LSAN_OPTIONS) are
// applied on top of these.

#define LURIO_SANITIZER_DEFAULTS extern "C" __attribute__ ((used, visibility ("default"))) const char*

// Statics that use statics of another file before those are built.
LURIO_SANITIZER_DEFAULTS __asan_default_options()
{
    return "check_initialization_order=1:strict_init_order=1";
}

// Undefined behaviour ends the program (compiled with -fno-sanitize-recover);
// the report then shows how it got there.
LURIO_SANITIZER_DEFAULTS __ubsan_default_options()
{
    return "print_stacktrace=1";
}

// The suppressions file lists what may not be reported (uninstrumented system
// libraries only); a lock-order report shows both acquisitions.
LURIO_SANITIZER_DEFAULTS __tsan_default_options()
{
    return "second_deadlock_stack=1:suppressions=" LURIO_TSAN_SUPPRESSIONS;
}
