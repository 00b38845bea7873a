/*
 * Asks the user which way to print, with one large button per route. A click ends the dialog with
 * a result code that stands for the route, and ask() turns that code back into a PrintRoute once
 * the dialog has closed.
 */
#include "devices/PrintOptionsSheet.h"

#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace devices {

namespace {

// The dialog's result codes of the two routes (past Accepted and Rejected).
constexpr int kRouteResultBase = 10;

// A route: a button holding its glyph, title and wrapped subtitle, as tall as they need at the
// width it is given (a push button alone sizes itself by its own text, which it has none of).
class RouteEntry : public QPushButton
{
public:
    using QPushButton::QPushButton;

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QPushButton::resizeEvent(event);
        // The wrapped subtitle needs more height the narrower the button is, so the height is
        // worked out anew at each width, with 64 as the least.
        const int wanted = std::max(64, layout()->totalHeightForWidth(width()));
        // Setting the minimum height can cause another resize; the comparison ends that cycle once
        // the height is right.
        if (wanted != minimumHeight())
            setMinimumHeight(wanted);
        if (layout()->geometry() != rect())
            layout()->setGeometry(rect());
    }
};

QPushButton *entry(QWidget *parent, const QString &name, const QString &glyph, const QString &title,
                   const QString &subtitle)
{
    auto *button = new RouteEntry(parent);
    button->setObjectName(name);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    // The button has no text of its own, so assistive tools get the title as its name.
    button->setAccessibleName(title);
    auto *row = new QHBoxLayout(button);
    row->setContentsMargins(12, 10, 12, 10);
    auto *icon = new QLabel(glyph, button);
    icon->setMinimumWidth(28);
    row->addWidget(icon);
    auto *texts = new QVBoxLayout;
    auto *heading = new QLabel(title, button);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    auto *sub = new QLabel(subtitle, button);
    sub->setWordWrap(true);
    texts->addWidget(heading);
    texts->addWidget(sub);
    // The stretch gives all spare width to the texts, while the glyph keeps its own.
    row->addLayout(texts, 1);
    button->setMinimumHeight(64);
    return button;
}

} // namespace

PrintOptionsSheet::PrintOptionsSheet(QWidget *context)
    : shell::AppDialog(context, QStringLiteral("Print"))
{
    setObjectName(QStringLiteral("printOptionsSheet"));
    QPushButton *installed =
        entry(this, QStringLiteral("printRouteInstalled"), QStringLiteral("\U0001F5A8"),
              QStringLiteral("Print"),
              QStringLiteral("Uses your printer software, if you have any installed"));
    QPushButton *wifi =
        entry(this, QStringLiteral("printRouteWifi"), QStringLiteral("\U0001F4F6"),
              QStringLiteral("Print directly over WiFi"),
              QStringLiteral("No printer software needed \u2014 finds printers on your network"));
    body()->addWidget(installed);
    body()->addWidget(wifi);
    connect(installed, &QPushButton::clicked, this, [this] { choose(PrintRoute::installed); });
    connect(wifi, &QPushButton::clicked, this, [this] { choose(PrintRoute::wifi); });
}

void PrintOptionsSheet::choose(PrintRoute route)
{
    m_chosen = route;
    // The offset keeps route codes apart from the dialog's Accepted (1) and Rejected (0).
    done(kRouteResultBase + static_cast<int>(route));
}

// Any result code that belongs to neither route, such as a cancelled dialog, gives no value, so
// callers must treat that as no choice made.
QCoro::Task<std::optional<PrintRoute>> PrintOptionsSheet::ask(QWidget *context)
{
    const int result = co_await shell::runDialog(new PrintOptionsSheet(context));
    std::optional<PrintRoute> route;
    if (result == kRouteResultBase + static_cast<int>(PrintRoute::installed))
        route = PrintRoute::installed;
    else if (result == kRouteResultBase + static_cast<int>(PrintRoute::wifi))
        route = PrintRoute::wifi;
    co_return route;
}

} // namespace devices
