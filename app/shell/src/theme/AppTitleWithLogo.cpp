/*
 * Lays out the logo and the product name in a row, with an optional smaller line below. All sizes
 * follow from one font: the caller's, or the widget's own at weight 700 beside a logo 20 wide.
 */
#include "shell/theme/AppTitleWithLogo.h"

#include "shell/theme/AppLogo.h"
#include "shell/theme/AppTheme.h"
#include "shell/widgets/ElidedLabel.h"

#include <QFontInfo>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cmath>

namespace shell {

namespace {
const QString productName = QStringLiteral("Brindlecourt");
constexpr int logoGap = 8;

qreal fontPixelSize(const QFont &font)
{
    if (font.pixelSize() > 0)
        return font.pixelSize();
    // A font sized in points reports a pixel size of -1, so QFontInfo supplies the size it
    // resolves to.
    return QFontInfo(font).pixelSize();
}
} // namespace

AppTitleWithLogo::AppTitleWithLogo(std::optional<QFont> style, const QString &secondLine,
                                   QWidget *parent)
    : QWidget(parent)
{
    const QFont titleFont = style.value_or(fontWithWeight(font(), 700));
    const qreal logoWidth = style ? fontPixelSize(*style) : 20.0;

    m_logo = new AppLogo(logoWidth);
    m_title = new ElidedLabel(productName, 1);
    m_title->setFont(titleFont);
    m_title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    // The logo's badge already takes 0.053 of its width from the gap.
    const int overhang = m_logo->sizeHint().width() - static_cast<int>(std::ceil(logoWidth));
    // Whatever the logo's size hint adds beyond its nominal width counts towards the gap: a hint
    // of 22 for a logo of 20 leaves a spacing of 6.
    row->setSpacing(std::max(0, logoGap - overhang));
    row->addWidget(m_logo, 0, Qt::AlignVCenter);
    row->addWidget(m_title, 1);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(row);
    if (!secondLine.isEmpty()) {
        // Created only for non-empty text, which is why secondLine() tests the pointer first.
        m_second = new ElidedLabel(secondLine, 2);
        QFont small = titleFont;
        const qreal size = fontPixelSize(titleFont) * 0.6;
        small.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
        m_second->setFont(small);
        column->addWidget(m_second);
    }
}

QString AppTitleWithLogo::secondLine() const { return m_second ? m_second->text() : QString(); }

} // namespace shell
