/*
 * Pins how an invoice record is written to and read from one spreadsheet row. sample() builds a
 * filled record, toRow() turns it into text cells, and cells() wraps those as the variants that
 * fromRow() takes, so the tests can compare cells or whole records. Some tests demand exact text;
 * others feed short, garbled or retyped rows and expect defaults instead of errors. The change
 * check builds on this: it compares the row a record was opened from with the row as the sheet
 * holds it now.
 */
#include <invoicing/records/InvoiceRecord.h>

#include <shell/Errors.h>

#include <testsupport/CraftedJson.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace invoicing;

namespace {

QVariantList cells(const QStringList &texts)
{
    QVariantList list;
    for (const QString &t : texts)
        list << t;
    return list;
}

// The amounts agree with each other: 2 bales at 6.25 make the 12.5 subtotal, and 12.5 - 0.125 +
// 1.25 gives 13.625. Both 0.125 and 13.625 are exact in binary, so they are true ties when written
// with two decimals.
InvoiceRecord sample()
{
    InvoiceRecord r;
    r.id = QStringLiteral("inv-1");
    r.kind = InvoiceKind::quote;
    r.number = QStringLiteral("Q-0003");
    r.status = InvoiceStatus::paid;
    r.clientName = QStringLiteral("Acme");
    r.clientAddressLine1 = QStringLiteral("5 Hill St");
    r.clientCity = QStringLiteral("Orange");
    r.clientState = QStringLiteral("NSW");
    r.clientPostcode = QStringLiteral("2800");
    r.clientEmail = QStringLiteral("a@example.com");
    // Midnight on purpose: the date cells hold a day without a time, so any other time of day
    // would be lost on a round trip.
    r.issueDate = QDateTime(QDate(2025, 3, 5), QTime(0, 0));
    r.dueDate = QDateTime(QDate(2025, 3, 19), QTime(0, 0));
    r.subtotal = 12.5;
    r.discountAmount = 0.125;
    r.taxAmount = 1.25;
    r.total = 13.625;
    r.notes = QStringLiteral("Thanks");
    r.lineItems = {{QStringLiteral("Hay"), 2, QStringLiteral("bales"), 6.25, 1.25}};
    r.templateId = QStringLiteral("modern");
    r.processedFileId = QStringLiteral("file123");
    // The trailing 123 milliseconds show up any encoding that cuts the time to whole seconds.
    r.createdAt = QDateTime::fromMSecsSinceEpoch(1741132800123);
    return r;
}

TEST(InvoiceRecord, RowEncodingCellByCell)
{
    const QStringList row = sample().toRow();
    // Stops here on a wrong size, since the indexes below would run past the end of a short row.
    ASSERT_EQ(row.size(), kInvoiceRowCells);
    EXPECT_EQ(row[1], QStringLiteral("quote"));
    EXPECT_EQ(row[3], QStringLiteral("paid"));
    // The composed address puts the street on one line and city, state and postcode on the next.
    // The separate parts are stored again from cell 22 on.
    EXPECT_EQ(row[5], QStringLiteral("5 Hill St\nOrange NSW 2800"));
    EXPECT_EQ(row[8], QStringLiteral("2025-03-05"));
    EXPECT_EQ(row[9], QStringLiteral("2025-03-19"));
    EXPECT_EQ(row[10], QStringLiteral("12.50"));
    EXPECT_EQ(row[11], QStringLiteral("0.13")); // an exact tie rounds away from zero
    // 13.625 is a tie as well; rounding half to even would give 13.62 here and 0.12 for the
    // discount.
    EXPECT_EQ(row[13], QStringLiteral("13.63"));
    EXPECT_EQ(row[15], QStringLiteral(R"([{"description":"Hay","quantity":2.0,"unit":"bales","unitPrice":6.25,"taxAmount":1.25}])"));
    EXPECT_EQ(row[18], QStringLiteral("1741132800123"));
    EXPECT_EQ(row[19], QString());
    EXPECT_EQ(row[22], QStringLiteral("5 Hill St"));
    // One column name per cell, so header and rows cannot drift apart when a column is added.
    EXPECT_EQ(invoicesHeader().size(), kInvoiceRowCells);
    EXPECT_EQ(invoicesHeader().last(), QStringLiteral("ClientPostcode"));
}

TEST(InvoiceRecord, LineItemRealsStayInPlainFormAtEverySize)
{
    // Whole values keep a ".0" and are written out in plain digits below 1e21, where the exponent
    // form begins. Other digits are the shortest that read back to the same double, hence 17
    // digits for 0.1 + 0.2. JSON has no NaN, so it becomes null.
    const struct
    {
        double value;
        const char *text;
    } cases[] = {
        {1297036973605000.0, "1297036973605000.0"},
        {1e15, "1000000000000000.0"},
        {123456789012345680000.0, "123456789012345680000.0"},
        {1e21, "1e+21"},
        {-2.0, "-2.0"},
        {0.1 + 0.2, "0.30000000000000004"},
        {std::nan(""), "null"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // The quotes in the description check that text is escaped inside the same cell.
        const QString cell = lineItemsToCell({{QStringLiteral("A \"b\""), 1, QString(), 2.5, c.value}});
        EXPECT_EQ(cell, QStringLiteral(R"([{"description":"A \"b\"","quantity":1.0,"unit":"","unitPrice":2.5,"taxAmount":)") +
                            QLatin1String(c.text) + QStringLiteral("}]"));
        // NaN is left out of the read-back: it was written as null, and it would not compare equal
        // even to itself.
        if (std::isfinite(c.value)) {
            const std::vector<InvoiceLineItem> back = lineItemsFromCell(cell);
            ASSERT_EQ(back.size(), 1u);
            EXPECT_EQ(back.front().taxAmount, c.value);
        }
    }
    EXPECT_EQ(lineItemsToCell({}), QStringLiteral("[]"));
}

TEST(InvoiceRecord, RoundTripKeepsEveryField)
{
    InvoiceRecord r = sample();
    // The sample's 0.125 and 13.625 would come back as 0.13 and 13.63, so this test uses amounts
    // that two decimals hold exactly.
    r.discountAmount = 0.5;
    r.total = 13.25;
    const std::optional<InvoiceRecord> back = InvoiceRecord::fromRow(cells(r.toRow()));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, r);
}

TEST(InvoiceRecord, AnAddressWithoutAStreetReadsBackAsWritten)
{
    struct Case
    {
        const char *line2, *city, *state, *postcode;
    };
    for (const Case &c : std::vector<Case>{{"", "Orange", "", ""},
                                           {"Unit 4", "", "NSW", "2800"},
                                           {"", "Orange", "NSW", "2800"}}) {
        InvoiceRecord r = sample();
        r.clientAddressLine1.clear();
        r.clientAddressLine2 = QString::fromUtf8(c.line2);
        r.clientCity = QString::fromUtf8(c.city);
        r.clientState = QString::fromUtf8(c.state);
        r.clientPostcode = QString::fromUtf8(c.postcode);
        const std::optional<InvoiceRecord> back = InvoiceRecord::fromRow(cells(r.toRow()));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->clientAddressLine1, QString()) << r.clientAddress().toStdString();
        // Rows are compared instead of records because the discount of 0.125 reads back as 0.13,
        // which still writes the same text.
        EXPECT_EQ(back->toRow(), r.toRow());
    }
}

