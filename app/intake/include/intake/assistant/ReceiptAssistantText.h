#pragma once

// The text routines of the Receipt Assistant: which words of a receipt's priced lines may point
// to an item, and whether a phrase occurs in a receipt's text. The learning after a save and the
// form that applies what was learned both use them, so both see the same words.

#include <QSet>
#include <QString>
#include <QStringList>

namespace intake {

// The words never learned as phrases (lower case): totals, payment and terminal wording.
const QStringList &itemPhraseStopWords();

// The phrases of the text's priced lines (a line holding an amount such as "54.00" or "$4.50"),
// in first-seen order without repeats: each token of at least three characters that is not all
// digits, and each pair of neighbouring tokens of which at least one is such a token. Tokens are
// lower-cased; the stop words and `extraStopWords` (any case) are left out before pairing.
QStringList itemPhraseCandidates(const QString &text, const QSet<QString> &extraStopWords = {});

// Whether the text holds the phrase (trimmed, any case) as whole words; a single word of five
// characters or more also matches a word of the text one misread character away.
bool phraseMatchesText(const QString &text, const QString &phrase);

// The lower-cased words of a merchant's name, split at white space: never phrases of its own
// receipts.
QSet<QString> merchantNameWords(const QString &merchant);

} // namespace intake
