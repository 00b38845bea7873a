#pragma once

// What the Receipt Assistant learned of one merchant (a row of the "Merchant Defaults" tab): the
// category and items last saved, how many receipts in a row agreed on them, the words of the
// receipt text that point to an item, and the suggested items the user keeps passing over.

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace intake {

// A word or two-word phrase of a merchant's receipt text that points to a value of a form field
// ("item" is the only field learned), confirmed by `count` saves.
struct FieldPhraseRule
{
    QString field;
    QString phrase;
    QString value;
    int count = 0;

    friend bool operator==(const FieldPhraseRule &, const FieldPhraseRule &) = default;
};

// An AI-suggested item label and how many saves passed it over.
struct SuggestionRejection
{
    QString label;
    int count = 0;

    friend bool operator==(const SuggestionRejection &, const SuggestionRejection &) = default;
};

struct MerchantDefaults
{
    QString merchant;
    QString defaultCategory;
    QStringList defaultItems;
    int consistencyCount = 0;
    QList<FieldPhraseRule> fieldPhraseRules;
    QList<SuggestionRejection> rejections;

    // Two agreeing receipts at least, and something to offer: a category, else items.
    bool isConfident() const;

    friend bool operator==(const MerchantDefaults &, const MerchantDefaults &) = default;
};

// True when the defaults have items and none of the form's labels equals one of them (exact
// text): the defaults then describe another kind of purchase.
bool noItemMatchesDefaults(const QStringList &formItems, const MerchantDefaults &defaults);

// The lower-cased labels the user passed over twice or more: offered, never added by themselves.
QSet<QString> turnedDownLabels(const MerchantDefaults &defaults);

// The one field the assistant learns phrases for.
inline const QString kItemField = QStringLiteral("item");

} // namespace intake