TEST(InvoiceRecord, TolerantDecoding)
{
    // A blank id counts as no id, and a row without an id gives no record.
    EXPECT_FALSE(InvoiceRecord::fromRow(cells({QStringLiteral("  ")})));
    EXPECT_FALSE(InvoiceRecord::fromRow({}));

    // Missing or unreadable issue and creation times fall back to the moment of decoding, so they
    // are checked against a time taken just before, with a second of slack.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    const auto bare = InvoiceRecord::fromRow(cells({QStringLiteral("only-id")}));
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->kind, InvoiceKind::invoice);
    EXPECT_EQ(bare->status, InvoiceStatus::sent);
    EXPECT_EQ(bare->number, QString());
    EXPECT_GE(bare->issueDate, before);
    EXPECT_GE(bare->createdAt, before);
    // Unlike the issue date, a missing due date stays unset.
    EXPECT_FALSE(bare->dueDate);
    EXPECT_EQ(bare->total, 0.0);
    EXPECT_TRUE(bare->lineItems.empty());

    QStringList row = sample().toRow();
    // Stored names match by exact case, so "Quote" and "Paid" fall back to invoice and sent.
    row[1] = QStringLiteral("Quote");
    row[3] = QStringLiteral("Paid");
    // Must not be read as 12: that would be a moment in 1970, well before the fallback time.
    row[18] = QStringLiteral("12ab");
    row[22] = QString(); // no address parts: the composed address stands in for line 1
    const auto r = InvoiceRecord::fromRow(cells(row));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->kind, InvoiceKind::invoice);
    EXPECT_EQ(r->status, InvoiceStatus::sent);
    EXPECT_GE(r->createdAt, before);
    EXPECT_EQ(r->clientAddressLine1, QStringLiteral("5 Hill St\nOrange NSW 2800"));

    // Numbers as the sheet may return them.
    QVariantList typed = cells(sample().toRow());
    typed[10] = 12.5;
    // A whole number in the id cell becomes "42", not "42.0", so the id still matches its text
    // form.
    typed[0] = 42.0;
    const auto t = InvoiceRecord::fromRow(typed);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->id, QStringLiteral("42"));
    EXPECT_EQ(t->subtotal, 12.5);

    // A CreatedAt beyond what a date-time holds is unreadable like any other bad cell, so one
    // such row cannot fail the read of the whole tab; the limit itself still reads.
    for (const char *outOfRange :
         {"8640000000000001", "-8640000000000001", "99999999999999999999"}) {
        // The first two values are one millisecond past the limit on either side; the third does
        // not even fit in 64 bits.
        row[18] = QString::fromLatin1(outOfRange);
        std::optional<InvoiceRecord> far;
        ASSERT_NO_THROW(far = InvoiceRecord::fromRow(cells(row))) << outOfRange;
        ASSERT_TRUE(far);
        EXPECT_GE(far->createdAt, before) << outOfRange;
    }
    row[18] = QStringLiteral("8640000000000000");
    EXPECT_EQ(InvoiceRecord::fromRow(cells(row))->createdAt.toMSecsSinceEpoch(),
              8'640'000'000'000'000LL);
}

