# Helpers shared by every folder of the build.

# Adds every direct sub-folder of DIR that has a CMakeLists.txt, in name order, so that a new
# library, plug-in or subsystem needs no edit of a parent file.
function(brindle_add_subdirectories dir)
    file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/${dir}
         ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*)
    list(SORT children)
    foreach(child IN LISTS children)
        if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/${child}/CMakeLists.txt)
            add_subdirectory(${dir}/${child})
        endif()
    endforeach()
endfunction()

# Marks a static library as part of the application-logic module (data/app.so).
function(brindle_app_component target)
    set_property(GLOBAL APPEND PROPERTY BRINDLE_APP_COMPONENTS ${target})
endfunction()

# brindle_test(NAME SOURCES a.cpp ... LIBS x y [TIMEOUT seconds] [LABELS l ...] [ENV K=V ...])
# One GoogleTest binary, discovered by CTest; every test gets a time-out.
function(brindle_test name)
    cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 60)
    endif()
    add_executable(${name} ${T_SOURCES})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    target_link_libraries(${name} PRIVATE brindle_test_main ${T_LIBS})
    set(props TIMEOUT ${T_TIMEOUT})
    if(T_LABELS)
        list(APPEND props LABELS "${T_LABELS}")
    endif()
    if(T_ENV)
        # A list inside PROPERTIES must keep its separators through test discovery.
        string(REPLACE ";" "\\;" env "${T_ENV}")
        list(APPEND props ENVIRONMENT "${env}")
    endif()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 30
                         PROPERTIES ${props})
endfunction()

# brindle_bench(NAME SOURCES a.cpp ... LIBS x y): a Google Benchmark program in build/bench.
function(brindle_bench name)
    cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${B_SOURCES})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
    target_link_libraries(${name} PRIVATE benchmark::benchmark ${B_LIBS})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/bench/support)
    set_property(GLOBAL APPEND PROPERTY BRINDLE_BENCHMARKS ${name})
endfunction()
