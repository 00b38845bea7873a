# Every build-time setting of the program, in one place. Set them on the cmake command line
# (-DBRINDLE_CRASH_REPORT_DSN=...). Some are credentials of the program's own registrations:
# nothing here or in the generated files prints them. Included by the top-level CMakeLists.txt
# before any sub-folder, so every generated header sees the same values.
#
# Each value is also offered as BRINDLE_C_<name without BRINDLE_>: the value escaped for a C++
# string literal ("..."), which is how the generated sources take them.

# --- Application ---
set(BRINDLE_APP_VERSION "1.0.0+2" CACHE STRING "Version text of the application")
set(BRINDLE_BUILD_COMMIT "" CACHE STRING "Commit the build was made from (empty: ask git)")
set(BRINDLE_UPDATE_SERVER_ROOT "" CACHE STRING
    "Root of the update server (https; its /version.json names the published build); empty: never check")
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
mark_as_advanced(BRINDLE_CLOUD_API_KEY BRINDLE_CLOUD_APP_ID BRINDLE_CLOUD_MESSAGING_SENDER_ID
                 BRINDLE_CLOUD_PROJECT_ID BRINDLE_CLOUD_AUTH_DOMAIN BRINDLE_CLOUD_STORAGE_BUCKET)

# --- Sign-in and the backend: the desktop OAuth client, Google's endpoints, the cloud identity
# service and the functions endpoint. Services take them by injection, so tests point them at
# loopback servers. ---
set(BRINDLE_OAUTH_CLIENT_ID "" CACHE STRING "Desktop OAuth client id")
set(BRINDLE_OAUTH_CLIENT_SECRET "" CACHE STRING "Desktop OAuth client secret (never logged)")
set(BRINDLE_OAUTH_AUTHORIZE_ENDPOINT "https://accounts.google.com/o/oauth2/v2/auth"
    CACHE STRING "OAuth authorisation endpoint")
set(BRINDLE_OAUTH_TOKEN_ENDPOINT "https://oauth2.googleapis.com/token"
    CACHE STRING "OAuth token endpoint")
set(BRINDLE_GOOGLE_API_ROOT "https://www.googleapis.com/" CACHE STRING "Drive API root")
set(BRINDLE_SHEETS_API_ROOT "https://sheets.googleapis.com/" CACHE STRING "Sheets API root")
set(BRINDLE_IDENTITY_ENDPOINT "https://identitytoolkit.googleapis.com"
    CACHE STRING "Cloud identity service (sign-in with an identity-provider credential)")
set(BRINDLE_SECURE_TOKEN_ENDPOINT "https://securetoken.googleapis.com"
    CACHE STRING "Cloud identity service (ID token refresh)")
set(BRINDLE_FUNCTIONS_ENDPOINT "https://us-central1-brindlecourt.cloudfunctions.net"
    CACHE STRING "Backend functions endpoint")

# --- Receipts by e-mail: the storage endpoint the staged attachments are fetched from, the
# inbound mail domain, the mail service whose filter file and search link are offered, the
# hosts whose forwarding-confirmation links may be opened, and the largest attachment taken. ---
set(BRINDLE_CLOUD_STORAGE_ENDPOINT "https://firebasestorage.googleapis.com"
    CACHE STRING "Cloud project: storage download endpoint")
set(BRINDLE_INBOUND_MAIL_DOMAIN "in.brindlecourt.app" CACHE STRING
    "Domain of the users' inbound receipt addresses")
set(BRINDLE_MAIL_WEB_HOST "mail.google.com" CACHE STRING
    "Web host of the mail service (filter ids, the search link)")
set(BRINDLE_MAIL_CONFIRM_HOSTS "mail.google.com,mail-settings.google.com" CACHE STRING
    "Hosts (comma-separated) whose https forwarding-confirmation links are opened")
set(BRINDLE_MAIL_FILTER_ATOM_NAMESPACE "http://www.w3.org/2005/Atom" CACHE STRING
    "Namespace name of the filter file's feed")
set(BRINDLE_MAIL_FILTER_APPS_NAMESPACE "http://schemas.google.com/apps/2006" CACHE STRING
    "Namespace of the mail service's filter properties")
set(BRINDLE_INBOUND_MAX_ATTACHMENT_BYTES "26214400" CACHE STRING
    "Largest e-mailed attachment filed into the inbox (bytes)")

# --- Receipt intake: where the local OCR program and its language data live. Empty means: look
# for the program beside the executable (the packaged layout), then on PATH with the
# distribution's data folder. ---
set(BRINDLE_LOCAL_OCR_PROGRAM "" CACHE STRING "Path of the local OCR program (empty: search)")
set(BRINDLE_LOCAL_OCR_DATA "" CACHE STRING "Language data folder of the local OCR program")

# The commit: the setting when given, else git's full 40-digit id (the update check compares it
# with the published build's whole id), else "unknown".
set(BRINDLE_BUILD_COMMIT_RESOLVED "${BRINDLE_BUILD_COMMIT}")
if(BRINDLE_BUILD_COMMIT_RESOLVED STREQUAL "")
    find_package(Git QUIET)
    if(GIT_FOUND)
        execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse HEAD
                        WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                        OUTPUT_VARIABLE BRINDLE_BUILD_COMMIT_RESOLVED
                        OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    endif()
    if(BRINDLE_BUILD_COMMIT_RESOLVED STREQUAL "")
        set(BRINDLE_BUILD_COMMIT_RESOLVED "unknown")
    endif()
endif()

# The C++ string-literal forms: backslashes, quotes and line breaks escaped.
function(brindle_c_string out value)
    string(REPLACE "\\" "\\\\" value "${value}")
    string(REPLACE "\"" "\\\"" value "${value}")
    string(REPLACE "\n" "\\n" value "${value}")
    string(REPLACE "\r" "\\r" value "${value}")
    set(${out} "${value}" PARENT_SCOPE)
endfunction()

foreach(setting APP_VERSION UPDATE_SERVER_ROOT PRODUCT_WEBSITE CRASH_REPORT_DSN
        CLOUD_API_KEY CLOUD_APP_ID CLOUD_MESSAGING_SENDER_ID CLOUD_PROJECT_ID CLOUD_AUTH_DOMAIN
        CLOUD_STORAGE_BUCKET
        OAUTH_CLIENT_ID OAUTH_CLIENT_SECRET OAUTH_AUTHORIZE_ENDPOINT OAUTH_TOKEN_ENDPOINT
        GOOGLE_API_ROOT SHEETS_API_ROOT IDENTITY_ENDPOINT SECURE_TOKEN_ENDPOINT FUNCTIONS_ENDPOINT
        LOCAL_OCR_PROGRAM LOCAL_OCR_DATA
        CLOUD_STORAGE_ENDPOINT INBOUND_MAIL_DOMAIN MAIL_WEB_HOST MAIL_CONFIRM_HOSTS
        MAIL_FILTER_ATOM_NAMESPACE MAIL_FILTER_APPS_NAMESPACE INBOUND_MAX_ATTACHMENT_BYTES)
    brindle_c_string(BRINDLE_C_${setting} "${BRINDLE_${setting}}")
endforeach()
brindle_c_string(BRINDLE_C_BUILD_COMMIT "${BRINDLE_BUILD_COMMIT_RESOLVED}")
