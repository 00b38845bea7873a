#pragma once

// The Receipt Assistant's AI item suggestion: the prompt, one call of the backend's
// "suggestItems" function ({"prompt"} -> {"text"}) and the reading of its answer into generic
// item labels, each with the receipt text it was copied from. Never fails: every failure is a
// log line and no suggestion.

#include <shell/auth/CloudFunctionClient.h>

#include <nlohmann/json.hpp>

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <state/Providers.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace intake {

struct ItemSuggestion
{
    QString label;      // as the AI wrote it, trimmed
    QString sourceText; // the receipt text it quoted, trimmed; empty when none

    friend bool operator==(const ItemSuggestion &, const ItemSuggestion &) = default;
};

struct ItemSuggestionTimings
{
    // A call that has not answered by then is a failed request, so the form's button never
    // stays busy for good.
    std::chrono::milliseconds requestBound{30000};
};

// One backend call: name, arguments and the bound within which it must answer; the function's
// result (none when absent). Throws what the call throws.
using ItemSuggestionCall = std::function<QCoro::Task<std::optional<nlohmann::ordered_json>>(
    QString name, nlohmann::ordered_json args, std::chrono::milliseconds bound)>;

// A call over the app's cloud function client (the bound ends the request itself).
ItemSuggestionCall itemSuggestionCall(std::shared_ptr<shell::auth::CloudFunctionClient> client);

QString itemSuggestionPrompt(const QString &receiptText, const QStringList &savedLabels,
                             const QStringList &itemsListed);

// What an answer gave: the suggestions and the log line that says so.
struct ItemSuggestionReading
{
    QList<ItemSuggestion> suggestions;
    QString logLine;
};
// Reads the answer's lines ("LABEL | ORIGINAL TEXT", numbering and bullets dropped): labels
// already listed (any case), repeated, empty or "NONE" are skipped.
ItemSuggestionReading readItemSuggestionAnswer(const std::optional<QString> &answer,
                                               const QStringList &itemsListed);

class ItemSuggestionService
{
public:
    using Log = std::function<void(const QString &line)>;

    explicit ItemSuggestionService(ItemSuggestionCall call, Log log = {},
                                   ItemSuggestionTimings timings = {});

    static QString functionName() { return QStringLiteral("suggestItems"); }

    // The "text" member of the function's result when that is an object; none otherwise.
    // Failures (the bound passing too) reach the caller.
    QCoro::Task<std::optional<QString>> requestText(QString prompt);

    // A receipt text blank after trimming sends nothing.
    QCoro::Task<QList<ItemSuggestion>> suggest(QStringList itemsListed, QStringList savedLabels,
                                               QString receiptText);

    const ItemSuggestionTimings &timings() const { return m_timings; }

private:
    void log(const QString &line) const;

    ItemSuggestionCall m_call;
    Log m_log;
    ItemSuggestionTimings m_timings;
};

// The app's one service over the cloud function client, logging to the diagnostics log.
extern const state::Provider<std::shared_ptr<ItemSuggestionService>> itemSuggestionServiceProvider;

} // namespace intake
