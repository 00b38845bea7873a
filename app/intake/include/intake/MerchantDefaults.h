#pragma once

// What the Receipt Assistant learned of one merchant (a row of the "Merchant Defaults" tab),
// as far as the receipt form reads it: the category and items last saved and how many receipts
// in a row agreed on them.

#include <QString>
#include <QStringList>

namespace intake {

struct MerchantDefaults
{
    QString merchant;
    QString defaultCategory;
    QStringList defaultItems;
    int consistencyCount = 0;

    // Two agreeing receipts at least, and something to offer: a category, else items.
    bool isConfident() const;
};

// True when the defaults have items and none of the form's labels equals one of them (exact
// text): the defaults then describe another kind of purchase.
bool noItemMatchesDefaults(const QStringList &formItems, const MerchantDefaults &defaults);

} // namespace intake
