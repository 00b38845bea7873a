/*
 * Carries one press of Save from the form to the spreadsheet, as a chain of coroutines sharing one
 * SaveRun. runReceiptSave loads the settings, calls saveSteps, and turns a thrown error into a
 * question to retry or give up. saveSteps builds the rows once, then checks duplicates, counts
 * units, appends rows, updates lists, records defaults and files the receipt. Progress is noted in
 * KeptSave, held by the run and copied into the form's model, so a later attempt skips what is
 * done. The form may vanish during any wait, so the steps check for it before touching it.
 */
#include "review/save/SaveFlow.h"

#include "review/form/ReceiptFormRules.h"

#include <intake/DuplicateDetection.h>
#include <shell/Async.h>
#include <shell/DiagnosticsLog.h>
#include <shell/ErrorCapture.h>
#include <shell/Errors.h>
#include <shell/WriteRefresh.h>
#include <workspace/cashbook/YearTabs.h>

#include <QUuid>

#include <stdexcept>

namespace review {

using workspace::ReceiptEntry;

namespace {

// Whitespace alone counts as no text, yet other text is returned untrimmed: " a " stays " a ",
// while "  " gives nullopt.
std::optional<QString> optionalText(const QString &text)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    return text;
}

QString quantityTextOf(const QList<ReceiptFormLineControllers *> &lines)
{
    return workspace::itemsSummary(ReceiptFormModel::quantityPairs(lines));
}

// Collects units in order of first use, skipping a line whose quantity or unit is blank. The check
// against the list is case-sensitive, so "kg" and "kg" give one entry but "kg" and "Kg" give two.
// Calling it again with the same list extends it without repeating a unit.
void addUnits(QStringList &units, const QList<ReceiptFormLineControllers *> &lines)
{
    for (const ReceiptFormLineControllers *line : lines) {
        const QString quantity = line->quantity()->text().trimmed();
        const QString unit = line->unit()->text().trimmed();
        if (!quantity.isEmpty() && !unit.isEmpty() && !units.contains(unit))
            units.append(unit);
    }
}

// One save of one form: what every step reads, and the dialog on show.
struct SaveRun
{
    // Becomes null by itself when the form is destroyed, which is what shown() and model() rely
    // on.
    QPointer<ReceiptForm> form;
    ReceiptSaveServices services;
    SaveHost host;
    workspace::AppWorkspace ws;
    shell::RegionConfig region;
    // Read from the model at the start of each attempt; the date in it is still text and is parsed
    // in saveSteps.
    PendingSave pending;
    // The working copy of the save's progress. A change here reaches the model only through
    // keep(), so a step that alters it calls keep() before its next risky wait where a later
    // attempt depends on it.
    std::optional<KeptSave> kept;
    QPointer<SaveProgressDialog> progress;

