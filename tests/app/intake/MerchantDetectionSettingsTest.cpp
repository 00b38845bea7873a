/*
 * Checks the layout of the settings tab as plain rows, with no spreadsheet involved. Stop words go
 * down the first column and the name and value pairs into the third and fourth, and the same rows
 * are read back into settings. The tests cover the round trip of the defaults, the limit of 50
 * words, and the reading of cells edited by hand.
 */
#include "intake/assistant/MerchantDetectionSettings.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

using namespace intake;
namespace tab = intake::merchantDetectionTab;

TEST(MerchantDetectionTab, writesTheDefaultsInItsLayout)
{
    const auto &defaults = defaultMerchantDetectionSettings();
    ASSERT_EQ(defaults.stopWords.size(), 23);
    EXPECT_EQ(tab::headerRow(), (SheetRow{"Stopword", "", "Setting", "Value"}));

    // The list is padded with blank cells to 50 rows, so writing a short list also clears the
    // words a longer one left behind.
    const QList<SheetRow> words = tab::stopWordRows(defaults);
    ASSERT_EQ(words.size(), 50);
    EXPECT_EQ(words.at(0), SheetRow{"TOTAL"});
    EXPECT_EQ(words.at(22), SheetRow{"APPROVED"});
    EXPECT_EQ(words.at(23), SheetRow{""});
    EXPECT_EQ(words.at(49), SheetRow{""});
    EXPECT_EQ(tab::settingRows(defaults),
              (QList<SheetRow>{{"Require whole merchant name match", "false"},
                               {"Minimum word length", "2"}}));

    // What was written reads back as the defaults.
    QList<SheetRow> sheet;
    const QList<SheetRow> settings = tab::settingRows(defaults);
    // Puts the two blocks side by side as the tab holds them: word, empty column, setting name,
    // value. Rows after the second carry a word cell alone.
    for (int i = 0; i < 50; ++i) {
        SheetRow row = words.at(i);
        if (i < settings.size())
            row << QString() << settings.at(i);
        sheet.append(row);
    }
    EXPECT_EQ(tab::settingsFromRows(sheet), defaults);
}

TEST(MerchantDetectionTab, cutsLongListsToFifty)
{
    MerchantDetectionSettings many;
    for (int i = 0; i < 60; ++i)
        many.stopWords.append(QStringLiteral("W%1").arg(i));
    const QList<SheetRow> rows = tab::stopWordRows(many);
    ASSERT_EQ(rows.size(), 50);
    EXPECT_EQ(rows.last(), SheetRow{"W49"});
}

TEST(MerchantDetectionTab, readsCellsLeniently)
{
    // Words are trimmed and put in capitals, blank ones are skipped, and repeated ones are kept.
    // Rows may be short or empty. The last row repeats a setting with an unreadable number, and
    // the 3 read earlier stays in force.
    const QList<SheetRow> rows = {
        {"total", "", "Require whole merchant name match", "TRUE"},
        {"   ", "", "Minimum word length", "3"},
        {" Cash "},
        {},
        {"total", "", "Minimum word length", "three"},
    };
    const MerchantDetectionSettings s = tab::settingsFromRows(rows);
    EXPECT_EQ(s.stopWords, (QStringList{"TOTAL", "CASH", "TOTAL"}));
    EXPECT_TRUE(s.requireWholeMatch);
    EXPECT_EQ(s.minimumWordLength, 3);

    // Only the word "true" switches the flag on, in any of the tested spellings; "yes" and an
    // empty cell leave it off.
    struct Case
    {
        const char *value;
        bool expected;
    } flags[] = {{"True", true}, {"true", true}, {"yes", false}, {"", false}};
    for (const Case &c : flags)
        EXPECT_EQ(tab::settingsFromRows({{"", "", "Require whole merchant name match", c.value}})
                      .requireWholeMatch,
                  c.expected)
            << c.value;

    // An empty column A means no stop words at all, not the defaults.
    const MerchantDetectionSettings empty = tab::settingsFromRows({});
    // The two settings do fall back to their defaults, false and 2, when their rows are absent.
    EXPECT_TRUE(empty.stopWords.isEmpty());
    EXPECT_FALSE(empty.requireWholeMatch);
    EXPECT_EQ(empty.minimumWordLength, 2);
}
