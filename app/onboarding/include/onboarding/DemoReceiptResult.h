#pragma once

// What one practice receipt of the demo leaves behind once saved: the fields the results page,
// the example workspace and the set-up tables read.

#include <shell/Enums.h>

#include <QDate>
#include <QString>

#include <optional>

namespace onboarding {

// The demo's own receipt kind (with its text form in the shell's enums); a save maps it onto
// the cashbook's receipt type.
using DemoReceiptType = shell::DemoReceiptType;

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
