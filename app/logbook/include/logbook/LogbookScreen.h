#pragma once

// The "Vehicle Logbook" page: the business and personal split of every trip, the list of trips
// (queued ones marked "Pending sync") with their delete actions, and the download of the
// logbook workbook. It keeps no lists of its own: it shows the logbook providers of its
// container and rebuilds whenever they change.

#include "logbook/LogbookTrip.h"

#include <QCoro/QCoroTask>
#include <QColor>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class QDialog;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace state {
class ProviderContainer;
}

namespace logbook {

inline const QString kLogbookFileName = QStringLiteral("Vehicle Logbook.xlsx");
inline const QString kXlsxMimeType =
    QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
inline const QString kSavedToDownloads = QStringLiteral("Saved to Downloads.");
inline const QString kNoTripsText =
    QStringLiteral("No trips logged yet. Add one to start tracking your business-use percentage.");
inline const QColor kBusinessColour{56, 142, 60};

// The split of the trips' distance; both percentages are 0 when the total is 0.
struct LogbookSummary
{
    double business = 0;
    double personal = 0;
    double businessPercent = 0;
    double personalPercent = 0;
};
LogbookSummary summarize(const QList<LogbookTrip> &trips);

// "km" or "mi".
QString distanceUnitShort(DistanceUnit unit);
// "40.0 km".
QString distanceText(double distance, DistanceUnit unit);
// "12345.0 → 12410.5 km (65.5 km)".
QString readingsText(const LogbookTrip &trip, DistanceUnit unit);

// One row of the list, newest first: queued trips (newest queued first), then synced trips from
// the last sheet row to the first.
struct ListedTrip
{
    LogbookTrip trip;
    bool queued = false;
};
QList<ListedTrip> listedTrips(const QList<LogbookTrip> &synced, const QList<LogbookTrip> &queued);

inline const QString kUnitQuestionTitle = QStringLiteral("Kilometres or miles?");
inline const QString kUnitQuestionText = QStringLiteral(
    "How does your vehicle measure distance? This decides how the Vehicle Logbook labels every "
    "reading — you can change it later from this screen's own menu.");
inline const QString kResetTitle = QStringLiteral("Reset Vehicle Logbook?");
inline const QString kResetText = QStringLiteral(
    "This permanently deletes every trip you have logged, synced or not. This can't be undone.");
inline const QString kResettingMessage = QStringLiteral("Resetting…");

// The region of the device's locale, or none (the "C" locale has no region).
std::optional<QString> deviceRegionCode();

// The unit question, built but not opened: the two choices with `start` selected and one
// "Continue" button; a tap outside does not close it. The selected unit is read back with
// selectedDistanceUnit().
QDialog *buildDistanceUnitDialog(QWidget *context, DistanceUnit start);
DistanceUnit selectedDistanceUnit(const QDialog *dialog);
// Opens it and gives the chosen unit, or none when it closed without an answer.
QCoro::Task<std::optional<DistanceUnit>> askDistanceUnit(QWidget *context, DistanceUnit start);

// Writes the bytes into the Downloads folder under the name (never over an existing file);
// returns the path written. Failures reach the caller.
QCoro::Task<QString> saveExportToDownloads(QByteArray bytes, QString fileName, QString mimeType);

class LogbookScreen : public QWidget
{
    Q_OBJECT
public:
    // The dialogs a test or a preview puts in place of the real ones.
    struct Dialogs
    {
        std::function<QCoro::Task<bool>(QWidget *, QString message, QString title)> confirmDelete;
        std::function<QCoro::Task<bool>(QWidget *)> confirmReset;
        std::function<QCoro::Task<std::optional<DistanceUnit>>(QWidget *, DistanceUnit start)>
            chooseUnit;
        // The device's region code (none: kilometres are offered).
        std::function<std::optional<QString>()> deviceRegion;
    };

    explicit LogbookScreen(state::ProviderContainer &container, QWidget *parent = nullptr);
    LogbookScreen(state::ProviderContainer &container, Dialogs dialogs,
                  QWidget *parent = nullptr);

    // Asks, then removes the trip from the queue file (queued) or the sheet (synced).
    QCoro::Task<void> confirmAndDeleteTrip(LogbookTrip trip, bool queued);
    // Asks, then empties the sheet, forgets the unit and drops this sheet's queued trips, behind
    // a "Resetting…" dialog; the lists are read again after every attempt.
    QCoro::Task<void> confirmAndResetLogbook();
    // Asks for the unit (the stored one, else the region's, selected) and stores it on the
    // logbook spreadsheet, labelling its totals with it. Never two questions at once.
    QCoro::Task<void> chooseDistanceUnit();
    // The queued-trips question, the export and its save; a second press while one runs does
    // nothing. A failure is shown, not swallowed.
    QCoro::Task<void> downloadLogbook();

    bool isDownloading() const { return m_downloading; }
    bool isAskingForUnit() const { return m_askingUnit; }
    // Trip cards are made a page at a time as the list scrolls; this many are made at once.
    static constexpr int kCardsPerPage = 40;

    // How the trip editor is shown over this page and taken away again. Without one the editor
    // covers this page as a child.
    struct PageHost
    {
        std::function<void(QWidget *page)> push;
        std::function<void()> pop;
    };
    void setPageHost(PageHost host) { m_host = std::move(host); }
    // Opens the editor for the trip (none: a new trip, with the suggested start); returns it.
    QWidget *openEditor(std::optional<LogbookTrip> trip);
    // The finish reading of the last trip (synced in sheet order, then queued), or none.
    std::optional<double> suggestedStart() const;

Q_SIGNALS:
    void backRequested();

private:
    void rebuild();
    void appendCards(int count);
    void unitChanged();
    QWidget *summaryCard(const QList<LogbookTrip> &trips, DistanceUnit unit);
    QWidget *tripItem(const ListedTrip &listed, DistanceUnit unit);
    DistanceUnit unit() const;

    state::ProviderContainer &m_container;
    Dialogs m_dialogs;
    bool m_downloading = false;
    bool m_askingUnit = false;
    QVBoxLayout *m_content = nullptr;
    QScrollArea *m_scroll = nullptr;
    QToolButton *m_menu = nullptr;
    // The cards not made yet, and the unit they will show.
    QList<ListedTrip> m_unbuilt;
    DistanceUnit m_cardUnit = DistanceUnit::kilometres;
    QPushButton *m_download = nullptr;
    QPushButton *m_add = nullptr;
    PageHost m_host;

protected:
    void resizeEvent(QResizeEvent *event) override;
};

} // namespace logbook
