/*
 * Checks how exceptions held in an exception_ptr are turned into display text and sorted into
 * kinds. Errors are wrapped by ptr and passed to errorText, isLostResponse or apiErrorStatus,
 * which have to recover the type from the pointer. The expected strings are compared in full, so
 * prefixes and punctuation are part of what is fixed.
 */
#include <shell/Errors.h>

#include <viewhost/MethodChannel.h>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace shell;

namespace {
// Stores the argument under its static type, so pass the concrete error and not a base reference,
// which would slice it.
template <typename E> std::exception_ptr ptr(E e)
{
    return std::make_exception_ptr(std::move(e));
}
} // namespace

TEST(Errors, TextForms)
{
    EXPECT_EQ(errorText(ptr(StateError("Not signed in."))), "Bad state: Not signed in.");
    EXPECT_STREQ(StateError("Not signed in.").what(), "Bad state: Not signed in.");
    EXPECT_EQ(errorText(ptr(TimeoutError("Sign-in timed out."))),
              "TimeoutException: Sign-in timed out.");
    // With a limit the text gains an hours, minutes, seconds and microseconds part: 25 s reads
    // 0:00:25.000000.
    EXPECT_EQ(errorText(ptr(TimeoutError("Future not completed", std::chrono::seconds(25)))),
              "TimeoutException after 0:00:25.000000: Future not completed");
    EXPECT_EQ(errorText(ptr(TransportError("Connection refused", "https://x.test/a"))),
              "ClientException: Connection refused, uri=https://x.test/a");
    EXPECT_EQ(errorText(ptr(ApiError(404, "File not found: abc."))),
              "DetailedApiRequestError(status: 404, message: File not found: abc.)");
    EXPECT_EQ(errorText(ptr(ProjectFolderMissingError())),
              "Your project folder could not be found in Google Drive. It may have been "
              "deleted, or this could be a temporary connection problem.");
    EXPECT_EQ(errorText(ptr(EsclRequestException("Scanner busy"))),
              "EsclRequestException: Scanner busy");
    EXPECT_EQ(errorText(ptr(IppRequestException("Printer rejected page 2 (status 0x0400)"))),
              "IppRequestException: Printer rejected page 2 (status 0x0400)");
    EXPECT_EQ(errorText(ptr(BrotherNativeScanException("No paper"))),
              "BrotherNativeScanException: No paper");
    EXPECT_EQ(errorText(ptr(std::runtime_error("plain"))), "plain");
    // Something that isn't a std::exception, here an int, still gets a text.
    EXPECT_EQ(errorText(ptr(42)), "Unknown error");
    EXPECT_EQ(errorText(ptr(viewhost::PlatformException("denied", "No access"))),
              "PlatformException(denied, No access, null, null)");
}

TEST(Errors, Classification)
{
    // A time-out or transport error counts as lost; status 500 is an answer that did arrive, and a
    // null pointer is no loss.
    EXPECT_TRUE(isLostResponse(ptr(TimeoutError("t"))));
    EXPECT_TRUE(isLostResponse(ptr(TransportError("reset"))));
    EXPECT_FALSE(isLostResponse(ptr(ApiError(500, "x"))));
    EXPECT_FALSE(isLostResponse({}));
    EXPECT_EQ(apiErrorStatus(ptr(ApiError(403, "quota"))), 403);
    EXPECT_EQ(apiErrorStatus(ptr(StateError("x"))), std::nullopt);
    EXPECT_EQ(ApiError(403, "quota").serviceMessage(), "quota");
}
