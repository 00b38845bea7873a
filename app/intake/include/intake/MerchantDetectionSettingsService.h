#pragma once

// Loads and writes the merchant detection settings in the "MerchantDetectionSettings" tab of the
// workspace's Reference Lists spreadsheet. Written over any spreadsheet gateway with the
// operations below, so the real gateway and the demo's in-memory one both serve:
//   listTabs(spreadsheetId) -> Task<tab listing>      (anything with contains(tabName))
//   ensureTabWithHeader(listing, header, spreadsheetId, tabName) -> Task<void>
//   readRange(range, spreadsheetId, tabName) -> Task<rows of cells>
//   writeRows(spreadsheetId, column, row, tabName, rows) -> Task<void>   (1-based column/row)
// Gateway failures are not caught: they reach the caller.

#include "intake/MerchantDetectionSettings.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QVariant>

namespace intake {

namespace detail {

inline QString cellText(const QString &cell)
{
    return cell;
}

inline QString cellText(const QVariant &cell)
{
    return cell.toString();
}

template <typename Rows> QList<SheetRow> rowsAsText(const Rows &rows)
{
    QList<SheetRow> out;
    for (const auto &row : rows) {
        SheetRow texts;
        for (const auto &cell : row)
            texts.append(cellText(cell));
        out.append(texts);
    }
    return out;
}

} // namespace detail

template <typename Gateway> class MerchantDetectionSettingsService
{
public:
    explicit MerchantDetectionSettingsService(Gateway &gateway) : m_gateway(gateway) {}

    // Makes sure the tab exists with its header; a new tab gets the default settings.
    QCoro::Task<void> ensureTab(QString spreadsheetId)
    {
        const QString tab = merchantDetectionTab::tabName();
        const auto listing = co_await m_gateway.listTabs(spreadsheetId);
        const SheetRow header = merchantDetectionTab::headerRow();
        co_await m_gateway.ensureTabWithHeader(listing, header, spreadsheetId, tab);
        if (!listing.contains(tab))
            co_await writeTab(spreadsheetId, defaultMerchantDetectionSettings());
    }

    // Fifty stop-word rows from A2 (the list cut to fifty), then C2:D3.
    QCoro::Task<void> writeTab(QString spreadsheetId, MerchantDetectionSettings settings)
    {
        const QString tab = merchantDetectionTab::tabName();
        const QList<SheetRow> words = merchantDetectionTab::stopWordRows(settings);
        co_await m_gateway.writeRows(spreadsheetId, 1, 2, tab, words);
        const QList<SheetRow> values = merchantDetectionTab::settingRows(settings);
        co_await m_gateway.writeRows(spreadsheetId, 3, 2, tab, values);
    }

    QCoro::Task<MerchantDetectionSettings> load(QString spreadsheetId)
    {
        co_await ensureTab(spreadsheetId);
        const QString tab = merchantDetectionTab::tabName();
        const QString range = merchantDetectionTab::readRange();
        const auto rows = co_await m_gateway.readRange(range, spreadsheetId, tab);
        co_return merchantDetectionTab::settingsFromRows(detail::rowsAsText(rows));
    }

private:
    Gateway &m_gateway;
};

} // namespace intake
