#pragma once

// A receipt already in the cashbook, opened again: its processed file beside the receipt form
// filled from the saved row. Saving goes through the ordinary save flow, whose callbacks here
// refile the file and delete the old rows; "Delete this receipt" removes the rows and moves the
// file to "Rubbish". The screen closes with true after a save or a delete.

#include "review/process/ProcessReceiptScreen.h"
#include "review/reprocess/ReprocessOperations.h"

#include <shell/widgets/Dialogs.h>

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

class ReceiptFormControllers;

struct ReprocessScreenServices
{
    // The drive, workspace, settings, merchants, OCR and save of the process-receipt screen.
    ProcessReceiptServices process;
    std::shared_ptr<workspace::CashbookService> cashbook;

    ReprocessServices operations() const;
};

ReprocessScreenServices reprocessScreenServicesOf(state::ProviderContainer &container);

// The question before a delete: the single-row texts, or the linked entries named.
shell::ConfirmOptions deleteReceiptConfirmOptions(const QList<workspace::ReceiptEntry> &linked,
                                                  const std::optional<shell::RegionConfig> &region);

class ReprocessReceiptScreen : public QWidget
{
    Q_OBJECT
public:
    enum class Panel { loading, error, message, pages };
    // The height of the page panel's loading, error and message box in the single column.
    static constexpr int kPanelBoxHeight = 300;

    // `close` pops the screen with its result (true after a save or a delete).
    ReprocessReceiptScreen(ReprocessScreenServices services, workspace::ReceiptEntry savedRecord,
                           QString sourceTab, std::function<void(bool)> close,
                           QWidget *parent = nullptr);
    ~ReprocessReceiptScreen() override;

    QCoro::Task<void> loadReceiptFile();
    QCoro::Task<void> loadLinkedExpenses();
    QCoro::Task<void> rescan();
    QCoro::Task<void> deleteReceipt();
    SaveHost saveHost();

    bool hasFile() const;
    bool isLoading() const { return m_loading; }
    bool isLoadingLinked() const { return m_loadingLinked; }
    bool isDeleting() const { return m_deleting; }
    bool isRescanning() const { return m_rescanning; }
    std::optional<int> progressPage() const { return m_progressPage; }
    Panel panel() const { return m_panelState; }
    QString panelMessage() const;
    const QList<workspace::ReceiptEntry> &linkedExpenses() const { return m_linked; }
    const intake::ReceiptPageImages &pages() const { return m_pages; }
    ReceiptFormControllers *controllers() const { return m_controllers; }
    ReceiptForm *form() const { return m_form; }
    QToolButton *rescanButton() const { return m_rescan; }
    QToolButton *deleteButton() const { return m_delete; }
    // With a file: the layout toggle, "Hold to peek" (with pages) and the text size (with pages,
    // 600 wide or more); null without a file.
    QToolButton *layoutToggle() const { return m_layoutToggle; }
    HoldToPeekButton *peekButton() const { return m_peek; }
    TextSizeControl *textSizeControl() const { return m_textSize; }
    ReceiptSplitLayout *splitLayout() const { return m_split; }
    // The page panel (loading, error, message or pages); null without a file.
    QWidget *pagePanel() const;
    // The user's layout when chosen, else side by side from 600 wide.
    ReceiptLayoutMode layoutMode() const;
    double textScale() const { return m_textScale; }
    bool hideBoxes() const { return m_hideBoxes; }
    PageSwitcher *pageSwitcher() const { return m_switcher; }
    ReceiptPageViewer *viewer() const { return m_viewer; }
    // The linked lookup failed: the error and Retry stand in for the form.
    QWidget *linkedErrorPanel() const { return m_linkedError; }
    const OldRowRemoval &removal() const { return *m_removal; }
    // Finished loads of the file and of the linked expenses (for tests).
    int loadsFinished() const { return m_loadsFinished; }
    int deletesFinished() const { return m_deletesFinished; }

    void setCurrentPage(int page);
    void setLayoutOverride(ReceiptLayoutMode mode);
    void setTextScale(double scale);
    void setHideBoxes(bool hide);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<void> open();
    QCoro::Task<void> runOcr(std::function<void(int)> onPage);
    void closeWith(bool result);
    void showPanel(Panel panel);
    void refreshActions();
    void applyLayout();
    void sizePanel();
    void buildForm();
    void showLinkedError(const QString &error);
    ReprocessRecord record() const;

    ReprocessScreenServices m_services;
    workspace::ReceiptEntry m_saved;
    QString m_sourceTab;
    std::function<void(bool)> m_close;
    bool m_closed = false;
    ReceiptFormControllers *m_controllers;
    std::shared_ptr<OldRowRemoval> m_removal;
    std::optional<shell::RegionConfig> m_region;
    shell::ReferenceLists m_lists;

    bool m_loading = true;
    bool m_loadingLinked = true;
    bool m_deleting = false;
    bool m_rescanning = false;
    std::optional<int> m_progressPage;
    intake::ReceiptPageImages m_pages;
    int m_currentPage = 0;
    QList<QList<intake::OcrCandidate>> m_pageCandidates;
    QList<double> m_priceCandidates;
    QStringList m_dateCandidates;
    QList<workspace::ReceiptEntry> m_linked;
    Panel m_panelState = Panel::loading;
    std::optional<ReceiptLayoutMode> m_layoutOverride;
    double m_textScale = 1.0;
    bool m_hideBoxes = false;
    int m_loadsFinished = 0;
    int m_deletesFinished = 0;

    QToolButton *m_layoutToggle = nullptr;
    HoldToPeekButton *m_peek = nullptr;
    QToolButton *m_rescan = nullptr;
    QWidget *m_rescanSpinner = nullptr;
    TextSizeControl *m_textSize = nullptr;
    QToolButton *m_delete = nullptr;
    QStackedWidget *m_body = nullptr;
    QWidget *m_linkedSpinner = nullptr;
    QWidget *m_linkedError = nullptr;
    QLabel *m_linkedErrorText = nullptr;
    QWidget *m_content = nullptr;
    QStackedWidget *m_panel = nullptr;
    QLabel *m_loadingText = nullptr;
    QWidget *m_errorHolder = nullptr;
    QPointer<shell::ErrorPanel> m_errorPanel;
    QLabel *m_message = nullptr;
    QVBoxLayout *m_pagesColumn = nullptr;
    PageSwitcher *m_switcher = nullptr;
    ReceiptPageViewer *m_viewer = nullptr;
    ReceiptSplitLayout *m_split = nullptr;
    QPointer<ReceiptForm> m_form;
};

} // namespace review
