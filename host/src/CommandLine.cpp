/*
 * Turns UTF-16 text and command lines into UTF-8. The overloads funnel into one converter: a
 * pointer is measured and a byte argv is first widened to UTF-16. A bad surrogate empties the
 * whole string, not just that character.
 */
#include "host/CommandLine.h"

#include <QString>

namespace host {

std::string WideToUtf8(const char16_t *text)
{
    if (!text)
        return {};
    std::size_t length = 0;
    // The limit also ends the scan when no terminator turns up.
    while (length < kMaxWideUnits && text[length] != 0)
        ++length;
    return WideToUtf8(std::u16string_view(text, length));
}

std::string WideToUtf8(std::u16string_view text)
{
    if (text.size() > kMaxWideUnits)
        text = text.substr(0, kMaxWideUnits);
    std::string out;
    // Three bytes per unit is the most needed, as a surrogate pair takes four bytes for two units.
    out.reserve(text.size() * 3);
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF)
                return {};
            // For example, D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, written as F0 9F 98
            // 80.
            c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
            ++i;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return {};
        }
        if (c < 0x80) {
            out.push_back(char(c));
        } else if (c < 0x800) {
            out.push_back(char(0xC0 | (c >> 6)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(char(0xE0 | (c >> 12)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (c >> 18)));
            out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::vector<std::string> CommandLineArgsUtf8(const std::vector<std::u16string> &argv)
{
    std::vector<std::string> args;
    // An empty argv yields an empty list.
    for (std::size_t i = 1; i < argv.size(); ++i)
        args.push_back(WideToUtf8(std::u16string_view(argv[i])));
    return args;
}

std::vector<std::string> CommandLineArgsUtf8(int argc, char **argv)
{
    std::vector<std::u16string> wide;
    // Index 0 is converted too, because the overload called below drops it.
    for (int i = 0; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        wide.emplace_back(reinterpret_cast<const char16_t *>(arg.utf16()), arg.size());
    }
    return CommandLineArgsUtf8(wide);
}

} // namespace host
