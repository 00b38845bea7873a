#pragma once

// "Edit Previously Entered Receipts": the cashbook's financial-year tabs, then one year's
// saved receipts in a chosen order; a receipt opens on the reprocess screen and the year is
// read again when that screen reports a change.

#include <shell/RegionConfig.h>
#include <workspace/AppWorkspace.h>
#include <workspace/cashbook/CashbookService.h>
#include <workspace/cashbook/ReceiptEntry.h>

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace review {

enum class ReceiptListSort { nameAscending, nameDescending, addedOldestFirst, addedNewestFirst };
QString receiptListSortLabel(ReceiptListSort sort);
inline constexpr ReceiptListSort kReceiptListSorts[] = {
    ReceiptListSort::nameAscending, ReceiptListSort::nameDescending,
    ReceiptListSort::addedOldestFirst, ReceiptListSort::addedNewestFirst};

// A sorted copy: names compare lower-cased (stable, so equal names keep their sheet order);
// added times break ties by RowId in the same direction.
QList<workspace::ReceiptEntry> sortReceipts(QList<workspace::ReceiptEntry> records,
                                            ReceiptListSort sort);
// "<merchant or (no merchant)> — <symbol><amount>".
QString receiptListTitle(const workspace::ReceiptEntry &record,
                         const std::optional<shell::RegionConfig> &region);

struct EditReceiptsListServices
{
    std::shared_ptr<workspace::CashbookService> cashbook;
    // Awaited: a tap on a year while they load waits for them.
    std::function<QCoro::Task<std::optional<workspace::AppWorkspace>>()> workspace;
    std::function<QCoro::Task<std::optional<shell::RegionConfig>>()> regionConfig;
    // Pushes the reprocess screen for the record and its tab; true when it saved or deleted.
    std::function<QCoro::Task<bool>(workspace::ReceiptEntry record, QString tab)> openReceipt;
};

class EditReceiptsListScreen : public QWidget
{
    Q_OBJECT
public:
    EditReceiptsListScreen(EditReceiptsListServices services, std::function<void()> close,
                           QWidget *parent = nullptr);

    QCoro::Task<void> loadFinancialYears();
    QCoro::Task<void> loadYear(QString year);
    QCoro::Task<void> openReceipt(workspace::ReceiptEntry record);
    void backToChooser();
    void setSort(ReceiptListSort sort);

    ReceiptListSort sort() const { return m_sort; }
    std::optional<QString> selectedYear() const { return m_selectedYear; }
    const std::optional<QStringList> &financialYears() const { return m_years; }
    // The records on show, in order; none while loading or after a failure.
    std::optional<QList<workspace::ReceiptEntry>> shownRecords() const;
    QString titleText() const;
    // The error line and the centred or empty-list text on show, joined by a blank line.
    QString messageText() const;
    QStringList rowTitles() const;
    // A spinner stands for the year list or the year's records while they load.
    bool isShowingSpinner() const;
    QToolButton *sortButton() const { return m_sortButton; }
    int yearLoads() const { return m_yearLoads; }

private:
    void showChooser();
    void showYear();

    EditReceiptsListServices m_services;
    std::function<void()> m_close;
    std::optional<QStringList> m_years;
    std::optional<QString> m_yearsError;
    std::optional<QString> m_selectedYear;
    std::optional<QList<workspace::ReceiptEntry>> m_records;
    std::optional<QString> m_recordsError;
    std::optional<shell::RegionConfig> m_region;
    ReceiptListSort m_sort = ReceiptListSort::addedNewestFirst;
    int m_yearLoads = 0;
    int m_loadTicket = 0;

    QLabel *m_title = nullptr;
    QToolButton *m_back = nullptr;
    QToolButton *m_sortButton = nullptr;
    QStackedWidget *m_body = nullptr;
    // The scrolling page: the error line, the spinner, the cards, the empty text.
    QWidget *m_listPage = nullptr;
    QLabel *m_errorLine = nullptr;
    QWidget *m_listSpinner = nullptr;
    QLabel *m_message = nullptr;
    QWidget *m_list = nullptr;
    QVBoxLayout *m_listColumn = nullptr;
    // The centred page: a spinner or one line of text.
    QWidget *m_centrePage = nullptr;
    QWidget *m_centreSpinner = nullptr;
    QLabel *m_centreText = nullptr;
    QStringList m_rowTitles;
};

} // namespace review
