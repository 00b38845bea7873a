/*
 * Checks how invoice settings are kept as properties of a file. Saving turns them into JSON cut
 * into numbered chunks and removes keys from earlier saves; reading joins the chunks again, or
 * falls back on the older keys with one setting each. Loading looks at the Reference Lists file
 * and, if that has none, copies the ledger's settings over. The in-memory store and applied() play
 * the part of the file service, so the tests can see which keys a save sets, removes or leaves.
 */
#include <invoicing/settings/InvoiceSettings.h>

#include <shell/Errors.h>

#include <testsupport/RunTask.h>

#include <gtest/gtest.h>

using namespace invoicing;

namespace {

// Applies an update the way the store does: a key without a value is removed, and keys not
// mentioned stay. The base is taken by value, so the caller's map does not change.
AppProperties applied(const AppPropertiesUpdate &update, AppProperties base = {})
{
    for (auto it = update.begin(); it != update.end(); ++it) {
        if (it.value())
            base.insert(it.key(), *it.value());
        else
            base.remove(it.key());
    }
    return base;
}

TEST(InvoiceSettings, ChunksNeverSplitACharacter)
{
    // Empty text still gives one chunk, which is itself empty.
    EXPECT_EQ(splitIntoChunks(QString()), QStringList{QString()});
    EXPECT_EQ(splitIntoChunks(QString(100, QLatin1Char('a'))).size(), 1);
    // The limit is 100 bytes of UTF-8 per chunk, so 101 letters leave one over.
    const QStringList two = splitIntoChunks(QString(101, QLatin1Char('a')));
    ASSERT_EQ(two.size(), 2);
    EXPECT_EQ(two[1].size(), 1);

    // 40 three-byte characters: 33 fit in the first chunk (99 bytes).
    const QString japanese = QString(40, QChar(0x65E5));
    const QStringList chunks = splitIntoChunks(QStringLiteral("a") + japanese);
    ASSERT_EQ(chunks.size(), 2);
    // 1 byte for the "a" and 33 x 3 for the characters fill the chunk exactly; the other 7
    // characters go into the second.
    EXPECT_EQ(chunks[0].toUtf8().size(), 100);
    EXPECT_EQ(chunks.join(QString()), QStringLiteral("a") + japanese);
    // A surrogate pair stays together.
    const QString emoji = QString(QLatin1Char('b')).repeated(98) + QStringLiteral("\U0001F9FE");
    const QStringList pair = splitIntoChunks(emoji);
    ASSERT_EQ(pair.size(), 2);
    EXPECT_EQ(pair[1], QStringLiteral("\U0001F9FE"));
}

TEST(InvoiceSettings, SaveThenReadRoundTripsAndClearsOldKeys)
{
    InvoiceSettings s;
    s.businessName = QStringLiteral("Hay & Co \u65E5\u672C");
    s.nextInvoiceNumber = 7;
    s.style.accentOverride = QColor(0x12, 0x34, 0x56);
    s.style.logoScale = 2;
    s.style.logoPosition = LogoPosition::right;
    // Long enough to need at least eight chunks, so the round trip also covers joining them.
    s.paymentInstructions = QString(700, QLatin1Char('x'));
    AppProperties stored;
    stored.insert(QStringLiteral("kqivBizName"), QStringLiteral("old"));
    // A leftover of some longer save. The new text does not reach chunk 19, so the update has to
    // remove that key explicitly.
    stored.insert(QStringLiteral("kqivJson19"), QStringLiteral("stale"));
    stored.insert(QStringLiteral("other"), QStringLiteral("kept"));
    stored = applied(s.toPropertiesUpdate(), stored);
    EXPECT_FALSE(stored.contains(QStringLiteral("kqivBizName")));
    EXPECT_FALSE(stored.contains(QStringLiteral("kqivJson19")));
    EXPECT_EQ(stored.value(QStringLiteral("other")), QStringLiteral("kept"));
    const auto back = InvoiceSettings::read(stored);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, s);
    EXPECT_TRUE(s.toJsonText().startsWith(QStringLiteral("{\"businessName\":")));
    EXPECT_TRUE(s.toJsonText().contains(QStringLiteral("\"styleLogoScale\":2.0")));