// Unreadable dates decode to the current time, so two decodings of one untouched row differ. The
// check therefore has to work on what the sheet holds and not on the times filled in, or such a
// row could not be saved.
TEST(InvoiceRecord, ARowWithUnreadableDatesPassesTheChangeCheckWhileUnchanged)
{
    struct Case
    {
        const char *name;
        QVariantList row;
    };
    QStringList garbled = sample().toRow();
    garbled[8] = QStringLiteral("next tuesday");
    garbled[18] = QStringLiteral("8640000000000001");
    const Case cases[] = {
        {"only an id", cells({QStringLiteral("inv-9")})},
        {"unreadable dates", cells(garbled)},
    };
    for (const Case &c : cases) {
        const std::optional<InvoiceRecord> opened = InvoiceRecord::fromRow(c.row);
        ASSERT_TRUE(opened) << c.name;
        // Decoded again later, the clock has moved on; what the sheet holds has not.
        const qint64 openedAt = opened->createdAt.toMSecsSinceEpoch();
        // Waits until the clock has passed the first decoding. Within the same millisecond both
        // fallback times could be equal, and the check would pass by luck.
        while (QDateTime::currentMSecsSinceEpoch() <= openedAt) {
        }
        EXPECT_NO_THROW(checkRowUnchanged(rowForChangeCheck(c.row), QStringLiteral("This invoice"),
                                          opened->storedRow()))
            << c.name;
        EXPECT_EQ(rowForChangeCheck(c.row), opened->storedRow()) << c.name;

        // A real change is still one.
        QVariantList changed = c.row;
        // The row with just an id has a single cell, so it is padded before cell 2 is changed.
        while (changed.size() < kInvoiceRowCells)
            changed << QString();
        changed[2] = QStringLiteral("INV-0100");
        EXPECT_THROW(checkRowUnchanged(rowForChangeCheck(changed), QStringLiteral("This invoice"),
                                       opened->storedRow()),
                     shell::ChangeConflictError)
            << c.name;
        // Written back, the record carries real dates.
        const QStringList written = opened->toRow();
        EXPECT_FALSE(written[8].isEmpty()) << c.name;
        // Thirteen digits is the length of a present-day time in milliseconds since 1970.
        EXPECT_EQ(written[18].size(), 13) << c.name;
    }
}

