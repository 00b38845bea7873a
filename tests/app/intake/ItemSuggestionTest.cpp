// The AI item suggestion without the backend: the prompt against a golden file, the answer's
// lines as a table, the log lines, and the request's reading of the function's result.

#include "intake/assistant/ItemSuggestion.h"

#include "QtPrinters.h"

#include <testsupport/RunTask.h>

#include <QFile>

#include <gtest/gtest.h>

using namespace intake;
using testsupport::runTask;
using Json = nlohmann::ordered_json;

namespace {

// The open is checked with EXPECT, since an ASSERT cannot be used in a function that returns a
// value. When the file cannot be opened the function goes on and returns an empty string, so the
// caller's comparison fails as well.
QString golden(const char *name)
{
    QFile file(QStringLiteral(BRINDLE_INTAKE_GOLDEN_DIR "/") + QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return QString::fromUtf8(file.readAll());
}

TEST(ItemSuggestionPrompt, MatchesTheGoldenTextAndLeavesOutWhatIsMissing)
{
    const QString text = QStringLiteral("PETSTOP NORTH\nPedigree Adult 15kg 54.00\nTOTAL 54.00\n");
    EXPECT_EQ(itemSuggestionPrompt(text, {"Dog food", "Treats"}, {"Treats", "Lead"}),
              golden("item_suggestion_prompt.txt"));

    // With both lists empty, the two parts behave differently: the saved labels keep their line
    // with a placeholder, while the "Already identified" part disappears entirely. The instruction
    // to answer NONE still has to come last.
    const QString bare = itemSuggestionPrompt(text, {}, {});
    EXPECT_TRUE(bare.contains(QStringLiteral("existing item labels: (none saved yet)\n")));
    EXPECT_FALSE(bare.contains(QStringLiteral("Already identified")));
    EXPECT_TRUE(bare.endsWith(QStringLiteral("reply with exactly: NONE\n")));
}

TEST(ItemSuggestionAnswer, LinesAreReadIntoLabelsAndSources)
{
    // Bullets and numbering before a label are stripped, and the line is split at its first bar
    // only, so "* 2) Treats | Dentastix | 12pk" keeps "Dentastix | 12pk" as the source. Labels are
    // compared without regard to case or outer spaces, and the first of several equal ones wins.
    // Lines without a label, and NONE even when numbered or followed by a source, give nothing.
    struct Case
    {
        const char *answer;
        // Labels that are already present; an answer line with one of them is dropped whatever its
        // case, as "dog FOOD" does with "Dog food".
        QStringList listed;
        QList<ItemSuggestion> expected;
    } cases[] = {
        {"1. Paint | Dulux Weathershield 4L", {}, {{"Paint", "Dulux Weathershield 4L"}}},
        {"- Drinks", {}, {{"Drinks", ""}}},
        {"Fuel |", {}, {{"Fuel", ""}}},
        {"Paint | a\npaint | b\n PAINT|c", {}, {{"Paint", "a"}}},
        {"Dog food | Pedigree\nPaint | Dulux", {"dog FOOD"}, {{"Paint", "Dulux"}}},
        {"* 2) Treats | Dentastix | 12pk", {}, {{"Treats", "Dentastix | 12pk"}}},
        {"NONE\n\n   \n| no label\n3. NONE | x\n4.", {}, {}},
        {"  Copper pipe  |  15mm x 3m Copper Pipe  ", {}, {{"Copper pipe", "15mm x 3m Copper Pipe"}}},
    };
    for (const Case &c : cases) {
        const ItemSuggestionReading reading =
            readItemSuggestionAnswer(QString::fromUtf8(c.answer), c.listed);
        EXPECT_EQ(reading.suggestions, c.expected) << c.answer;
    }
}

TEST(ItemSuggestionAnswer, LogLinesSayWhatCameBack)
{
    EXPECT_EQ(readItemSuggestionAnswer(std::nullopt, {}).logLine,
              QStringLiteral("Gemini item suggestion: no usable text in response"));
    EXPECT_EQ(readItemSuggestionAnswer(QStringLiteral("  "), {}).logLine,
              QStringLiteral("Gemini item suggestion: no usable text in response"));
    EXPECT_EQ(readItemSuggestionAnswer(QStringLiteral(" NONE\n"), {}).logLine,
              QStringLiteral("Gemini item suggestion: model replied NONE"));
    EXPECT_EQ(readItemSuggestionAnswer(QStringLiteral("Paint | Dulux 4L\nDrinks"), {}).logLine,
              QString::fromUtf8("Gemini item suggestion: found 2 — \"Paint\" <- \"Dulux 4L\"; "
                                "\"Drinks\" (no source text quoted)"));
    // 5 + 296 makes 301 characters, one more than the log line quotes. Passing the reply itself as
    // an already listed label leaves nothing after filtering, which selects this message.
    const QString long301 = QStringLiteral("Paint") + QString(296, QLatin1Char('x'));
    EXPECT_EQ(readItemSuggestionAnswer(long301, {long301}).logLine,
              QString::fromUtf8("Gemini item suggestion: reply had nothing new after filtering "
                                "already-listed items — ")
                  + long301.left(300) + QString::fromUtf8("…"));
    // A reply of exactly 300 characters is quoted whole, so the line ends with the reply and not
    // with an ellipsis.
    const QString exactly300 = QString(300, QLatin1Char('y'));
    EXPECT_TRUE(readItemSuggestionAnswer(exactly300, {exactly300}).logLine.endsWith(exactly300));
}

TEST(ItemSuggestionService, RequestsOnlyWithTextAndReadsTheResult)
{
    QList<Json> sent;
    std::optional<Json> result;
    bool fail = false;
    // This stands in for the backend call. It holds the test's locals by reference, so a later
    // change to result or fail takes effect on the next request. The arguments are recorded before
    // the throw, and because the lambda is a coroutine, the exception reaches the service when it
    // awaits the task.
    ItemSuggestionCall call = [&](QString name, Json args,
                                  std::chrono::milliseconds) -> QCoro::Task<std::optional<Json>> {
        EXPECT_EQ(name, QStringLiteral("suggestItems"));
        sent.append(args);
        if (fail)
            throw std::runtime_error("Cloud Function \"suggestItems\" failed: quota");
        co_return result;
    };
    QStringList log;
    ItemSuggestionService service(call, [&](const QString &line) { log.append(line); });

    // Text made up of blanks alone ends the suggestion early: the result is empty and the call is
    // never made.
    EXPECT_TRUE(runTask(service.suggest({}, {}, QStringLiteral(" \n "))).isEmpty());
    EXPECT_TRUE(sent.isEmpty());

    // A reply counts only if it is an object whose "text" is a string. A number under that key, an
    // array, a bare string and no result at all each read as no text, without an exception.
    struct Case
    {
        std::optional<Json> result;
        std::optional<QString> text;
    } cases[] = {
        {Json{{"text", "Paint | Dulux"}}, QStringLiteral("Paint | Dulux")},
        {Json{{"text", 7}}, std::nullopt},
        {Json::array({"Paint"}), std::nullopt},
        {Json("Paint"), std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        result = c.result;
        EXPECT_EQ(runTask(service.requestText(QStringLiteral("p"))), c.text);
    }
    // Comparing the whole dump shows that the prompt is the only argument sent; an additional key
    // would fail here.
    EXPECT_EQ(sent.last().dump(), R"({"prompt":"p"})");

    result = Json{{"text", "Paint | Dulux 4L"}};
    EXPECT_EQ(runTask(service.suggest({}, {}, QStringLiteral("Dulux 4L 89.00"))),
              (QList<ItemSuggestion>{{"Paint", "Dulux 4L"}}));
    // The exception from the call must not leave suggest: it turns into an empty list, and its
    // message is kept in the log line.
    fail = true;
    EXPECT_TRUE(runTask(service.suggest({}, {}, QStringLiteral("Dulux 4L 89.00"))).isEmpty());
    EXPECT_TRUE(log.last().startsWith(QStringLiteral("Gemini item suggestion: request failed — ")));
    EXPECT_TRUE(log.last().contains(QStringLiteral("quota")));
}

} // namespace
