#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace host {

// Longest input WideToUtf8 converts; longer text is cut to its first units.
inline constexpr std::size_t kMaxWideUnits = 32767;

// UTF-16 to UTF-8. Null or invalid input (an unpaired surrogate) gives "".
std::string WideToUtf8(const char16_t *text);
std::string WideToUtf8(std::u16string_view text);

// The module's arguments from a split command line: the program name (index 0) is left out, and
// an argument that does not convert becomes "" so later arguments keep their positions.
std::vector<std::string> CommandLineArgsUtf8(const std::vector<std::u16string> &argv);

// The same from a POSIX argv, whose arguments are bytes in the locale's encoding.
std::vector<std::string> CommandLineArgsUtf8(int argc, char **argv);

} // namespace host
