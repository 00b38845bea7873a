/*
 * Exercises the shared helpers for record text, equality and hashing through small records defined
 * here. TextForm appends fields in call order, fieldsEqual compares them pair by pair and
 * HashBuilder folds them into one value. Split nests inside Entry, so the helpers must also reach
 * through lists, maps and optionals to a record's own methods. DeepAndOrdered starts from sample
 * and changes one field at a time.
 */
#include <shell/Enums.h>
#include <shell/Records.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace shell;
using namespace shell::records;

namespace {

// Small records built with the shared rules, shaped like the program's own.
struct Split
{
    QString category;
    double amount = 0;

    QString toString() const
    {
        return TextForm("CategorySplit").field("category", category).field("amount", amount).str();
    }
    bool operator==(const Split &o) const
    {
        // Arguments go in pairs, mine then the other's; a shifted argument would compare unrelated
        // fields.
        return fieldsEqual(category, o.category, amount, o.amount);
    }
    std::size_t hash() const
    {
        // Covers the same fields as operator==, since equal records must give equal hashes.
        return HashBuilder("CategorySplit").add(category).add(amount).value();
    }
};

struct Entry
{
    QString rowId;
    QDateTime date;
    double amount = 0;
    ReceiptType type = ReceiptType::expense;
    QStringList items;
    std::optional<QString> notes;
    QList<Split> splits;
    QMap<QString, QString> folders;

    QString toString() const
    {
        // The label is free text: splits is printed under the name categorySplits.
        return TextForm("Entry")
            .field("rowId", rowId)
            .field("date", date)
            .field("amount", amount)
            .field("type", type)
            .field("items", items)
            .field("notes", notes)
            .field("categorySplits", splits)
            .field("folders", folders)
            .str();
    }
    bool operator==(const Entry &o) const
    {
        return fieldsEqual(rowId, o.rowId, date, o.date, amount, o.amount, type, o.type, items,
                           o.items, notes, o.notes, splits, o.splits, folders, o.folders);
    }
    std::size_t hash() const
    {
        return HashBuilder("Entry")
            .add(rowId)
            .add(date)
            .add(amount)
            .add(type)
            .add(items)
            .add(notes)
            .add(splits)
            .add(folders)
            .value();
    }
};

struct Empty
{
    QString toString() const { return TextForm("IncomeColumnEntry").str(); }
    bool operator==(const Empty &) const { return true; }
};

struct Column
{
    MerchantColumnKind kind = MerchantColumnKind::merchant;
    // component adds a value without a label, giving
    // MerchantColumnEntry(MerchantColumnKind.items).
    QString toString() const { return TextForm("MerchantColumnEntry").component(kind).str(); }
};

Entry sample()
{
    Entry e;
    e.rowId = "r1";
    // Local time matters here: its text has no trailing Z, which the expected string relies on.
    e.date = QDateTime(QDate(2024, 1, 2), QTime(0, 0), Qt::LocalTime);
    e.amount = 12;
    e.type = ReceiptType::income;
    e.items = {"a", "b"};
    e.splits = {Split{"Fuel", 12.5}};
    e.folders = {{"Receipts", "f1"}};
    return e;
}

} // namespace

TEST(RecordText, FieldsInOrderWithValueTexts)
{
    EXPECT_EQ(Split({"Fuel", 12.5}).toString(), "CategorySplit(category: Fuel, amount: 12.5)");
    EXPECT_EQ(sample().toString(),
              "Entry(rowId: r1, date: 2024-01-02 00:00:00.000, amount: 12.0, type: "
              "ReceiptType.income, items: [a, b], notes: null, categorySplits: "
              "[CategorySplit(category: Fuel, amount: 12.5)], folders: {Receipts: f1})");
    EXPECT_EQ(Empty().toString(), "IncomeColumnEntry()");
    EXPECT_EQ(Column{MerchantColumnKind::items}.toString(),
              "MerchantColumnEntry(MerchantColumnKind.items)");
}

TEST(RecordEquality, DeepAndOrdered)
{
    Entry a = sample(), b = sample();
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.hash(), b.hash());

    b.items = {"b", "a"}; // same items, other order
    EXPECT_NE(a, b);

    b = sample();
    b.splits[0].amount = 12.25; // nested record compared by value
    EXPECT_NE(a, b);

    b = sample();
    // An engaged optional holding a null string, as against the empty optional in sample.
    b.notes = QString();
    EXPECT_NE(a, b); // absent differs from present-but-empty
}

TEST(RecordEquality, RealsAndTimes)
{
    const double nan = std::nan("");
    // Plain == is false for NaN, which would make such a record unequal to its own copy;
    // fieldsEqual treats two NaNs as equal.
    EXPECT_EQ(Split({"x", nan}), Split({"x", nan}));
    EXPECT_EQ(Split({"x", nan}).hash(), Split({"x", nan}).hash());
    EXPECT_EQ(Split({"x", 0.0}), Split({"x", -0.0}));
    // The two zeros differ in their bits but compare equal, so their hashes have to match as well.
    EXPECT_EQ(Split({"x", 0.0}).hash(), Split({"x", -0.0}).hash());

    const QDateTime utc(QDate(2024, 1, 1), QTime(12, 0), Qt::UTC);
    const QDateTime sameInstantLocal = utc.toLocalTime();
    // Both name the same moment; the kind of time is part of equality.
    EXPECT_FALSE(dateTimeEquals(utc, sameInstantLocal)); // one UTC, one local
    EXPECT_TRUE(dateTimeEquals(utc, QDateTime(QDate(2024, 1, 1), QTime(12, 0), Qt::UTC)));
    EXPECT_TRUE(dateTimeEquals(sameInstantLocal, utc.toLocalTime()));
}
