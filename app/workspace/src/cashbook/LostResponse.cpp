/*
 * Tells whether an error means a lost response, asking the shell's check first and then, for
 * standard exceptions, the HTTP one.
 */
#include "workspace/cashbook/LostResponse.h"

#include "http/HttpErrors.h"

namespace workspace {

bool isLostSpreadsheetResponse(const std::exception_ptr &error) noexcept
{
    if (!error)
        return false;
    if (shell::isLostResponse(error))
        return true;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return http::isLostResponse(e);
    } catch (...) {
        return false;
    }
}

} // namespace workspace
