/*
 * Checks how Tesseract's tab-separated output becomes boxes for words and for lines. Rows are
 * first parsed one by one, and those that hold a word are then grouped into lines by their block,
 * paragraph and line numbers. The tests cover rows that must be skipped, cells that cannot be
 * read, and the order and extent of the joined lines.
 */
#include "intake/ocr/LocalOcrTsv.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

using namespace intake;

namespace {

const char *const header =
    "level\tpage_num\tblock_num\tpar_num\tline_num\tword_num\tleft\ttop\twidth\theight\tconf\ttext";

QString tsv(const QStringList &rows)
{
    return QString::fromUtf8(header) + QLatin1Char('\n') + rows.join(QLatin1Char('\n')) +
           QLatin1Char('\n');
}

} // namespace

TEST(LocalOcrTsv, readsWordRowsAndIgnoresEverythingElse)
{
    // Level 5 rows are the words. The fourth row is dropped because its text is blank, the fifth
    // because the text column is absent. A left value of "x" reads as 0 and does not cost the
    // word, and the carriage return after CAFE is trimmed.
    const QString text = tsv({
        "1\t1\t0\t0\t0\t0\t0\t0\t600\t800\t-1\t",
        "4\t1\t1\t1\t1\t0\t10\t10\t200\t30\t-1\t",
        "5\t1\t1\t1\t1\t1\t10\t10\t90\t30\t96.1\tHARBOUR ",
        "5\t1\t1\t1\t1\t2\t110\t12\t60\t28\t95.0\t   ",
        "5\t1\t1\t1\t1\t3\t110\t12\t60\t28\t95.0",
        "5\t1\t1\t1\t2\t3\t300\t50\t40\t20\t91.0\tB",
        "5\t1\t1\t1\t2\t1\tx\t52\t40\t20\t91.0\tA",
        "5\t1\t1\t1\t1\t4\t180\t8\t50\t30\t90.0\tCAFE\r",
    });
    // A line's box encloses its words: HARBOUR and CAFE span left 10 to 230 and top 8 to 40, which
    // gives {10, 8, 220, 32}. Words keep their row order, so B precedes A there, while the line
    // sorts them by word number into "A B".
    const OcrTsvBoxes boxes = parseOcrTsv(text);
    EXPECT_EQ(boxes.words, (QList<OcrTextBox>{{"HARBOUR", {10, 10, 90, 30}},
                                              {"B", {300, 50, 40, 20}},
                                              {"A", {0, 52, 40, 20}},
                                              {"CAFE", {180, 8, 50, 30}}}));
    // Lines in the order their first word appears; words by their number within the line.
    EXPECT_EQ(boxes.lines,
              (QList<OcrTextBox>{{"HARBOUR CAFE", {10, 8, 220, 32}}, {"A B", {0, 50, 340, 22}}}));
}

TEST(LocalOcrTsv, headerOnlyGivesNothing)
{
    const OcrTsvBoxes boxes = parseOcrTsv(QString::fromUtf8(header));
    EXPECT_TRUE(boxes.words.isEmpty());
    EXPECT_TRUE(boxes.lines.isEmpty());
    EXPECT_TRUE(parseOcrTsv(QString()).words.isEmpty());
}

TEST(LocalOcrTsv, rowParsing)
{
    // Eleven columns are one too few, and the level must be exactly "5", without a space. A
    // thirteenth column, as in the next row, is ignored.
    EXPECT_FALSE(parseOcrTsvRow("5\t1\t1\t1\t1\t1\t1\t1\t1\t1\t90").has_value());
    EXPECT_FALSE(parseOcrTsvRow("5 \t1\t1\t1\t1\t1\t1\t1\t1\t1\t90\tX").has_value());
    const auto row = parseOcrTsvRow("5\t1\t2\t3\t4\t5\t6\t7\t8\t9\t90\t Word \textra");
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->block, 2);
    EXPECT_EQ(row->paragraph, 3);
    EXPECT_EQ(row->line, 4);
    EXPECT_EQ(row->word, 5);
    EXPECT_EQ(row->height, 9);
    EXPECT_EQ(row->text, "Word");
    EXPECT_EQ(lineFromWords({*row}).rect, (OcrRect{6, 7, 8, 9}));
}
