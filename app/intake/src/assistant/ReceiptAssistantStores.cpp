/*
 * Keeps what the assistant learns from saved receipts in two sheet tabs: the usual category of an
 * item, and a merchant's defaults, phrase rules and rejected suggestions. Saves and lookups go
 * through readRows, which sees to the header first, and then find a record by name. For merchants,
 * recordSave leaves the learning to learnFromSave, which works on values alone, and writes the
 * result to the row it came from or appends it. Row numbers come from positions in that read, so
 * it must start at row 2 and stay unfiltered until the lookup.
 */
#include "intake/assistant/ReceiptAssistantStores.h"

#include "intake/assistant/ReceiptAssistantText.h"

#include <shell/Async.h>
#include <workspace/cashbook/TextColumns.h>

#include <QSet>

#include <algorithm>
#include <vector>

namespace intake {

using workspace::CellRow;
using workspace::CellRows;
using workspace::CellValue;

namespace {

using namespace assistantTabs;

// The first match wins, so later rows with the same name are left alone. The name must be trimmed,
// since the comparison trims the cell side only.
std::optional<qsizetype> firstRowOf(const CellRows &rows, const QString &name)
{
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (rowFirstCellEqualsText(rows.at(i), name))
            return i;
    return std::nullopt;
}

// Sheet row of position i of a read from row 2.
int sheetRow(qsizetype index)
{
    return static_cast<int>(index) + 2;
}

// Makes two item lists equal when they differ only in order, case, outer spaces or blank entries.
// Duplicates stay, so [milk, milk] is not the same as [milk].
QStringList comparable(const QStringList &items)
{
    QStringList out;
    for (const QString &item : items) {
        const QString key = item.trimmed().toLower();
        if (!key.isEmpty())
            out.append(key);
    }
    std::sort(out.begin(), out.end());
    return out;
}

QSet<QString> lowerSet(const QStringList &items)
{
    QSet<QString> set;
    for (const QString &item : items) {
        const QString key = item.trimmed().toLower();
        if (!key.isEmpty())
            set.insert(key);
    }
    return set;
}

// Phrase learning of one receipt: every item is learned against the same phrases.
struct PhraseLearning
{
    QString lowerText;
    QStringList candidates;
    // The same phrases as candidates, for quick tests. It is filled after construction and has to
    // be before learn runs, or no conflict would be found.
    QSet<QString> candidateSet;
    QSet<QString> receiptValues; // this receipt's items, lower-cased
    // A reference to the caller's list: learning edits it in place, and the list must outlive this
    // object.
    QList<FieldPhraseRule> &rules;

    // A rule contradicts this receipt when its phrase is on it but its value is none of the
    // receipt's items. A rule pointing to another item of the same receipt stays: several items
    // on one receipt all stand next to its phrases.
    void dropConflicts(const QString &field)
    {
        // Suppose "weekly pack" points to Milk. A receipt with that phrase that lists Bread alone
        // removes the rule; one that lists Bread and Milk keeps it.
        rules.erase(std::remove_if(rules.begin(), rules.end(),
                                   [&](const FieldPhraseRule &rule) {
                                       return rule.field == field
                                           && candidateSet.contains(rule.phrase)
                                           && !receiptValues.contains(rule.value.toLower());
                                   }),
                    rules.end());
    }

    qsizetype rulesOf(const QString &field) const
    {
        return std::count_if(rules.cbegin(), rules.cend(),
                             [&](const FieldPhraseRule &rule) { return rule.field == field; });
    }

