#include "errors/Errors.h"

namespace errors {

bool isLostResponse(const std::exception_ptr &error) noexcept
{
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const TimeoutError &) {
        return true;
    } catch (const TransportError &) {
        return true;
    } catch (...) {
        return false;
    }
}

std::optional<int> apiErrorStatus(const std::exception_ptr &error) noexcept
{
    if (!error)
        return std::nullopt;
    try {
        std::rethrow_exception(error);
    } catch (const ApiError &e) {
        return e.status();
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace errors
