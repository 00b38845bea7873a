// Adds trips "t0", "t1", ... to the queue file named by its argument until it is killed;
// prints each id once its add has finished.
#include <logbook/PendingTripStore.h>

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    logbook::PendingTripStore store(QString::fromLocal8Bit(argv[1]));
    for (int i = 0;; ++i) {
        logbook::LogbookTrip trip;
        trip.id = QStringLiteral("t") + QString::number(i);
        trip.date = QDateTime(QDate(2024, 3, 7), QTime(0, 0), Qt::LocalTime);
        trip.endOdometer = i;
        trip.description = QString(200, QLatin1Char('x'));
        trip.createdAt = QDateTime::fromMSecsSinceEpoch(1709820309000 + i, Qt::LocalTime);
        // The add has no wait inside, so the task has finished when the call returns.
        auto task = store.add(QStringLiteral("sheet"), trip);
        std::printf("%d\n", i);
        std::fflush(stdout);
    }
}
