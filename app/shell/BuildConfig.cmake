# Build-time settings of the module, compiled into shell/BuildConfig.h. Set them on the cmake
# command line (-DBRINDLE_CRASH_REPORT_DSN=...). Keep each group together.

# --- Application ---
set(BRINDLE_APP_VERSION "1.0.0+2" CACHE STRING "Version text of the application")
set(BRINDLE_BUILD_COMMIT "" CACHE STRING "Commit the build was made from (empty: ask git)")
set(BRINDLE_PRODUCT_WEBSITE "https://brindlecourt.app" CACHE STRING
    "The product's web site (its privacy page is <site>/privacy.html)")

# --- Crash reporting ---
set(BRINDLE_CRASH_REPORT_DSN "" CACHE STRING
    "Project address of the crash-report service; empty means reports are never sent")

# --- Cloud project (the web-app registration of the project) ---
set(BRINDLE_CLOUD_API_KEY "" CACHE STRING "Cloud project: API key")
set(BRINDLE_CLOUD_APP_ID "" CACHE STRING "Cloud project: app id (1:<sender id>:web:<hex id>)")
set(BRINDLE_CLOUD_MESSAGING_SENDER_ID "" CACHE STRING "Cloud project: messaging sender id")
set(BRINDLE_CLOUD_PROJECT_ID "" CACHE STRING "Cloud project: project id")
set(BRINDLE_CLOUD_AUTH_DOMAIN "" CACHE STRING "Cloud project: auth domain")
set(BRINDLE_CLOUD_STORAGE_BUCKET "" CACHE STRING "Cloud project: storage bucket")

set(_brindle_build_commit "${BRINDLE_BUILD_COMMIT}")
if(_brindle_build_commit STREQUAL "")
    find_package(Git QUIET)
    if(GIT_FOUND)
        execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --short=12 HEAD
                        WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                        OUTPUT_VARIABLE _brindle_build_commit
                        OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    endif()
    if(_brindle_build_commit STREQUAL "")
        set(_brindle_build_commit "unknown")
    endif()
endif()

# Every value becomes a C++ string literal: escape backslashes and quotes.
function(brindle_c_string out value)
    string(REPLACE "\\" "\\\\" value "${value}")
    string(REPLACE "\"" "\\\"" value "${value}")
    set(${out} "${value}" PARENT_SCOPE)
endfunction()

brindle_c_string(BC_APP_VERSION "${BRINDLE_APP_VERSION}")
brindle_c_string(BC_BUILD_COMMIT "${_brindle_build_commit}")
brindle_c_string(BC_PRODUCT_WEBSITE "${BRINDLE_PRODUCT_WEBSITE}")
brindle_c_string(BC_CRASH_REPORT_DSN "${BRINDLE_CRASH_REPORT_DSN}")
brindle_c_string(BC_CLOUD_API_KEY "${BRINDLE_CLOUD_API_KEY}")
brindle_c_string(BC_CLOUD_APP_ID "${BRINDLE_CLOUD_APP_ID}")
brindle_c_string(BC_CLOUD_MESSAGING_SENDER_ID "${BRINDLE_CLOUD_MESSAGING_SENDER_ID}")
brindle_c_string(BC_CLOUD_PROJECT_ID "${BRINDLE_CLOUD_PROJECT_ID}")
brindle_c_string(BC_CLOUD_AUTH_DOMAIN "${BRINDLE_CLOUD_AUTH_DOMAIN}")
brindle_c_string(BC_CLOUD_STORAGE_BUCKET "${BRINDLE_CLOUD_STORAGE_BUCKET}")

configure_file(${CMAKE_CURRENT_LIST_DIR}/BuildConfig.h.in
               ${CMAKE_CURRENT_BINARY_DIR}/generated/shell/BuildConfig.h @ONLY)