    InvoiceSettings tooLong = s;
    // With the 700 characters of payment instructions still in the copy, the text passes 2200
    // bytes, while 20 chunks of 100 hold 2000.
    tooLong.defaultNotes = QString(1500, QLatin1Char('n'));
    try {
        (void)tooLong.toPropertiesUpdate();
        FAIL();
    } catch (const shell::StateError &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("InvoiceSettings JSON needs ")));
        EXPECT_TRUE(e.message().endsWith(
            QStringLiteral(" appProperties chunks, more than the 20 this is provisioned for.")));
    }
}

TEST(InvoiceSettings, ReadingRules)
{
    EXPECT_FALSE(InvoiceSettings::read(std::nullopt));
    EXPECT_FALSE(InvoiceSettings::read(AppProperties{}));

    AppProperties json;
    // Neither chunk is valid JSON alone; the text parses once both are joined in order.
    json.insert(QStringLiteral("kqivJson0"),
                QStringLiteral(R"({"businessName":"B","nextInvoiceNumber":7.0,"styleHeading":"#abc",)"));
    json.insert(QStringLiteral("kqivJson1"),
                QStringLiteral(R"("styleBodyText":"80112233","styleTableLine":"445566","quoteHeading":""})"));
    const auto s = InvoiceSettings::read(json);
    ASSERT_TRUE(s);
    // 7.0 is not taken as a whole number, so the default of 1 applies.
    EXPECT_EQ(s->nextInvoiceNumber, 1);
    // The three-digit form "#abc" is refused, which leaves the default colour.
    EXPECT_EQ(s->style.heading, QColor(0x1A, 0x1A, 0x1A));
    // With eight digits the first two are the alpha value: 80, then 11, 22 and 33 for red, green
    // and blue.
    EXPECT_EQ(s->style.bodyText, QColor::fromRgba(0x80112233));
    EXPECT_EQ(s->style.tableLine, QColor(0x44, 0x55, 0x66));
    // A heading stored as empty stays empty; one that is absent, like the invoice heading, gets
    // its default.
    EXPECT_EQ(s->quoteHeading, QString());
    EXPECT_EQ(s->invoiceHeading, QStringLiteral("Tax Invoice"));

    AppProperties gap = json;
    gap.insert(QStringLiteral("kqivJson3"), QStringLiteral("}"));
    // With chunk 1 gone, just chunk 0 is read, and its text breaks off after a comma.
    gap.remove(QStringLiteral("kqivJson1"));
    EXPECT_ANY_THROW(InvoiceSettings::read(gap)); // reading stops at the gap: broken JSON

    // Nesting past any settings' reads like broken JSON, however the chunks are filled.
    AppProperties deep;
    for (int j = 0; j < 20; ++j)
        deep.insert(QStringLiteral("kqivJson%1").arg(j), QString(100, QLatin1Char('[')));
    EXPECT_ANY_THROW(InvoiceSettings::read(deep));
    // The brackets balance this time: 80 open in chunk 0 and 80 close in chunk 1. The text is
    // well-formed, so the refusal cannot come from a missing bracket.
    deep.insert(QStringLiteral("kqivJson0"),
                QStringLiteral(R"({"businessName":"B","paymentInfo":)") + QString(80, QLatin1Char('[')));
    deep.insert(QStringLiteral("kqivJson1"), QString(80, QLatin1Char(']')) + QLatin1Char('}'));
    // The chunks left from the loop above would otherwise be joined on behind the closing brace.
    for (int j = 2; j < 20; ++j)
        deep.remove(QStringLiteral("kqivJson%1").arg(j));
    EXPECT_ANY_THROW(InvoiceSettings::read(deep));

    AppProperties wrongType;
    wrongType.insert(QStringLiteral("kqivJson0"), QStringLiteral(R"({"businessName":5})"));
    EXPECT_ANY_THROW(InvoiceSettings::read(wrongType));
    // A null business name means that there are no settings, whereas a wrong type is an error.
    wrongType.insert(QStringLiteral("kqivJson0"), QStringLiteral(R"({"businessName":null})"));
    EXPECT_FALSE(InvoiceSettings::read(wrongType));

    AppProperties legacy;
    legacy.insert(QStringLiteral("kqivBizName"), QStringLiteral("Old Biz"));
    legacy.insert(QStringLiteral("kqivAddress"), QStringLiteral("1 Old Rd"));
    legacy.insert(QStringLiteral("kqivNextNumber"), QStringLiteral("12"));
    legacy.insert(QStringLiteral("kqivStyleLogoPos"), QStringLiteral("center"));
    const auto l = InvoiceSettings::read(legacy);
    ASSERT_TRUE(l);
    EXPECT_EQ(l->addressLine1, QStringLiteral("1 Old Rd"));
    EXPECT_EQ(l->addressLine2, QString());
    EXPECT_EQ(l->nextInvoiceNumber, 12);
    EXPECT_EQ(l->style.logoPosition, LogoPosition::center);
    EXPECT_EQ(legacyInvoiceSettingsKeys().size(), 23);
}

// Properties per file in memory, recording each update.
class MemoryPropertyStore : public workspace::FilePropertyStore
{
public:
    QCoro::Task<std::optional<AppProperties>> read(std::optional<QString> fileId) override
    {
        std::optional<AppProperties> found;
        if (fileId && files.contains(*fileId))
            found = files.value(*fileId);
        co_return found;
    }
    QCoro::Task<void> update(QString fileId, AppProperties changes) override
    {
        // Counts calls and not keys, so a test can prove that a load or a failed save wrote
        // nothing.
        ++updates;
        files[fileId] = applied(changes, files.value(fileId));
        co_return;
    }
    QCoro::Task<std::optional<QString>> findSpreadsheet(QString, QString, QStringList) override
    {
        co_return std::nullopt;
    }
    QMap<QString, AppProperties> files;
    int updates = 0;
};

TEST(InvoiceSettings, LoadingMovesLedgerSettingsOverOnce)
{
    MemoryPropertyStore store;
    // Neither file has settings yet, so there is nothing to return.
    EXPECT_FALSE(testsupport::runTask(loadInvoiceSettings(store, QStringLiteral("ledger"),
                                                          QStringLiteral("lists"))));
    store.files[QStringLiteral("ledger")].insert(QStringLiteral("kqivBizName"), QStringLiteral("Old Biz"));
    store.files[QStringLiteral("ledger")].insert(QStringLiteral("kqivNextNumber"), QStringLiteral("5"));
    const auto moved = testsupport::runTask(
        loadInvoiceSettings(store, QStringLiteral("ledger"), QStringLiteral("lists")));
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->nextInvoiceNumber, 5);
    EXPECT_EQ(store.updates, 1);
    EXPECT_TRUE(store.files[QStringLiteral("lists")].contains(QStringLiteral("kqivJson0")));
    // The ledger keeps its old keys; the move is a copy.
    EXPECT_TRUE(store.files[QStringLiteral("ledger")].contains(QStringLiteral("kqivBizName")));
    // From now on they come from the Reference Lists file, with no further write.
    const auto again = testsupport::runTask(
        loadInvoiceSettings(store, QStringLiteral("ledger"), QStringLiteral("lists")));
    EXPECT_EQ(again, moved);
    EXPECT_EQ(store.updates, 1);

    InvoiceSettings tooLong;
    tooLong.defaultNotes = QString(2100, QLatin1Char('n'));
    // 2100 characters exceed the 2000 bytes available. The error has to come before the store is
    // touched, so the count below stays at 1.
    EXPECT_THROW(testsupport::runTask(saveInvoiceSettings(store, QStringLiteral("lists"), tooLong)),
                 shell::StateError);
    EXPECT_EQ(store.updates, 1);
}

TEST(InvoiceSettings, Colours)
{
    EXPECT_EQ(colourToHex(QColor(0x1A, 0x1A, 0x1A)), QStringLiteral("#1A1A1A"));
    // Writing a colour drops its alpha value.
    EXPECT_EQ(colourToHex(QColor(0, 0, 255, 128)), QStringLiteral("#0000FF"));
    EXPECT_FALSE(colourFromText(QStringLiteral("#abc")));
    // Surrounding spaces, a missing "#" and lower-case digits are all accepted.
    EXPECT_EQ(colourFromText(QStringLiteral(" 00ff00 ")), QColor(0, 255, 0));
    EXPECT_EQ(colourFromText(QStringLiteral("#800000FF"))->alpha(), 0x80);
    EXPECT_FALSE(colourFromText(QStringLiteral("zz112233")));
}

} // namespace
