#pragma once

// The "Vehicle Logbook" tab of the logbook spreadsheet: a banner for people who open the file
// (rows 1 to 7), the header at row 8, one row per trip from row 9, and two rows below the last
// trip a totals block whose formulas the sheet keeps up to date. Every operation first makes
// sure the tab is there, so a tab the user deleted comes back on the next read or write.

#include "logbook/LogbookTrip.h"

#include <shell/RegionConfig.h>
#include <workspace/SpreadsheetGateway.h>

#include <QCoro/QCoroTask>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace logbook {

inline const QString kLogbookTitle = QStringLiteral("Vehicle Logbook"); // spreadsheet and tab
inline const QStringList kLogbookHeader = {
    QStringLiteral("Date"),     QStringLiteral("StartOdometer"), QStringLiteral("EndOdometer"),
    QStringLiteral("Distance"), QStringLiteral("TripType"),      QStringLiteral("Description"),
    QStringLiteral("CreatedAt"), QStringLiteral("TripId")};
constexpr int kLogbookHeaderRow = 8;
constexpr int kFirstTripRow = 9;
inline const QString kAppendAnchor = QStringLiteral("A8");
inline const QString kTripRange = QStringLiteral("A9:H");
inline const QString kTripIdRange = QStringLiteral("H9:H");
inline const QString kLogPrefix = QStringLiteral("Vehicle Logbook: ");

// The column number of a header name (Distance is 4), and its letters (D).
int logbookColumn(const QString &name);
QString logbookColumnLetters(const QString &name);
// =SUMIF(E:E,"business",D:D) and the same for "personal".
QString distanceSumFormula(TripType type);

class LogbookSheet
{
public:
    // The signed-in user's name for the banner (none: C3 stays empty).
    using DisplayNameSource = std::function<std::optional<QString>()>;

    explicit LogbookSheet(std::shared_ptr<workspace::SpreadsheetGateway> gateway,
                          DisplayNameSource displayName = {});

    workspace::SpreadsheetGateway &gateway() const { return *m_gateway; }

    // Adds the tab with its header when it is missing, then its banner and totals; an existing
    // tab is left as it is, except one this object made whose set-up did not finish (it is
    // finished now; its totals only while it holds no trip).
    QCoro::Task<void> ensureTab(QString spreadsheetId);
    // The same, but a failure of the banner or the totals propagates too.
    QCoro::Task<void> ensureSetUpTab(QString spreadsheetId);
    // Never fail: a failure is logged and the tab still works for trips.
    QCoro::Task<void> writeBanner(QString spreadsheetId);
    QCoro::Task<void> writeTotals(QString spreadsheetId);
    // Relabels the two distance rows of the totals block, found by their labels in column A.
    QCoro::Task<void> labelTotalsWithUnit(QString spreadsheetId, DistanceUnit unit);
    // Clears A9:H to the end of the tab and writes the totals block back at rows 11 to 15
    // (a failure of either propagates).
    QCoro::Task<void> resetTab(QString spreadsheetId);

    // Appends the trip's row under the table. When the answer is lost, the trip counts as
    // appended if its id is then found in the TripId column; otherwise the failure stands.
    // ensure false skips the tab check, for a caller that has just made it.
    QCoro::Task<void> appendTrip(QString spreadsheetId, LogbookTrip trip, bool ensure = true);
    // Date cells not in ISO form are read in the configuration's date order.
    QCoro::Task<QList<LogbookTrip>> readTrips(QString spreadsheetId,
                                              shell::RegionConfig config = {});
    // The TripId cells, from row 9 on ("" for a row without one).
    QCoro::Task<QStringList> readTripIds(QString spreadsheetId);
    // Fails with shell::StateError when no row holds the id or the tab has no id.
    QCoro::Task<void> deleteTrip(QString spreadsheetId, QString tripId);
    // Fails with shell::StateError when no row holds the id, and with
    // shell::ChangeConflictError when the row no longer reads as `opened`; writes nothing then.
    QCoro::Task<void> updateTrip(QString spreadsheetId, LogbookTrip trip, LogbookTrip opened,
                                 shell::RegionConfig config = {});

private:
    QCoro::Task<workspace::CellRows> readTripRows(QString spreadsheetId);
    QCoro::Task<bool> holdsTrip(QString spreadsheetId, QString tripId);
    QCoro::Task<bool> holdsAnyTrip(QString spreadsheetId);
    QCoro::Task<void> ensureTabSetUp(QString spreadsheetId, bool failuresPropagate);
    // writeBanner and writeTotals without the catch.
    QCoro::Task<void> putBanner(QString spreadsheetId);
    QCoro::Task<void> putTotals(QString spreadsheetId);

    std::shared_ptr<workspace::SpreadsheetGateway> m_gateway;
    DisplayNameSource m_displayName;
    // Spreadsheets whose tab was made here and whose set-up was not seen to end.
    QSet<QString> m_unfinished;
};

// "No logbook trip with id "<id>" found."
QString missingTripMessage(const QString &tripId);

} // namespace logbook
