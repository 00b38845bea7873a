#pragma once

// "Save receipt": the form's values become the cashbook rows (two for an income with its
// expenses), checked for duplicates first; then the units, the merchant and item lists and
// the Receipt Assistant's learning are updated, and the hosting screen files the receipt's
// file. Every step is awaited in order behind a progress dialog. A save that fails half-way
// keeps its rows: Retry looks up what the sheet already holds, so each row lands once.

#include "review/form/ReceiptForm.h"
#include "review/save/FilePlacement.h"
#include "review/save/SaveDialogs.h"

#include <shell/RegionConfig.h>
#include <workspace/AppWorkspace.h>
#include <workspace/DriveGateway.h>
#include <workspace/ReferenceListsService.h>
#include <workspace/cashbook/CashbookService.h>
#include <workspace/cashbook/ReceiptEntry.h>

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QPointer>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>

namespace state {
class ProviderContainer;
}

namespace review {

// What the hosting screen gives the save (the reprocess screen gives its own).
struct SaveHost
{
    std::function<QCoro::Task<FilePlacementResult>(workspace::ReceiptEntry)> placeFile;
    std::function<QCoro::Task<FilePlacementResult>(workspace::ReceiptEntry, QString fileId)>
        retryPlacement;
    std::function<QCoro::Task<void>(QString fileId, QString name)> flagFile;
    std::function<QCoro::Task<void>()> afterSave;
    // "Delete New" of the duplicate warning; may be empty.
    std::function<QCoro::Task<void>(std::optional<workspace::ReceiptEntry>)> deleteReceipt;
    // The name of the file on show, for flagging it when a save is cancelled after its rows.
    std::function<QString()> currentFileName;
    // Saved rows the duplicate check leaves out (a reprocessed receipt's old group).
    QSet<QString> excludedRowIds;
    // The receipt's recognised text, for the Receipt Assistant.
    QString receiptText;
    // The labels the assistant's AI offered on this receipt; none when it offered none.
    std::optional<QStringList> suggestedLabels;
};

// What the learning of the Receipt Assistant is told of a single-category expense.
struct AssistantLearning
{
    QString referenceListsId;
    QString category;
    std::optional<QStringList> suggestedLabels;
    QStringList items;
    QString merchant;
    QString receiptText;
};

struct ReceiptSaveServices
{
    std::function<QCoro::Task<std::optional<workspace::AppWorkspace>>()> workspace;
    std::function<QCoro::Task<std::optional<shell::RegionConfig>>()> regionConfig;
    std::shared_ptr<workspace::CashbookService> cashbook;
    std::shared_ptr<workspace::ReferenceListsService> lists;
    std::shared_ptr<workspace::DriveGateway> drive; // "Delete Existing & Save New"
    // The duplicate warning's previews; the comparison is text without it.
    state::ProviderContainer *container = nullptr;
    // Whether the Receipt Assistant is on; off when empty.
    std::function<bool()> assistantOn;
    // The two learning stores and the refreshes after each; empty ones are skipped.
    std::function<QCoro::Task<void>(AssistantLearning)> recordMerchantDefaults;
    std::function<void(QString merchant)> refreshMerchantDefaults;
    std::function<QCoro::Task<void>(AssistantLearning)> recordItemCategoryDefaults;
    std::function<void()> refreshItemCategoryDefaults;
    // The reference lists and the merchant's saved items are read again.
    std::function<void(QString merchant)> refreshLists;
    // The diagnostics log when empty.
    std::function<void(const QString &)> log;
    // Random version-4 UUID texts and the local time, unless given.
    std::function<QString()> newUuid;
    std::function<QDateTime()> now;
    SaveDialogTimings dialogs;
};

inline const QString kSettingsNotLoadedMessage = QStringLiteral(
    "Your workspace or its regional settings haven't loaded yet, so nothing was saved. Check "
    "your connection and press Save again.");

// The rows the form's values make: the main entry, then an income's expense row.
QList<workspace::ReceiptEntry> buildSaveRows(const ReceiptFormModel &model,
                                             const shell::RegionConfig &config, QDate date,
                                             const std::function<QString()> &newUuid,
                                             const QDateTime &now);
// The units to count once: trimmed, in first-seen order, from the lines that have both parts.
QStringList unitsToCount(const ReceiptFormModel &model);

// Runs the save of a form that passed validation; completes when the flow is over. Stops
// touching the form once it has gone.
QCoro::Task<void> runReceiptSave(QPointer<ReceiptForm> form, ReceiptSaveServices services,
                                 SaveHost host);

// The form's save flow over these (launches runReceiptSave).
ReceiptForm::SaveFlow receiptSaveFlow(std::function<ReceiptSaveServices()> services,
                                      std::function<SaveHost()> host);

} // namespace review
