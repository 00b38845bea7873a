# The two checked builds, each in a build folder of its own (see the Makefile):
#   BRINDLE_SANITIZE  every target with address and undefined-behaviour checks (`make sanitize`
#                     with g++, `make sanitize-clang` with clang);
#   BRINDLE_FUZZ      the same checks plus libFuzzer's coverage, for tests/fuzz (`make fuzz`).
# Included by the top-level CMakeLists.txt before any folder, so every library is instrumented.
option(BRINDLE_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(BRINDLE_FUZZ "Build the libFuzzer targets of tests/fuzz (clang only)" OFF)

set(BRINDLE_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined
    -fno-omit-frame-pointer)
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    # clang 14's check of calls through function pointers cannot compile coroutine code; the
    # ignore list names the few faults proven to lie in Qt's headers.
    list(APPEND BRINDLE_SANITIZER_FLAGS -fno-sanitize=function
         -fsanitize-ignorelist=${CMAKE_SOURCE_DIR}/tests/sanitize/ubsan-ignore.txt)
endif()

if(BRINDLE_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "BRINDLE_FUZZ needs clang (CXX=clang++)")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link ${BRINDLE_SANITIZER_FLAGS})
    add_link_options(${BRINDLE_SANITIZER_FLAGS})
elseif(BRINDLE_SANITIZE)
    add_compile_options(${BRINDLE_SANITIZER_FLAGS})
    add_link_options(${BRINDLE_SANITIZER_FLAGS})
endif()
