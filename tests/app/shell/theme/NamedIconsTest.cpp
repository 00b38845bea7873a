// Icons of the installed Material Icons font, by name: each name draws its own glyph, and a name
// the font does not know (or a machine without the font) gives a null icon for the fallback.

#include <shell/theme/Icons.h>

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>

namespace {

QImage drawn(const QString &name)
{
    return shell::namedIcon(name, Qt::black, 24).pixmap(24, 24).toImage();
}

int inkedPixels(const QImage &image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += qAlpha(image.pixel(x, y)) > 40 ? 1 : 0;
    return n;
}

TEST(NamedIcons, UnknownNamesAreNullForTheFallback)
{
    for (const char *name : {"", "no_such_icon_anywhere", "directions car", "print print"})
        EXPECT_TRUE(shell::namedIcon(QString::fromLatin1(name), Qt::black).isNull()) << name;
}

TEST(NamedIcons, EachNameDrawsAGlyphOfItsOwn)
{
    if (!shell::hasNamedIcon(QStringLiteral("print")))
        GTEST_SKIP() << "the Material Icons font is not installed here";
    const QStringList names = {"directions_car", "print",          "bug_report",
                               "business",       "category",       "storefront",
                               "travel_explore", "auto_awesome",   "contacts",
                               "straighten",     "attach_money",   "receipt_long",
                               "request_quote",  "forward_to_inbox", "percent",
                               "document_scanner", "skip_next",    "delete",
                               "home",           "visibility",     "visibility_off",
                               "view_agenda",    "vertical_split"};
    QList<QImage> images;
    for (const QString &name : names) {
        ASSERT_TRUE(shell::hasNamedIcon(name)) << qPrintable(name);
        const QImage image = drawn(name);
        // One glyph filling a good part of its box, not a run of tiny letters.
        EXPECT_GT(inkedPixels(image), 24 * 24 / 12) << qPrintable(name);
        for (int i = 0; i < images.size(); ++i)
            EXPECT_NE(images[i], image) << qPrintable(name) << " looks like " << qPrintable(names[i]);
        images.append(image);
    }
}

} // namespace