    void learn(const QString &field, const QString &rawValue)
    {
        const QString value = rawValue.trimmed();
        if (value.isEmpty())
            return;
        // Runs before the next test, so contradicted rules go even when this value needs no rule
        // of its own.
        dropConflicts(field);
        // The value stands on the receipt itself: the form finds it without a rule.
        if (phraseMatchesText(lowerText, value))
            return;
        const QString lowerValue = value.toLower();
        // A known rule gains one confirmation, a new one starts at 1. The cap covers all values of
        // the field together: once it is reached, known rules still count up but new ones are
        // dropped, so earlier items and phrases get the free places first.
        for (const QString &phrase : candidates) {
            auto found = std::find_if(rules.begin(), rules.end(), [&](const FieldPhraseRule &r) {
                return r.field == field && r.phrase == phrase && r.value.toLower() == lowerValue;
            });
            if (found != rules.end())
                ++found->count;
            else if (rulesOf(field) < kMaxRulesPerField)
                rules.append({field, phrase, value, 1});
        }
    }
};

} // namespace

// ---- Item Category Defaults ----

QCoro::Task<void> ItemCategoryDefaultsService::ensureHeader(QString spreadsheetId)
{
    const workspace::TabIds tabs = co_await m_sheets->listTabs(spreadsheetId);
    co_await m_sheets->ensureTabWithHeader(tabs, itemCategoryHeader(), spreadsheetId,
                                           kItemCategoryTab);
}

QCoro::Task<CellRows> ItemCategoryDefaultsService::readRows(QString spreadsheetId)
{
    co_await ensureHeader(spreadsheetId);
    co_return co_await m_sheets->readRange(kItemCategoryRange, spreadsheetId, kItemCategoryTab);
}

QCoro::Task<void> ItemCategoryDefaultsService::recordSave(QString spreadsheetId,
                                                          QString category, QStringList items)
{
    category = category.trimmed();
    if (category.isEmpty() || items.isEmpty())
        co_return;
    const CellRows rows = co_await readRows(spreadsheetId);

    CellRows added;
    QList<QPair<int, CellRow>> changed;
    QSet<QString> handled;
    for (const QString &raw : items) {
        const QString item = raw.trimmed();
        // A repeated item would be counted or appended twice, because rows is not updated inside
        // this loop.
        if (item.isEmpty() || handled.contains(item.toLower()))
            continue;
        handled.insert(item.toLower());
        const std::optional<qsizetype> index = firstRowOf(rows, item);
        const std::optional<ItemCategoryDefault> old =
            index ? parseItemCategoryRow(rows.at(*index)) : std::nullopt;
        if (!old) {
            added.append(itemCategoryRow({item, category, 1}));
            continue;
        }
        // Starts as a switch to the new category, which stands when the old count is below 2. A
        // stronger old category loses one instead: Milk as Food with 3, saved twice as Home, goes
        // to Food 2 and then Food 1; a third such save makes it Home 1. A save under the same
        // category adds one, up to kMaxItemCount.
        ItemCategoryDefault next{item, category, 1};
        if (old->category == category)
            next.count = std::min(old->count + 1, kMaxItemCount);
        else if (old->count >= 2)
            next = {item, old->category, old->count - 1};
        changed.append({sheetRow(*index), itemCategoryRow(next)});
    }

    // Both writes run at once; the call ends when both have.
    std::vector<QCoro::Task<void>> writes;
    if (!added.isEmpty())
        writes.push_back(m_sheets->appendRows(added, spreadsheetId, kItemCategoryTab));
    if (!changed.isEmpty())
        writes.push_back(m_sheets->writeItemCategoryDefaults(changed, spreadsheetId));
    co_await shell::awaitAll(std::move(writes));
}

// ---- Merchant Defaults ----

QCoro::Task<void> MerchantDefaultsService::ensureHeader(QString spreadsheetId)
{
    const workspace::TabIds tabs = co_await m_sheets->listTabs(spreadsheetId);
    co_await m_sheets->ensureTabWithHeader(tabs, merchantHeader(), spreadsheetId, kMerchantTab);
}

QCoro::Task<CellRows> MerchantDefaultsService::readTab(QString spreadsheetId)
{
    // Reads without the header step; readRows adds it and is the one to use when the tab may not
    // exist yet.
    co_return co_await m_sheets->readRange(kMerchantRange, spreadsheetId, kMerchantTab);
}

QCoro::Task<CellRows> MerchantDefaultsService::readRows(QString spreadsheetId)
{
    co_await ensureHeader(spreadsheetId);
    co_return co_await readTab(spreadsheetId);
}

QCoro::Task<std::optional<MerchantDefaults>>
MerchantDefaultsService::findForMerchant(QString spreadsheetId, QString merchant)
{
    const QString name = merchant.trimmed();
    if (name.isEmpty())
        co_return std::nullopt;
    const CellRows rows = co_await readRows(spreadsheetId);
    const std::optional<qsizetype> index = firstRowOf(rows, name);
    if (!index)
        co_return std::nullopt;
    co_return parseMerchantRow(rows.at(*index), name);
}

QCoro::Task<QList<MerchantDefaults>> MerchantDefaultsService::listWithRules(QString spreadsheetId)
{
    const CellRows rows = co_await readRows(spreadsheetId);
    QList<MerchantDefaults> listed;
    for (const CellRow &row : rows) {
        if (row.isEmpty())
            continue;
        const QString name = trimmedCellText(row.first());
        if (name.isEmpty())
            continue;
        MerchantDefaults record = parseMerchantRow(row, name);
        if (!record.fieldPhraseRules.isEmpty())
            listed.append(std::move(record));
    }
    co_return listed;
}

QCoro::Task<void> MerchantDefaultsService::removeFieldPhraseRule(QString spreadsheetId,
                                                                 QString merchant,
                                                                 FieldPhraseRule rule)
{
    const QString name = merchant.trimmed();
    if (name.isEmpty())
        co_return;
    const CellRows rows = co_await readRows(spreadsheetId);
    const std::optional<qsizetype> index = firstRowOf(rows, name);
    if (!index)
        co_return;
    const CellRow &stored = rows.at(*index);
    MerchantDefaults record = parseMerchantRow(stored, name);
    const qsizetype before = record.fieldPhraseRules.size();
    // All three texts must match in exact case. The count plays no part, so a rule confirmed again
    // since it was listed is still removed.
    record.fieldPhraseRules.removeIf([&](const FieldPhraseRule &r) {
        return r.field == rule.field && r.phrase == rule.phrase && r.value == rule.value;
    });
    if (record.fieldPhraseRules.size() == before)
        co_return;

    // The other cells as the user left them: texts as stored, the count still a number.
    CellRow row;
    // Going through merchantRow would rewrite the other cells: "milk,bread" would become "milk,
    // bread", and an unreadable rejections cell would become an empty list.
    for (int column = 0; column < kMerchantColumns; ++column)
        row.append(CellValue::text(workspace::cellText(stored, column)));
    const QString count = workspace::cellText(stored, 3).trimmed();
    bool whole = false;
    const int countValue = count.toInt(&whole);
    // The loop stored every column as text, so the count is put back as a number when it parses;
    // anything else stays as typed apart from outer spaces. kMerchantColumns must exceed 4 for
    // these two indexes.
    row[3] = whole ? CellValue::number(countValue) : CellValue::text(count);
    row[4] = CellValue::text(encodeFieldPhraseRules(record.fieldPhraseRules));
    co_await m_sheets->writeRow(row, sheetRow(*index), spreadsheetId, kMerchantTab);
}

QCoro::Task<void> MerchantDefaultsService::clearAll(QString spreadsheetId)
{
    co_await ensureHeader(spreadsheetId);
    // Starts at row 2, so the header stays. The header step before it makes sure there is a tab to
    // clear.
    co_await m_sheets->clearRowsFrom(kMerchantColumns, 2, spreadsheetId, kMerchantTab);
}

QCoro::Task<void> MerchantDefaultsService::recordSave(QString spreadsheetId, QString category,
                                                      std::optional<QStringList> suggestedLabels,
                                                      QStringList items, QString merchant,
                                                      std::optional<QString> receiptText)
{
    const QString name = merchant.trimmed();
    if (name.isEmpty())
        co_return;
    // One header upkeep per call: the read below needs no second one.
    const CellRows rows = co_await readRows(spreadsheetId);
    const std::optional<qsizetype> index = firstRowOf(rows, name);
    std::optional<MerchantDefaults> before;
    if (index)
        before = parseMerchantRow(rows.at(*index), name);
    const MerchantDefaults after =
        learnFromSave(before, name, category, suggestedLabels, items, receiptText);
    if (index)
        co_await m_sheets->writeRow(merchantRow(after), sheetRow(*index), spreadsheetId,
                                    kMerchantTab);
    else
        co_await m_sheets->appendRow(merchantRow(after), spreadsheetId, kMerchantTab);
}

// Builds the record to store from the old one and a single save, without touching the sheet.
// Category and items are replaced by this save's, while rules and rejections carry over and are
// adjusted.
MerchantDefaults learnFromSave(const std::optional<MerchantDefaults> &before,
                               const QString &merchant, const QString &category,
                               const std::optional<QStringList> &suggestedLabels,
                               const QStringList &items,
                               const std::optional<QString> &receiptText)
{
    const QString name = merchant.trimmed();
    const QString trimmedCategory = category.trimmed();
    MerchantDefaults after;
    after.merchant = name;
    after.defaultCategory = trimmedCategory;
    after.defaultItems = items;
    // Counts saves in a row with the same category and items. With Food and [Milk, Bread] at 3,
    // saving [bread, milk] as Food gives 4, while another category or set of items starts again at
    // 1. The category is compared in exact case, the items are not.
    after.consistencyCount = before && before->defaultCategory == trimmedCategory
                                 && comparable(before->defaultItems) == comparable(items)
                             ? before->consistencyCount + 1
                             : 1;

    // Rules for the field "category" are left behind here, so they vanish from the row when it is
    // written. The copy must come before PhraseLearning, which edits this list in place.
    if (before)
        for (const FieldPhraseRule &rule : before->fieldPhraseRules)
            if (rule.field != QStringLiteral("category"))
                after.fieldPhraseRules.append(rule);

    if (receiptText && !receiptText->trimmed().isEmpty()) {
        PhraseLearning learning{receiptText->toLower(),
                                itemPhraseCandidates(*receiptText, merchantNameWords(name)),
                                {},
                                lowerSet(items),
                                after.fieldPhraseRules};
        learning.candidateSet = QSet<QString>(learning.candidates.cbegin(),
                                              learning.candidates.cend());
        // One receipt confirms a rule once, also when it lists an item twice.
        QSet<QString> learned;
        for (const QString &item : items) {
            const QString key = item.trimmed().toLower();
            if (learned.contains(key))
                continue;
            learned.insert(key);
            learning.learn(kItemField, item);
        }
    }

    if (before)
        after.rejections = before->rejections;
    // An unset or empty suggestion list leaves the rejection counts as they were.
    if (suggestedLabels && !suggestedLabels->isEmpty()) {
        const QSet<QString> saved = lowerSet(items);
        for (const QString &raw : *suggestedLabels) {
            const QString label = raw.trimmed();
            if (label.isEmpty())
                continue;
            auto found = std::find_if(after.rejections.begin(), after.rejections.end(),
                                      [&](const SuggestionRejection &r) {
                                          return r.label.compare(label, Qt::CaseInsensitive) == 0;
                                      });
            // A suggestion missing from the saved items adds one rejection; saving it removes the
            // entry, so a later rejection starts from 1 again. Two rejections are enough for
            // turnedDownLabels to list the label.
            if (!saved.contains(label.toLower())) {
                if (found != after.rejections.end())
                    ++found->count;
                else
                    after.rejections.append({label, 1});
            } else if (found != after.rejections.end()) {
                after.rejections.erase(found);
            }
        }
    }
    return after;
}

} // namespace intake
