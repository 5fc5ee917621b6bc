# Run-time settings for the sanitizers of this build tree, handed to each test
# through ctest so that a test run by hand from ctest behaves as in CI.
# The suppression files beside this one may name JUCE's and the system's
# libraries only; a report in our own code is a fault to fix, not to hide.
set(VORIN_SANITIZER_FILES "${CMAKE_CURRENT_LIST_DIR}")

#
#   vorin_sanitizer_settings(out [WITHOUT_LEAK_CHECK])
#
# The settings as a list of NAME=value for a test's ENVIRONMENT; empty
# without sanitizers.
function(vorin_sanitizer_settings out)
    cmake_parse_arguments(PARSE_ARGV 1 arg "WITHOUT_LEAK_CHECK" "" "")
    set(leaks 1)
    if(arg_WITHOUT_LEAK_CHECK)
        set(leaks 0)
    endif()

    set(environment)
    if(VORIN_SANITIZERS MATCHES "address")
        list(APPEND environment
            "ASAN_OPTIONS=detect_leaks=${leaks}:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:abort_on_error=0"
            "LSAN_OPTIONS=suppressions=${VORIN_SANITIZER_FILES}/lsan.supp:print_suppressions=0")
    endif()
    if(VORIN_SANITIZERS MATCHES "undefined")
        list(APPEND environment "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=${VORIN_SANITIZER_FILES}/ubsan.supp")
    endif()
    if(VORIN_SANITIZERS MATCHES "thread")
        list(APPEND environment
            "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=${VORIN_SANITIZER_FILES}/tsan.supp:print_suppressions=0")
    endif()
    set(${out} "${environment}" PARENT_SCOPE)
endfunction()

#
#   vorin_sanitizer_environment([WITHOUT_LEAK_CHECK] test...)
function(vorin_sanitizer_environment)
    cmake_parse_arguments(PARSE_ARGV 0 arg "WITHOUT_LEAK_CHECK" "" "")
    set(leak_check)
    if(arg_WITHOUT_LEAK_CHECK)
        set(leak_check WITHOUT_LEAK_CHECK)
    endif()

    vorin_sanitizer_settings(environment ${leak_check})
    if(environment)
        set_property(TEST ${arg_UNPARSED_ARGUMENTS} APPEND PROPERTY ENVIRONMENT ${environment})
    endif()
endfunction()
