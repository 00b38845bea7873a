/*
 * Asks a language model, through a cloud function, which products a receipt text names, and turns
 * the reply into pairs of label and quoted source text. suggest() runs the whole path: it builds
 * the prompt, sends it, parses the answer and logs one line about the outcome. The prompt and the
 * parser depend on each other, since the reply format described in one is what the other splits. A
 * failed request is logged and ends as an empty list, so callers cannot tell it from a receipt
 * with nothing new.
 */
#include "intake/assistant/ItemSuggestion.h"

#include <shell/AppProviders.h>
#include <shell/Async.h>
#include <shell/DiagnosticsLog.h>

#include <QRegularExpression>
#include <QSet>

#include <exception>

namespace intake {

namespace {

// The prompt pieces contain non-ASCII dashes and are therefore read as UTF-8. This one ends by
// opening a triple quote that fences the receipt text; the next piece closes it.
const char *const kPromptOpening =
    "You are finding every distinct product actually described in the receipt text below — "
    "never a product this business has merely sold before, only one this specific receipt's own "
    "text supports.\n\nReceipt text:\n\"\"\"\n";

const char *const kPromptAfterText = "\n\"\"\"\n";

// Used only when items are already listed. The parser drops those items again, so the result does
// not rely on the model obeying.
const char *const kPromptAlreadyListed =
    "\n\nAlready identified on this same receipt — do not repeat any of these, only list "
    "anything else still unaccounted for: ";

// Ends in the middle of a sentence; the saved labels or a "none saved yet" note must follow
// directly.
const char *const kPromptSteps =
    "\n\nStep 1 — find real products, from the text only. For each distinct product the text "
    "actually names or clearly describes, work out a short, GENERIC label for what kind of thing "
    "it is — never a specific brand name, model, or package size. For example:\n"
    "\"Dulux Weathershield 4L\" -> \"Paint\"\n"
    "\"Pedigree Adult 15kg\" -> \"Dog food\"\n"
    "\"15mm x 3m Copper Pipe\" -> \"Copper pipe\"\n"
    "\"Coca-Cola 1.25L\" -> \"Drinks\"\n"
    "\"Woolworths Multigrain Bread\" -> \"Food\"\n"
    "\"* DIESEL No.3 ... 61.02 L @ $1.879/L\" -> \"Diesel\"\n"
    "If the text doesn't clearly say which specific kind something is (e.g. a fuel line with no "
    "readable fuel type, or \"ITEM\" with no description), do not guess a specific subtype — "
    "either skip that line, or use the broadest generic term the text actually supports (e.g. "
    "\"Fuel\", not a guess between Petrol/Diesel/Unleaded).\n\n"
    "Step 2 — only now, check history. This business's existing item labels: ";

// Fixes the reply format of one "label | source text" per line, which readItemSuggestionAnswer()
// splits at the bar. It ends with an open sentence that the NONE word completes, so a change here
// needs a matching change in the parser.
const char *const kPromptReply =
    "\nFor each real product you found in Step 1, check whether it's the same kind of thing as "
    "one of those existing labels — if so, reuse that exact label instead of writing a new one "
    "that means the same thing. Only reuse an existing label for a genuinely matching product "
    "from Step 1; never reuse one just because it's familiar, and never use Step 2 to add a "
    "product Step 1 didn't actually find.\n\n"
    "Step 3 — reply. One item per line, nothing else — no numbering, no bullet points, no "
    "explanation. Each line must be exactly:\n"
    "GENERIC LABEL | EXACT ORIGINAL TEXT\n"
    "Where EXACT ORIGINAL TEXT is copied verbatim, character-for-character, from the receipt "
    "text above — the specific line (or the relevant part of it) that this product came from, "
    "exactly as it appears there. Never reword, clean up, or translate it — if you can't copy it "
    "exactly, leave it blank (just end the line with \"|\" and nothing after). If Step 1 found "
    "nothing (or everything it found is already accounted for above), reply with exactly: ";

const QString kLogPrefix = QStringLiteral("Gemini item suggestion: ");
// The same constant goes into the prompt and is compared with the reply, which keeps the two in
// step.
const QString kNone = QStringLiteral("NONE");


} // namespace

ItemSuggestionCall itemSuggestionCall(std::shared_ptr<shell::auth::CloudFunctionClient> client)
{
    // The lambda shares ownership of the client. A coroutine lambda's captures live in the lambda
    // object itself, so the returned callable must stay alive until its tasks have finished.
    return [client](QString name, nlohmann::ordered_json args,
                    std::chrono::milliseconds bound)
               -> QCoro::Task<std::optional<nlohmann::ordered_json>> {
        co_return co_await client->call(std::move(name), std::move(args), bound);
    };
}

QString itemSuggestionPrompt(const QString &receiptText, const QStringList &savedLabels,
                             const QStringList &itemsListed)
{
    QString prompt = QString::fromUtf8(kPromptOpening);
    prompt += receiptText;
    prompt += QString::fromUtf8(kPromptAfterText);
    // With "Paint" and "Food" listed, this adds the sentence ending in "Paint, Food."; with none
    // listed the sentence is left out altogether.
    if (!itemsListed.isEmpty())
        prompt += QString::fromUtf8(kPromptAlreadyListed) + itemsListed.join(QStringLiteral(", "))
                  + QLatin1Char('.');
    prompt += QString::fromUtf8(kPromptSteps);
    prompt += savedLabels.isEmpty() ? QStringLiteral("(none saved yet)")
                                    : savedLabels.join(QStringLiteral(", "));
    prompt += QString::fromUtf8(kPromptReply);
    prompt += kNone;
    prompt += QLatin1Char('\n');
    return prompt;
}

ItemSuggestionReading readItemSuggestionAnswer(const std::optional<QString> &answer,
                                               const QStringList &itemsListed)
{
    ItemSuggestionReading reading;
    // A missing answer and a blank one are treated alike.
    const QString trimmed = answer ? answer->trimmed() : QString();
    if (trimmed.isEmpty()) {
        reading.logLine = kLogPrefix + QStringLiteral("no usable text in response");
        return reading;
    }
    // Only a reply that is NONE as a whole ends here. A NONE line among others is skipped in the
    // loop below.
    if (trimmed == kNone) {
        reading.logLine = kLogPrefix + QStringLiteral("model replied NONE");
        return reading;
    }
    // Labels are compared in lower case, so "paint" in the reply does not repeat a listed "Paint".
    QSet<QString> listed;
    for (const QString &item : itemsListed)
        listed.insert(item.toLower());
    QSet<QString> seen;
    // Strips bullets and numbering that the model adds in spite of the prompt: "1. Paint | Dulux
    // 4L" becomes "Paint | Dulux 4L".
    static const QRegularExpression leader(QStringLiteral("^[\\s\\-*\\d.)]+"));
    for (QString line : trimmed.split(QLatin1Char('\n'))) {
        line = line.remove(leader).trimmed();
        if (line.isEmpty() || line == kNone)
            continue;
        // Only the first bar separates. "Paint | A | B" gives the label "Paint" and the source "A
        // | B"; a line without a bar is all label, with an empty source.
        const qsizetype bar = line.indexOf(QLatin1Char('|'));
        const QString label = (bar < 0 ? line : line.left(bar)).trimmed();
        const QString source = bar < 0 ? QString() : line.mid(bar + 1).trimmed();
        // Checked again after the split, since "| some text" leaves an empty label. When a label
        // comes twice, the first line wins and keeps its source text.
        if (label.isEmpty() || label == kNone || listed.contains(label.toLower())
            || seen.contains(label.toLower()))
            continue;
        seen.insert(label.toLower());
        reading.suggestions.append({label, source});
    }
    if (!reading.suggestions.isEmpty()) {
        // The log names each label with its quoted text, or says that no text was quoted.
        QStringList entries;
        for (const ItemSuggestion &s : reading.suggestions)
            entries.append(s.sourceText.isEmpty()
                               ? QStringLiteral("\"%1\" (no source text quoted)").arg(s.label)
                               : QStringLiteral("\"%1\" <- \"%2\"").arg(s.label, s.sourceText));
        reading.logLine = kLogPrefix
                          + QStringLiteral("found %1 — ").arg(reading.suggestions.size())
                          + entries.join(QStringLiteral("; "));
    } else {
        // The reply did hold text, so the log shows what was filtered away, cut to 300 characters
        // plus an ellipsis.
        const QString shown =
            trimmed.size() > 300 ? trimmed.left(300) + QStringLiteral("…") : trimmed;
        reading.logLine =
            kLogPrefix
            + QStringLiteral("reply had nothing new after filtering already-listed items — ")
            + shown;
    }
    return reading;
}

ItemSuggestionService::ItemSuggestionService(ItemSuggestionCall call, Log log,
                                             ItemSuggestionTimings timings)
    : m_call(std::move(call)), m_log(std::move(log)), m_timings(timings)
{
}

void ItemSuggestionService::log(const QString &line) const
{
    // The log function is optional; an empty std::function would throw when called.
    if (m_log)
        m_log(line);
}

// Gives no value when the reply is not an object with a string under "text". Exceptions from the
// call are not caught here but pass on to suggest().
QCoro::Task<std::optional<QString>> ItemSuggestionService::requestText(QString prompt)
{
    nlohmann::ordered_json args = nlohmann::ordered_json::object();
    args["prompt"] = prompt.toStdString();
    // The call gets the bound so the request itself ends; the race makes sure the wait does too.
    QCoro::Task<std::optional<nlohmann::ordered_json>> call =
        m_call(functionName(), std::move(args), m_timings.requestBound);
    const std::optional<nlohmann::ordered_json> result = co_await shell::withTimeout(
        std::move(call), m_timings.requestBound,
        QStringLiteral("The item suggestion took too long"));
    if (!result || !result->is_object())
        co_return std::nullopt;
    // The type is checked first because get<std::string>() throws on any other JSON type.
    const auto text = result->find("text");
    if (text == result->end() || !text->is_string())
        co_return std::nullopt;
    co_return QString::fromStdString(text->get<std::string>());
}

QCoro::Task<QList<ItemSuggestion>> ItemSuggestionService::suggest(QStringList itemsListed,
                                                                  QStringList savedLabels,
                                                                  QString receiptText)
{
    // A blank receipt text ends here without a request and without a log line.
    if (receiptText.trimmed().isEmpty())
        co_return QList<ItemSuggestion>();
    std::optional<QString> answer;
    // Keeps the exception beyond the handler, so that its text can be logged and the empty result
    // returned after the try block.
    std::exception_ptr failure;
    try {
        answer = co_await requestText(itemSuggestionPrompt(receiptText, savedLabels, itemsListed));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        log(kLogPrefix + QStringLiteral("request failed — ") + shell::errorText(failure));
        co_return QList<ItemSuggestion>();
    }
    ItemSuggestionReading reading = readItemSuggestionAnswer(answer, itemsListed);
    // Each answered request logs exactly one line, since the parser sets a log line on each of its
    // return paths.
    log(reading.logLine);
    QList<ItemSuggestion> suggestions = std::move(reading.suggestions);
    co_return suggestions;
}

const state::Provider<std::shared_ptr<ItemSuggestionService>> itemSuggestionServiceProvider(
    [](state::Ref &ref) {
        // Passes no timings, so the constructor's default applies. The log lines go to the shared
        // diagnostics log.
        return std::make_shared<ItemSuggestionService>(
            itemSuggestionCall(ref.watch(shell::cloudFunctionClientProvider)),
            [](const QString &line) { shell::DiagnosticsLog::instance().append(line); });
    },
    QStringLiteral("itemSuggestionService"));

} // namespace intake
