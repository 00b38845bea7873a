/*
 * Paints a rounded card surface with a shadow behind one optional child.
 */
#include "shell/widgets/SectionPanel.h"

#include "shell/theme/AppTheme.h"
#include "shell/theme/ShadowLayer.h"

#include <QPainter>
#include <QVBoxLayout>

namespace shell {

SectionPanel::SectionPanel(QWidget *child, QWidget *parent) : QWidget(parent), m_child(child)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (child)
        layout->addWidget(child);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The shadow list is fetched through a callback, so it can follow the current theme. The
    // radius has to match the one in paintEvent(), or the shadow's corners would not fit the card.
    ShadowLayer::attach(this, [] { return appTheme().cardShadows(); }, radius);
}

void SectionPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(appTheme().cardSurface);
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
}

} // namespace shell
