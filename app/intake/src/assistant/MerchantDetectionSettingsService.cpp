/*
 * Loads the merchant detection settings from their tab and creates that tab when it is absent.
 * load first runs ensureTab, which puts the header in place and fills a new tab with the defaults
 * through writeTab; then it reads the whole block and parses it. The cell helpers convert between
 * plain texts and the gateway's cell values.
 */
#include "intake/assistant/MerchantDetectionSettingsService.h"

namespace intake {

namespace {

workspace::CellRows cellRows(const QList<SheetRow> &rows)
{
    workspace::CellRows out;
    out.reserve(rows.size());
    for (const SheetRow &row : rows)
        out.append(workspace::textRow(row));
    return out;
}

QList<SheetRow> textRows(const workspace::CellRows &rows)
{
    QList<SheetRow> out;
    out.reserve(rows.size());
    for (const workspace::CellRow &row : rows) {
        SheetRow texts;
        for (const workspace::CellValue &cell : row)
            texts.append(cell.toText());
        out.append(texts);
    }
    return out;
}

} // namespace

QCoro::Task<void> MerchantDetectionSettingsService::ensureTab(QString spreadsheetId)
{
    const QString tab = merchantDetectionTab::tabName();
    const workspace::TabIds listing = co_await m_sheets->listTabs(spreadsheetId);
    // Taken from the listing made before the tab is created. Only a tab that was absent gets the
    // defaults, so a user's edits in an existing one survive a load.
    const bool missing = !workspace::findTabId(listing, tab);
    co_await m_sheets->ensureTabWithHeader(listing, workspace::textRow(merchantDetectionTab::headerRow()),
                                           spreadsheetId, tab, 1);
    if (missing)
        co_await writeTab(spreadsheetId, defaultMerchantDetectionSettings());
}

QCoro::Task<void> MerchantDetectionSettingsService::writeTab(QString spreadsheetId,
                                                             MerchantDetectionSettings settings)
{
    const QString tab = merchantDetectionTab::tabName();
    // The two blocks start at columns 1 and 3 of row 2, which matches A2 and C2 and leaves column
    // B alone.
    co_await m_sheets->writeBlock(spreadsheetId, 1, 2, tab,
                                  cellRows(merchantDetectionTab::stopWordRows(settings)));
    co_await m_sheets->writeBlock(spreadsheetId, 3, 2, tab,
                                  cellRows(merchantDetectionTab::settingRows(settings)));
}

QCoro::Task<MerchantDetectionSettings> MerchantDetectionSettingsService::load(QString spreadsheetId)
{
    co_await ensureTab(spreadsheetId);
    const workspace::CellRows rows = co_await m_sheets->readRange(
        merchantDetectionTab::readRange(), spreadsheetId, merchantDetectionTab::tabName());
    co_return merchantDetectionTab::settingsFromRows(textRows(rows));
}

} // namespace intake
