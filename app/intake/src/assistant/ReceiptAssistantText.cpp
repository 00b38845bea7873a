/*
 * Extracts short lowercase item phrases from receipt text and tests whether a given phrase occurs
 * in a text. Extraction goes line by line: a line without a price is skipped, the rest are cut
 * into tokens, stop words are dropped, and what remains is emitted as single words and
 * neighbouring pairs. Matching tries a whole-word search first and falls back to the same
 * tokenizer with a tolerant comparison. Both directions lowercase their input, so letter case
 * never decides a result.
 */
#include "intake/assistant/ReceiptAssistantText.h"

#include "intake/extraction/ReceiptFieldExtraction.h"

#include <QRegularExpression>

namespace intake {

namespace {

// Needs exactly two decimals: "$4.50" and "12.00" match, while "4.5" and "1.234" don't.
const QRegularExpression &pricedPattern()
{
    static const QRegularExpression pattern(QStringLiteral("\\$?\\d+\\.\\d{2}\\b"));
    return pattern;
}

const QRegularExpression &tokenPattern()
{
    static const QRegularExpression pattern(QStringLiteral("[A-Za-z0-9][A-Za-z0-9'-]*"));
    return pattern;
}

const QRegularExpression &allDigits()
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9]+$"));
    return pattern;
}

QStringList tokensOf(const QString &text)
{
    QStringList tokens;
    auto matches = tokenPattern().globalMatch(text);
    while (matches.hasNext())
        tokens.append(matches.next().captured(0));
    return tokens;
}

bool qualifies(const QString &token)
{
    // Short tokens and pure numbers say little on their own: "2l" and "500" fail, "500g" passes.
    return token.size() >= 3 && !allDigits().match(token).hasMatch();
}

} // namespace

const QStringList &itemPhraseStopWords()
{
    static const QStringList words{
        "the",      "and",        "for",       "with",      "from",      "your",     "you",
        "thank",    "thanks",     "please",    "total",     "subtotal",  "tax",      "gst",
        "invoice",  "receipt",    "tender",    "change",    "card",      "cash",     "eftpos",
        "visa",     "mastercard", "amex",      "auth",      "approved",  "terminal", "merchant",
        "ref",      "reference",  "txn",       "trans",     "qty",       "amount",   "price",
        "date",     "time",       "store",     "shop",      "tel",       "phone",    "abn",
        "stan",     "aid",        "tvr",       "apsn",      "debit",     "credit",   "account",
        "balance",  "customer",   "copy",      "original",  "duplicate", "signature", "signed",
        "system",   "trace",      "batch",     "sequence",  "response",  "declined", "chip",
        "contactless", "swiped",  "inserted",  "available", "rrn",
    };
    return words;
}

QStringList itemPhraseCandidates(const QString &text, const QSet<QString> &extraStopWords)
{
    static const QSet<QString> baseStops(itemPhraseStopWords().cbegin(),
                                         itemPhraseStopWords().cend());
    // The shared set is copied because the caller's words are added for this call only.
    QSet<QString> stops = baseStops;
    for (const QString &word : extraStopWords)
        stops.insert(word.toLower());

    QStringList phrases;
    QSet<QString> seen;
    const auto add = [&](const QString &phrase) {
        if (!seen.contains(phrase)) {
            seen.insert(phrase);
            phrases.append(phrase);
        }
    };
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (!pricedPattern().match(line).hasMatch())
            continue;
        QStringList tokens;
        for (const QString &token : tokensOf(line)) {
            const QString lower = token.toLower();
            if (!stops.contains(lower))
                tokens.append(lower);
        }
        // "Full Cream Milk 2L $4.50" gives the tokens full, cream, milk, 2l, 4, 50 and so the
        // phrases "full", "full cream", "cream", "cream milk", "milk", "milk 2l". One qualifying
        // half is enough for a pair, which is why "milk 2l" is kept and "2l 4" is not.
        for (qsizetype i = 0; i < tokens.size(); ++i) {
            const bool here = qualifies(tokens.at(i));
            if (here)
                add(tokens.at(i));
            if (i + 1 < tokens.size() && (here || qualifies(tokens.at(i + 1))))
                add(tokens.at(i) + QLatin1Char(' ') + tokens.at(i + 1));
        }
    }
    return phrases;
}

bool phraseMatchesText(const QString &text, const QString &phrase)
{
    const QString wanted = phrase.trimmed().toLower();
    if (wanted.isEmpty())
        return false;
    const QString lower = text.toLower();
    // Escaping makes punctuation in the phrase literal, and the word boundaries keep "ham" from
    // matching inside "shampoo".
    const QRegularExpression whole(QStringLiteral("\\b") + QRegularExpression::escape(wanted)
                                   + QStringLiteral("\\b"));
    if (whole.match(lower).hasMatch())
        return true;
    static const QRegularExpression blank(QStringLiteral("\\s"));
    // The tolerant comparison is limited to single words of five or more characters; "milk" has to
    // match exactly.
    if (wanted.size() < 5 || wanted.contains(blank))
        return false;
    const QStringList tokens = tokensOf(lower);
    for (const QString &token : tokens)
        if (nearlyEqualText(token, wanted))
            return true;
    return false;
}

QSet<QString> merchantNameWords(const QString &merchant)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QSet<QString> words;
    // Splits on whitespace alone, so punctuation stays attached to its word.
    for (const QString &word : merchant.toLower().split(blanks, Qt::SkipEmptyParts))
        words.insert(word);
    return words;
}

} // namespace intake
