#pragma once

// How field extraction decides that a recognised word names a saved merchant. The settings live
// in a tab of the workspace's "Reference Lists" spreadsheet so they follow the workspace; this
// header holds the record and the tab's layout as plain rows of cell texts, so the spreadsheet
// calls stay a thin layer on top.

#include <QList>
#include <QString>
#include <QStringList>

namespace intake {

struct MerchantDetectionSettings
{
    QStringList stopWords;          // upper case; never match a saved merchant
    bool requireWholeMatch = false; // every word of the saved name must be on the page
    int minimumWordLength = 2;      // shorter texts are never compared with merchant names

    friend bool operator==(const MerchantDetectionSettings &,
                           const MerchantDetectionSettings &) = default;
};

const MerchantDetectionSettings &defaultMerchantDetectionSettings();

using SheetRow = QStringList;

namespace merchantDetectionTab {

inline constexpr int maxStopWords = 50; // rows 2 to 51

QString tabName();                // "MerchantDetectionSettings"
SheetRow headerRow();             // A1:D1
QString stopWordsRange();         // "A2:A51"
QString settingsRange();          // "C2:D3"
QString readRange();              // "A2:D51"
QString requireWholeMatchLabel(); // "Require whole merchant name match"
QString minimumWordLengthLabel(); // "Minimum word length"

// Fifty one-cell rows for A2:A51: the first fifty stop words, then empty texts. Words past the
// fiftieth are not stored.
QList<SheetRow> stopWordRows(const MerchantDetectionSettings &settings);

// The two rows of C2:D3.
QList<SheetRow> settingRows(const MerchantDetectionSettings &settings);

// Builds the settings from the rows of A2:D51 (rows may be short or missing). The tab's stop
// words replace the default list entirely; a later row naming a setting overrides an earlier one.
MerchantDetectionSettings settingsFromRows(const QList<SheetRow> &rows);

} // namespace merchantDetectionTab

} // namespace intake