TEST(InvoiceRecord, LineItemsCell)
{
    struct Case
    {
        const char *cell;
        std::size_t lines;
    };
    // Entries that are not objects are skipped, and a field of the wrong type yields no line.
    // Missing or null fields take defaults, so an object holding two nulls still counts as a line.
    const Case cases[] = {
        {R"([1, {"description": "A", "quantity": 2}])", 1},
        {R"([{"description": 5}])", 0},
        {R"([{"quantity": "2"}])", 0},
        {"not json", 0},
        {R"({"description": "A"})", 0},
        {"", 0},
        {R"([{"description": null, "quantity": null}])", 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(lineItemsFromCell(QString::fromUtf8(c.cell)).size(), c.lines) << c.cell;
    const auto items = lineItemsFromCell(QStringLiteral(R"([1, {"description": "A", "quantity": 2}])"));
    EXPECT_EQ(items.at(0), (InvoiceLineItem{QStringLiteral("A"), 2, QString(), 0, 0}));

    // A hand-edited cell at the sheet's limit: absurd nesting reads as no lines, never a crash;
    // plain lines read whole.
    EXPECT_TRUE(lineItemsFromCell(testsupport::nestedArrays(25'000)).empty());
    // Here the deep nesting sits inside a field of a line object instead of at the top of the
    // cell.
    EXPECT_TRUE(lineItemsFromCell(QStringLiteral("[{\"description\":") +
                                  testsupport::nestedArrays(24'990) + QStringLiteral("}]"))
                    .empty());
    const QString wide = testsupport::wideArray(QStringLiteral(R"({"description":"A","quantity":2})"));
    // Each line object has one opening brace, so counting braces gives the expected number of
    // lines whatever width the helper builds.
    EXPECT_EQ(lineItemsFromCell(wide).size(), std::size_t(wide.count(QLatin1Char('{'))));
}

TEST(InvoiceRecord, CopyWithAndRowChecks)
{
    const InvoiceRecord r = sample();
    // Fields left unset in the changes keep the value of the original record.
    InvoiceRecord::Changes changes;
    changes.kind = InvoiceKind::invoice;
    changes.number = QStringLiteral("INV-0009");
    const InvoiceRecord c = r.copyWith(changes);
    EXPECT_EQ(c.kind, InvoiceKind::invoice);
    EXPECT_EQ(c.number, QStringLiteral("INV-0009"));
    EXPECT_EQ(c.id, r.id);
    EXPECT_EQ(c.processedFileId, r.processedFileId);

    EXPECT_TRUE(isRowOfInvoice(cells({QStringLiteral("inv-1")}), QStringLiteral("inv-1")));
    // Ids are compared exactly; a trailing space makes a different id.
    EXPECT_FALSE(isRowOfInvoice(cells({QStringLiteral("inv-1 ")}), QStringLiteral("inv-1")));
    EXPECT_FALSE(isRowOfInvoice({}, QStringLiteral("inv-1")));

    const QStringList opened = r.toRow();
    EXPECT_NO_THROW(checkRowUnchanged(opened, QStringLiteral("This invoice"), opened));
    // An empty row, as when the invoice is gone, counts as a change.
    EXPECT_THROW(checkRowUnchanged({}, QStringLiteral("This invoice"), opened),
                 shell::ChangeConflictError);
    try {
        // Dropping the last cell loses the postcode "2800", which is a real difference. The label
        // passed in opens the message.
        checkRowUnchanged(opened.mid(0, 26), QStringLiteral("This client"), opened);
        FAIL();
    } catch (const shell::ChangeConflictError &e) {
        EXPECT_EQ(e.text(), QStringLiteral("This client was changed elsewhere since it was "
                                           "opened. Close this without saving, reload it, and "
                                           "try your change again."));
    }
}

} // namespace
