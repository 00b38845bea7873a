/*
 * Checks, mostly by tables, the host's conversion of wide text and command lines to UTF-8 and its
 * arithmetic for DPI scaling and title bar theme. Each case stands alone with no shared state, so
 * order does not matter. Table rows carry a name or the DPI, which a failed expectation prints.
 */
#include <host/CommandLine.h>
#include <host/WindowScaling.h>

#include <gtest/gtest.h>

using namespace host;

namespace {

TEST(WideToUtf8, ConvertsAndRejects)
{
    struct Case
    {
        const char *name;
        std::u16string input;
        std::string expected;
    };
    // Malformed UTF-16 empties the whole result, even when valid letters surround it: "a", a lone
    // 0xD83E and "b" give "", not "ab". The literal before "5" is split because a hex escape would
    // otherwise take the 5 as another digit.
    const Case cases[] = {
        {"empty", u"", ""},
        {"ascii", u"--demo", "--demo"},
        {"blank kept", u"two words", "two words"},
        {"accented", u"caf\u00e9", "caf\xc3\xa9"},
        {"three-byte", u"\u20ac5", "\xe2\x82\xac" "5"},
        {"surrogate pair", u"\U0001F9FE", "\xf0\x9f\xa7\xbe"},
        {"unpaired high surrogate", std::u16string(u"a") + char16_t(0xD83E) + u"b", ""},
        {"lone low surrogate", std::u16string(1, char16_t(0xDC00)), ""},
        {"high surrogate at end", std::u16string(u"x") + char16_t(0xD800), ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WideToUtf8(c.input), c.expected) << c.name;
    EXPECT_EQ(WideToUtf8(static_cast<const char16_t *>(nullptr)), "");
}

TEST(WideToUtf8, CutsAtTheLimit)
{
    const std::u16string longText(kMaxWideUnits + 10, u'a');
    EXPECT_EQ(WideToUtf8(longText).size(), kMaxWideUnits);
    EXPECT_EQ(WideToUtf8(longText.c_str()).size(), kMaxWideUnits);
    // Text of exactly the limit must come through whole, which catches a cut made one unit early.
    const std::u16string exact(kMaxWideUnits, u'b');
    EXPECT_EQ(WideToUtf8(exact).size(), kMaxWideUnits);
}

TEST(CommandLineArgsUtf8, KeepsPositionsAndDropsTheProgramName)
{
    EXPECT_TRUE(CommandLineArgsUtf8(std::vector<std::u16string>{u"brindlecourt"}).empty());
    EXPECT_TRUE(CommandLineArgsUtf8(std::vector<std::u16string>{}).empty());

    // The argument that cannot be converted becomes "" and is not dropped, so the one after it
    // keeps its position: five entries in, four out.
    const std::vector<std::u16string> argv = {
        u"brindlecourt", u"first", u"with blank",
        std::u16string(u"bad") + char16_t(0xD800), u"\u00e9t\u00e9"};
    const std::vector<std::string> expected = {"first", "with blank", "", "\xc3\xa9t\xc3\xa9"};
    EXPECT_EQ(CommandLineArgsUtf8(argv), expected);

    char program[] = "brindlecourt";
    char quoted[] = "brindlecourt:///demo now";
    char *posix[] = {program, quoted};
    EXPECT_EQ(CommandLineArgsUtf8(2, posix), std::vector<std::string>{"brindlecourt:///demo now"});
}

TEST(WindowScaling, DpiTable)
{
    struct Case
    {
        double dpi;
        int x, y, width, height;
    };
    // Fractions are cut off, not rounded: 10 at 120 DPI is 10 * 120 / 96 = 12.5, giving 12, and at
    // 168 DPI 17.5 gives 17.
    const Case cases[] = {
        {96, 10, 10, 1280, 720},
        {120, 12, 12, 1600, 900},
        {144, 15, 15, 1920, 1080},
        {168, 17, 17, 2240, 1260},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(scaleForDpi(10, c.dpi), c.x) << c.dpi;
        EXPECT_EQ(scaleForDpi(10, c.dpi), c.y) << c.dpi;
        EXPECT_EQ(scaleForDpi(1280, c.dpi), c.width) << c.dpi;
        EXPECT_EQ(scaleForDpi(720, c.dpi), c.height) << c.dpi;
    }
    EXPECT_EQ(scaleForDpi(-10, 168), -17); // toward zero, not down
}

TEST(WindowScaling, TitleBarScheme)
{
    // The two sources run in opposite senses: 0 means dark here, while 1 means dark for the colour
    // scheme below. An absent value stays absent, so the caller can tell it from a light choice.
    EXPECT_EQ(darkTitleBarFromLightThemeValue(0u), true);
    EXPECT_EQ(darkTitleBarFromLightThemeValue(1u), false);
    EXPECT_EQ(darkTitleBarFromLightThemeValue(7u), false);
    EXPECT_EQ(darkTitleBarFromLightThemeValue(std::nullopt), std::nullopt);
    EXPECT_EQ(darkTitleBarFromColourScheme(1u), true);
    EXPECT_EQ(darkTitleBarFromColourScheme(2u), false);
    EXPECT_EQ(darkTitleBarFromColourScheme(0u), false);
    EXPECT_EQ(darkTitleBarFromColourScheme(std::nullopt), std::nullopt);
}

} // namespace
