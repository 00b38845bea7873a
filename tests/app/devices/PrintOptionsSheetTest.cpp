// The print route chooser: each route's title and wrapped subtitle are shown whole.

#include <devices/PrintOptionsSheet.h>

#include <testsupport/RunTask.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

// A wrapped label needs more height the narrower it is, so the check runs at two widths with a
// fresh sheet for each.
TEST(PrintOptionsSheet, EachRouteShowsItsWholeSubtitle)
{
    for (const int width : {320, 420}) {
        devices::PrintOptionsSheet sheet(nullptr);
        sheet.resize(width, 200);
        sheet.show();
        for (const QString &name : {QStringLiteral("printRouteInstalled"),
                                   QStringLiteral("printRouteWifi")}) {
            auto *route = sheet.findChild<QPushButton *>(name);
            ASSERT_TRUE(route) << name.toStdString();
            for (QLabel *label : route->findChildren<QLabel *>()) {
                if (!label->wordWrap())
                    continue;
                // The labels get their final geometry only as events are processed after show(),
                // so the condition is polled instead of read once.
                EXPECT_TRUE(testsupport::waitUntil([&] {
                    // The label's corner is mapped into the button's coordinates because the
                    // recursive child search may return labels nested deeper. Being tall enough is
                    // not sufficient: the whole rectangle must also lie inside the button, or its
                    // edge would cut the text.
                    const QRect inRoute(label->mapTo(route, QPoint()), label->size());
                    return label->height() >= label->heightForWidth(label->width()) &&
                           route->rect().contains(inRoute);
                })) << width << " " << label->text().toStdString() << ": " << label->height()
                    << " < " << label->heightForWidth(label->width());
            }
        }
    }
}
