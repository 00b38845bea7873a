#pragma once

// The order in which the user's region writes the parts of a date. It is a field of the
// workspace's regional settings; intake reads only this one field, so it takes the enum alone.

namespace shell {

enum class DateFormatPreference { dayMonthYear, monthDayYear, yearMonthDay };

} // namespace shell