    bool shown() const { return !form.isNull(); }
    ReceiptFormModel *model() const { return form ? form->model() : nullptr; }
    intake::CashbookSpreadsheetIds ids() const
    {
        return {ws.referenceListsSpreadsheetId, ws.spreadsheetId};
    }
    void log(const QString &line) const
    {
        if (services.log)
            services.log(line);
        else
            shell::DiagnosticsLog::instance().append(line);
    }
    void setStep(std::optional<shell::SaveStep> step) const
    {
        if (ReceiptFormModel *m = model())
            m->setSaveStep(step);
    }
    // Does nothing when a dialog is already up, so callers may ask for it again after a question
    // to the user without tracking whether it was hidden.
    void showProgress()
    {
        if (!shown() || progress)
            return;
        progress = new SaveProgressDialog(form, pending, model());
        progress->open();
    }
    void hideProgress()
    {
        if (progress) {
            progress->done(QDialog::Accepted);
            // deleteLater leaves the object alive until the event loop runs, so the pointer is
            // cleared by hand below; otherwise a showProgress() straight after would see the old
            // dialog and open none.
            progress->deleteLater();
        }
        progress.clear();
    }
    // The rows kept for a Retry, mirrored in the form.
    void keep()
    {
        if (ReceiptFormModel *m = model())
            m->keptSave() = kept;
    }
    // Drops both copies, the run's and the model's. Afterwards run.kept is empty and must not be
    // dereferenced; the next save builds new rows with new ids.
    void forget()
    {
        kept.reset();
        keep();
    }
    void endSaving()
    {
        if (ReceiptFormModel *m = model())
            m->setSaving(false);
    }
    void clearForm()
    {
        if (ReceiptFormModel *m = model())
            m->clearAfterSave();
        if (form)
            form->resetValidation();
    }
};

// Tells whether the steps ran to their end or stopped early, on an unreadable date, a vanished
// form or a duplicate choice. Errors are neither: they leave as exceptions.
enum class StepsEnd { finished, stopped };

// Step 4's duplicate choices: true to go on writing.
QCoro::Task<bool> checkDuplicates(SaveRun &run)
{
    KeptSave &kept = *run.kept;
    run.setStep(shell::SaveStep::checkingDuplicates);
    // Finishes removals that an earlier attempt began. An entry leaves the list only after its
    // delete has returned, so a delete that throws is repeated first on the next attempt, before
    // any new duplicate search.
    while (!run.kept->removingDuplicates.isEmpty()) {
        if (!run.services.drive)
            throw std::runtime_error("no Drive to remove the existing receipt's file from");
        co_await intake::deleteExistingDuplicate(*run.services.cashbook, *run.services.drive,
                                                 run.ws, run.kept->removingDuplicates.first(),
                                                 run.ids(), run.region, true);
        run.kept->removingDuplicates.removeFirst();
        run.keep();
    }
    // A copy, so the loop below does not depend on run.kept, which two of the choices reset.
    const QList<ReceiptEntry> rows = kept.rows;
    // The first row's date is enough to pick the year tab, because buildSaveRows gives its rows
    // the same date. The layout is kept for appendRows, which passes it on with each row.
    kept.layout = co_await intake::resolveYearTabLayout(*run.services.cashbook, rows.first().date,
                                                        run.ids(), run.region);
    QList<intake::DuplicateCandidate> candidates;
    QSet<QString> excluded = run.host.excludedRowIds;
    for (const ReceiptEntry &row : rows) {
        candidates.append({row.amount, row.date, row.merchant});
        // A row of this save sent before a lost answer is no duplicate of itself.
        excluded.insert(row.rowId);
    }
    const QList<QList<ReceiptEntry>> found = co_await intake::findDuplicateReceipts(
        *run.services.cashbook, candidates, excluded, kept.layout, run.ids(), run.region);
    // Results are matched to rows by position, and both sizes bound the loop. A row without a
    // match passes silently; a row with several is asked about once, with the first match. An
    // income with a linked expense can therefore lead to two questions.
    for (qsizetype i = 0; i < rows.size() && i < found.size(); ++i) {
        if (found.at(i).isEmpty())
            continue;
        // The progress dialog goes away before the question opens; it comes back below if the save
        // continues.
        run.hideProgress();
        if (!run.shown())
            co_return false;
        const ReceiptEntry saved = found.at(i).first();
        const bool exact = intake::isExactDuplicate(saved, rows.at(i));
        const DuplicateChoice choice = co_await showDuplicatesDialog(
            run.form, run.services.container, rows.at(i), saved, run.region, exact);
        if (!run.shown())
            co_return false;
        switch (choice) {
        case DuplicateChoice::cancel:
            // Forgetting the rows means the next Save takes the form's values afresh, rather than
            // resuming with the rows built for this one.
            run.forget();
            run.endSaving();
            co_return false;
        case DuplicateChoice::deleteNew:
            run.forget();
            run.clearForm();
            if (run.host.deleteReceipt)
                co_await run.host.deleteReceipt(saved);
            run.endSaving();
            co_return false;
        case DuplicateChoice::deleteExistingAndSave:
            if (!run.services.drive)
                throw std::runtime_error("no Drive to remove the existing receipt's file from");
            // The receipt is noted and mirrored before the delete starts. If the delete throws
            // halfway, the entry remains and the loop at the top completes it on a Retry. The list
            // was drained there, so this entry is the last one and removeLast() takes off exactly
            // it.
            run.kept->removingDuplicates.append(saved);
            run.keep();
            co_await intake::deleteExistingDuplicate(*run.services.cashbook, *run.services.drive,
                                                     run.ws, saved, run.ids(), run.region);
            run.kept->removingDuplicates.removeLast();
            run.keep();
            if (!run.shown())
                co_return false;
            // With the old receipt gone, the rest is the same as saving anyway: restore the step
            // and the dialog, then go on to the next row.
            [[fallthrough]];
        case DuplicateChoice::saveAnyway:
            run.setStep(shell::SaveStep::checkingDuplicates);
            run.showProgress();
            break;
        }
    }
    // Mirrored so that a Retry after a later failure does not search again or repeat questions the
    // user has answered.
    run.kept->duplicatesCleared = true;
    run.keep();
    co_return true;
}

// Counts one use per unit, remembering each as it is done. With units kg and l, if l fails with a
// definite error, kg is in countedUnits and a Retry counts l alone.
QCoro::Task<void> countUnits(SaveRun &run, QStringList units)
{
    for (const QString &unit : units) {
        if (run.kept->countedUnits.contains(unit))
            continue;
        std::exception_ptr failure;
        try {
            co_await run.services.lists->countUnitUse(run.ws.referenceListsSpreadsheetId, unit);
        } catch (...) {
            failure = std::current_exception();
        }
        // A count whose answer was lost most likely landed: counting it again on a Retry would
        // count one use twice, so it counts as done.
        if (!failure || shell::isLostResponse(failure))
            run.kept->countedUnits.insert(unit);
        run.keep();
        // A lost answer is still thrown on, so the save stops here; the next attempt skips this
        // unit and moves to the following one.
        if (failure)
            std::rethrow_exception(failure);
    }
}

// Appends the rows one by one, using two flags per row. Neither set means append; sent without
// written means the outcome is unknown and the sheet is searched; written means skip. Say two rows
// go out and the second answer is lost: written is {true, false} and sent is {true, true}, so a
// Retry skips the first and looks up the second by its RowId.
QCoro::Task<void> appendRows(SaveRun &run)
{
    KeptSave &kept = *run.kept;
    for (qsizetype i = 0; i < kept.rows.size(); ++i) {
        if (run.kept->written.at(i))
            continue;
        const ReceiptEntry row = run.kept->rows.at(i);
        const QString tab = workspace::yearTabName(row.date, run.region);
        if (run.kept->sent.at(i)) {
            // Sent before, answer unknown: the sheet says whether it holds the row.
            std::optional<workspace::CashbookLayout> layout = run.kept->layout;
            // An earlier attempt may have kept no layout, so it is resolved now. If there is still
            // none, or the row is not found, control falls through to the append.
            if (!layout)
                layout = co_await run.services.cashbook->resolveLayout(
                    run.ws.referenceListsSpreadsheetId, run.ws.spreadsheetId, tab);
            std::optional<int> at;
            if (layout)
                at = co_await run.services.cashbook->findRowByRowId(*layout, row.rowId,
                                                                    run.ws.spreadsheetId, tab);
            if (at) {
                run.log(QStringLiteral("Save: RowId ") + row.rowId +
                        QStringLiteral(" already in the sheet — not appended again"));
                run.kept->written[i] = true;
                run.keep();
                continue;
            }
        }
        // Must be set and mirrored before the append is awaited. Set afterwards, a lost answer
        // would leave no trace, and a Retry would append the row a second time without looking.
        run.kept->sent[i] = true;
        run.keep();
        co_await run.services.cashbook->appendEntry(row, run.ws.referenceListsSpreadsheetId,
                                                    run.region, run.ws.spreadsheetId,
                                                    run.kept->layout);
        run.kept->written[i] = true;
        run.keep();
        if (run.services.container)
            shell::wrote(*run.services.container, shell::Write::receiptSaved, {tab});
    }
}

QCoro::Task<void> updateLists(SaveRun &run)
{
    run.setStep(shell::SaveStep::updatingLists);
    const ReceiptEntry main = run.kept->rows.first();
    // The flag is set after both calls, so if adding the items fails, a Retry repeats the merchant
    // as well. The refresh further down runs on each pass, whatever the flag says.
    if (!run.kept->listsUpdated) {
        const QString refs = run.ws.referenceListsSpreadsheetId;
        co_await run.services.lists->addMerchant(refs, main.merchant);
        // Merges the items of the rows without repeats: {A, B} and {B, C} become A, B, C. They go
        // under the first row's merchant, which a linked expense row shares.
        QStringList items;
        for (const ReceiptEntry &row : run.kept->rows)
            for (const QString &item : row.items)
                if (!items.contains(item))
                    items.append(item);
        if (!items.isEmpty())
            co_await run.services.lists->addMerchantItems(refs, main.merchant, items);
        run.kept->listsUpdated = true;
        run.keep();
    }
    if (run.services.refreshLists)
        run.services.refreshLists(main.merchant);
}

// Records what this receipt teaches about its merchant and items. It applies to a lone expense
// without category splits, since a split receipt has an empty category of its own. Failures are
// logged and swallowed, because the rows are already written by then.
QCoro::Task<void> learn(SaveRun &run)
{
    const ReceiptEntry main = run.kept->rows.first();
    const bool singleExpense = run.kept->rows.size() == 1 &&
                               main.type == shell::ReceiptType::expense &&
                               main.categorySplits.isEmpty();
    const bool on = run.services.assistantOn && run.services.assistantOn();
    if (!singleExpense || !on || run.kept->learned)
        co_return;
    // Set before the calls, so an error in a later step followed by a Retry does not record the
    // same receipt twice.
    run.kept->learned = true;
    run.keep();
    AssistantLearning learning;
    learning.referenceListsId = run.ws.referenceListsSpreadsheetId;
    learning.category = main.category;
    learning.items = main.items;
    learning.merchant = main.merchant;
    learning.receiptText = run.host.receiptText;
    learning.suggestedLabels = run.host.suggestedLabels;
    if (run.services.recordMerchantDefaults) {
        std::exception_ptr failure;
        try {
            co_await run.services.recordMerchantDefaults(learning);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure)
            run.log(QStringLiteral("Save: MerchantDefaultsService.recordSave failed (non-fatal, "
                                   "continuing) — ") +
                    shell::errorText(failure) + QStringLiteral("\n") + shell::currentStackText());
        else if (run.services.refreshMerchantDefaults)
            run.services.refreshMerchantDefaults(main.merchant);
    }
    // Has its own capture, so a failure in the merchant defaults above does not keep this one from
    // running.
    if (run.services.recordItemCategoryDefaults) {
        std::exception_ptr failure;
        try {
            co_await run.services.recordItemCategoryDefaults(learning);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure)
            run.log(QStringLiteral("Save: ItemCategoryDefaultsService.recordSave failed "
                                   "(non-fatal, continuing) — ") +
                    shell::errorText(failure) + QStringLiteral("\n") + shell::currentStackText());
        else if (run.services.refreshItemCategoryDefaults)
            run.services.refreshItemCategoryDefaults();
    }
}

QCoro::Task<void> showSaved(SaveRun &run, ReceiptEntry entry)
{
    auto *dialog = new SavedDialog(run.form, entry, run.region, run.services.dialogs);
    co_await shell::runDialog(dialog);
}

// The file could not be filed: the rows stay, the user may retry; a cancel flags the file.
QCoro::Task<void> resolveMoveFailed(SaveRun &run, ReceiptEntry entry, FilePlacementResult result)
{
    // C++ does not allow co_await inside a catch handler, so the exception is stored and the
    // recovery, which awaits, happens after the try block. An error caught here does not reach
    // runReceiptSave's handler, and saveSteps goes on to its normal end.
    std::exception_ptr failure;
    try {
        SaveHost host = run.host;
        const QString fileId = result.fileId;
        // Captures copies of the host, entry and file id, so the action held by the dialog does
        // not refer to this coroutine's frame.
        MoveFailedDialog::RetryAction retry = [host, entry, fileId] {
            return host.retryPlacement(entry, fileId);
        };
        auto *dialog = new MoveFailedDialog(
            run.form, run.region.currencySymbol.isEmpty() ? QStringLiteral("$")
                                                          : run.region.currencySymbol,
            entry, result.error.value_or(QStringLiteral("unknown error")), std::move(retry),
            result.fileName, result.stackTrace.value_or(QString()), result.exception);
        // The dialog may be deleted while it is awaited; the guard then reads as null, which is
        // treated like a cancel.
        QPointer<MoveFailedDialog> guard(dialog);
        co_await shell::runDialog(dialog);
        const std::optional<FilePlacementResult> retried =
            guard ? guard->result() : std::optional<FilePlacementResult>();
        if (retried) {
            if (run.shown())
                co_await showSaved(run, entry);
        } else if (run.host.flagFile) {
            co_await run.host.flagFile(result.fileId, result.fileName);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    const QString error = shell::errorText(failure);
    run.log(QStringLiteral("Resolving move-failed warning failed: ") + error);
    if (run.host.flagFile)
        co_await run.host.flagFile(result.fileId, result.fileName);
    if (run.shown())
        co_await shell::showMessageDialog(
            run.form, QStringLiteral("Save didn't finish"),
            QStringLiteral("Couldn't complete that — the file is flagged ⚠ ALREADY SAVED in the "
                           "inbox so you can find and fix it by hand. (") +
                error + QStringLiteral(")"));
}

// Steps 4 to 12; a thrown error goes to the caller's failure handler.
QCoro::Task<StepsEnd> saveSteps(SaveRun &run)
{
    // Rows kept from an earlier attempt are reused with their RowIds. The lookup in appendRows and
    // the exclusion in checkDuplicates work only if those ids stay the same across attempts.
    if (!run.kept) {
        const std::optional<QDate> date =
            workspace::cashbookCells::parseDateCell(run.pending.date, run.region);
        if (!date) {
            run.hideProgress();
            if (ReceiptFormModel *m = run.model()) {
                m->setErrorText(QStringLiteral("Could not understand that date."));
                m->setSaving(false);
            }
            co_return StepsEnd::stopped;
        }
        ReceiptFormModel *m = run.model();
        if (!m)
            co_return StepsEnd::stopped;
        // The id source and the clock can be supplied by the services; without them a random UUID
        // without braces and the current time are used.
        const std::function<QString()> uuid =
            run.services.newUuid ? run.services.newUuid
                                 : std::function<QString()>([] {
                                       return QUuid::createUuid().toString(QUuid::WithoutBraces);
                                   });
        const QDateTime now =
            run.services.now ? run.services.now() : QDateTime::currentDateTime();
        KeptSave kept;
        kept.rows = buildSaveRows(*m, run.region, *date, uuid, now);
        // Both flag lists run parallel to rows, index for index, and must keep the same length.
        kept.written = QList<bool>(kept.rows.size(), false);
        kept.sent = QList<bool>(kept.rows.size(), false);
        run.kept = kept;
        run.keep();
    }
    // The units of the form as it is now (it cannot change while the save runs).
    const QStringList units = run.model() ? unitsToCount(*run.model()) : QStringList();

    // Once the rows are all in the sheet, a Retry goes straight to the lists and the file. Units
    // need no second look, as they are counted before the first append.
    if (!run.kept->allWritten()) {
        // With a row already written, the save is past the point of choosing, so the duplicate
        // question is not raised again.
        if (!run.kept->duplicatesCleared && !run.kept->anyWritten()) {
            const bool goOn = co_await checkDuplicates(run);
            if (!goOn)
                co_return StepsEnd::stopped;
        }
        run.setStep(shell::SaveStep::writingToSheet);
        co_await countUnits(run, units);
        co_await appendRows(run);
    }

    co_await updateLists(run);
    co_await learn(run);

    run.setStep(shell::SaveStep::movingFile);
    const ReceiptEntry main = run.kept->rows.first();
    FilePlacementResult placed;
    if (run.host.placeFile) {
        placed = co_await run.host.placeFile(main);
    } else {
        // A host that cannot file is handled as a failed placement, so the user gets the same
        // dialog as for a real filing error.
        placed.ok = false;
        placed.error = QStringLiteral("this screen cannot file receipts");
    }
    run.hideProgress();
    // The rows are written and there is no form left to show a result on, so the run ends without
    // dialogs or follow-up.
    if (!run.shown()) {
        run.kept.reset();
        co_return StepsEnd::finished;
    }
    if (!placed.ok)
        co_await resolveMoveFailed(run, main, placed);
    else
        co_await showSaved(run, main);

    // The success end.
    run.forget();
    run.clearForm();
    // The form stays marked as saving until this follow-up has finished.
    if (run.host.afterSave)
        co_await run.host.afterSave();
    run.endSaving();
    co_return StepsEnd::finished;
}

} // namespace

// Builds one row, or two for an income that has expenses. Ids are drawn in a fixed order: main
// row, group, expense row. A generator giving a, b, c yields a main row a and an expense row c,
// both with group b. Without controllers the list is empty. The date and time come from the
// caller, so the rows agree on both.
QList<ReceiptEntry> buildSaveRows(const ReceiptFormModel &model, const shell::RegionConfig &config,
                                  QDate date, const std::function<QString()> &newUuid,
                                  const QDateTime &now)
{
    QList<ReceiptEntry> rows;
    const ReceiptFormControllers *c = model.controllers();
    if (!c)
        return rows;
    ReceiptEntry main;
    main.rowId = newUuid();
    main.date = date;
    main.merchant = c->merchant()->text().trimmed();
    main.type = c->type();
    main.items = model.itemsList();
    main.sourceFileId = c->processedFileId();
    main.processedFileId = c->processedFileId();
    main.notes = optionalText(c->notes()->text());
    main.createdAt = now;
    main.taxAmount = moneyValueOr0(c->tax()->text().trimmed());
    const bool expense = c->type() == shell::ReceiptType::expense;
    // The amount has three sources: the split total for a split expense, the net amount after
    // deductions for a plain expense, and the typed total for an income. A split leaves category
    // and quantity empty and carries its categories in categorySplits instead.
    if (expense && model.splitMode()) {
        main.amount = model.splitTotal();
        main.category = QString();
        // A tax the user typed is what the receipt says; otherwise the rate's share of the sum.
        if (!c->taxEdited())
            main.taxAmount = taxOfAmount(config, main.amount);
        for (const CategoryPriceRow *row : model.splitRows())
            main.categorySplits.append({row->category.value_or(QString()), row->total()});
        main.quantity = QString();
    } else if (expense) {
        main.deductions = model.deductionLines();
        main.amount = model.netAmount();
        main.category = c->category().value_or(QString());
        main.quantity = c->trackQuantity() ? quantityTextOf(c->quantityLines()) : QString();
    } else {
        main.amount = moneyValueOr0(c->total()->text().trimmed());
        main.category = QString();
        main.quantity = quantityTextOf(c->quantityLines());
    }
    const bool withExpenses = !expense && model.incomeHasExpenses();
    // Set before main is appended, because the list stores a copy; the expense row below takes the
    // same id, and that ties the two together.
    if (withExpenses)
        main.linkedReceiptGroupId = newUuid();
    rows.append(main);

    if (withExpenses) {
        ReceiptEntry row;
        row.rowId = newUuid();
        row.date = date;
        row.merchant = main.merchant;
        row.type = shell::ReceiptType::expense;
        row.items = itemsList(model.expenseItemsText()->text());
        row.sourceFileId = main.sourceFileId;
        row.processedFileId = main.processedFileId;
        row.createdAt = now;
        row.linkedReceiptGroupId = main.linkedReceiptGroupId;
        row.taxAmount = moneyValueOr0(model.expenseTaxText()->text().trimmed());
        row.quantity = model.expenseQuantityOn() ? quantityTextOf(model.expenseQuantityLines())
                                                 : QString();
        for (const CategoryPriceRow *expenseRow : model.activeExpenseRows()) {
            row.categorySplits.append(
                {expenseRow->category.value_or(QString()), expenseRow->total()});
            // The expense row has no typed total; its amount is summed from its category rows, so
            // 12.50 and 7.50 add 20.00. This keeps the amount in step with the splits stored
            // beside it.
            row.amount += expenseRow->total();
        }
        rows.append(row);
    }
    return rows;
}

QStringList unitsToCount(const ReceiptFormModel &model)
{
    QStringList units;
    const ReceiptFormControllers *c = model.controllers();
    if (!c)
        return units;
    const bool expense = c->type() == shell::ReceiptType::expense;
    // Income quantity lines count regardless of the tracking switch, while those of an expense
    // count only when it is on.
    if (!expense || c->trackQuantity())
        addUnits(units, c->quantityLines());
    // Extends the same list, so a unit used in both the income and its expenses is counted once
    // for the save.
    if (!expense && model.incomeHasExpenses() && model.expenseQuantityOn())
        addUnits(units, model.expenseQuantityLines());
    return units;
}

// Runs attempts until one ends without an error, the user declines a Retry, the settings are
// missing or the form is gone. The parameters are taken by value because a coroutine outlives the
// call that started it. The SaveRun lives in this frame, and the steps are awaited here, so their
// references to it stay valid.
QCoro::Task<void> runReceiptSave(QPointer<ReceiptForm> form, ReceiptSaveServices services,
                                 SaveHost host)
{
    SaveRun run;
    run.form = form;
    run.services = std::move(services);
    run.host = std::move(host);
    // Picks up progress that an earlier run left in the model.
    if (form && form->model())
        run.kept = form->model()->keptSave();

    for (;;) {
        if (!run.shown())
            co_return;
        // Workspace and region are fetched anew for each attempt, so a Retry uses the current
        // settings. The form is checked after each wait because it can be destroyed while this
        // coroutine is suspended.
        const std::optional<workspace::AppWorkspace> ws = co_await run.services.workspace();
        if (!run.shown())
            co_return;
        const std::optional<shell::RegionConfig> region = co_await run.services.regionConfig();
        if (!run.shown())
            co_return;
        if (!ws || !region) {
            // Saving then would lose the receipt's values in a silent no-op: say why instead.
            run.log(QStringLiteral("Save: workspace or regional settings missing — nothing saved"));
            run.model()->setErrorText(kSettingsNotLoadedMessage);
            co_return;
        }
        run.ws = *ws;
        run.region = *region;
        run.pending = run.model()->pendingSave();
        run.pending.currencySymbol = currencySymbolOf(region);
        run.model()->setSaving(true);
        run.setStep(std::nullopt);
        run.showProgress();

        std::exception_ptr failure;
        QString trace;
        try {
            const StepsEnd end = co_await saveSteps(run);
            (void)end;
        } catch (...) {
            failure = std::current_exception();
            trace = shell::currentStackText();
        }
        if (!failure)
            co_return;

        const QString error = shell::errorText(failure);
        run.log(QStringLiteral("Save: failed — ") + error + QStringLiteral("\n") + trace);
        run.hideProgress();
        if (!run.shown())
            co_return;
        // Mirrors the latest state, including changes made without a keep() of their own, such as
        // the layout resolved during the duplicate check.
        run.keep();
        run.model()->recordFailure(failure, trace);
        const bool rowsWritten = run.kept && run.kept->anyWritten();
        const bool retry =
            co_await showStepErrorDialog(run.form, failure, QStringLiteral("Save"), trace,
                                         rowsWritten);
        // Looping keeps run.kept, so the next attempt resumes where this one failed.
        if (retry && run.shown())
            continue;
        if (rowsWritten && run.host.flagFile) {
            // The rows are in the sheet: the file is flagged as a cancelled move would be, so
            // it is not saved a second time from the inbox.
            const ReceiptEntry main = run.kept->rows.first();
            const QString name = run.host.currentFileName ? run.host.currentFileName() : QString();
            co_await run.host.flagFile(main.processedFileId.value_or(QString()), name);
        }
        // Giving up ends this save for good: a later Save starts with new rows and ids.
        run.forget();
        run.endSaving();
        co_return;
    }
}

// Services and host are obtained at each launch, not when the flow is set up, so a save sees their
// state at that moment. The form is wrapped in a QPointer since the detached task may outlast it.
ReceiptForm::SaveFlow receiptSaveFlow(std::function<ReceiptSaveServices()> services,
                                      std::function<SaveHost()> host)
{
    return [services, host](ReceiptForm &form) {
        shell::launchDetached(runReceiptSave(QPointer<ReceiptForm>(&form), services(), host()),
                              QStringLiteral("Save receipt"));
    };
}

} // namespace review
