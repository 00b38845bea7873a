// Icons of the Material Icons set, drawn from its font by name: the font turns an icon's name
// ("directions_car") into its one glyph through a ligature. The font is the one Debian's
// fonts-material-design-icons-iconfont installs (Apache License 2.0); it is looked up at run time,
// and without it every icon is null and the controls show their own fallbacks.

#include "shell/theme/Icons.h"

#include <QFile>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QTextLayout>

#include <optional>

namespace shell {

namespace {

const QString kFamily = QStringLiteral("Material Icons");
// Where the Debian package puts the font, for a font configuration that does not list it.
const char *const kInstalledFont =
    "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf";

// The font's family once looked up (for the run: installed fonts do not change under it).
const std::optional<QString> &iconFamily()
{
    static const std::optional<QString> family = []() -> std::optional<QString> {
        if (QFontDatabase::families().contains(kFamily))
            return kFamily;
        if (!QFile::exists(QString::fromLatin1(kInstalledFont)))
            return std::nullopt;
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(kInstalledFont));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (families.isEmpty())
            return std::nullopt;
        return families.first();
    }();
    return family;
}

QFont iconFont(int pixelSize)
{
    QFont font(*iconFamily());
    font.setPixelSize(pixelSize);
    font.setStyleStrategy(QFont::NoFontMerging); // no other font stands in for a missing name
    return font;
}

// Whether the name shapes to exactly one glyph of the icon font (a name the font does not know
// stays a row of letters).
bool shapesToOneGlyph(const QString &name)
{
    QTextLayout layout(name, iconFont(24));
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    int glyphs = 0;
    for (const QGlyphRun &run : layout.glyphRuns()) {
        for (quint32 index : run.glyphIndexes())
            if (index != 0)
                ++glyphs;
            else
                return false;
    }
    return glyphs == 1;
}

} // namespace

bool hasNamedIcon(const QString &name)
{
    if (name.isEmpty() || !iconFamily() || !qobject_cast<QGuiApplication *>(qApp))
        return false;
    static QHash<QString, bool> known; // per name, for the run
    auto it = known.find(name);
    if (it == known.end())
        it = known.insert(name, shapesToOneGlyph(name));
    return it.value();
}

QIcon namedIcon(const QString &name, const QColor &colour, int size)
{
    if (!hasNamedIcon(name))
        return QIcon();
    QIcon icon;
    const qreal ratio = qApp ? qGuiApp->devicePixelRatio() : 1.0;
    for (const int extent : {size, size * 2}) {
        QPixmap pixmap(QSize(extent, extent) * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(iconFont(extent));
        painter.setPen(colour);
        painter.drawText(QRect(0, 0, extent, extent), Qt::AlignCenter, name);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace shell
