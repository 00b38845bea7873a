#pragma once

// What one practice receipt of the demo leaves behind once saved: the fields the results page,
// the example workspace and the set-up tables read.

#include <QDate>
#include <QString>

#include <optional>

namespace onboarding {

// The demo's own receipt kind; a save maps it onto the cashbook's receipt type.
enum class DemoReceiptType { expense, income };

struct DemoReceiptResult
{
    DemoReceiptType type = DemoReceiptType::expense;
    QString merchant;
    QDate date;
    double amount = 0;
    std::optional<QString> category; // none for an income
    QString itemsText;               // the items joined with ", "
    QString notes;
    double taxAmount = 0;
};

} // namespace onboarding
