#pragma once

// The receipt form's small shared pieces: the widget makers of its build (ReceiptForm.cpp) and
// refresh (ReceiptFormRefresh.cpp), and the units' custom choice of its model
// (ReceiptFormModel.cpp) and save check (ReceiptFormModelSave.cpp).

#include <QString>

class QLabel;
class QLineEdit;
class QVBoxLayout;
class QWidget;

namespace review::formparts {

inline const QString kCustomUnitChoice = QStringLiteral("Custom...");

// A word-wrapping label.
QLabel *wrapped(const QString &text, QWidget *parent = nullptr);
// A hidden wrapping label in the theme's error colour.
QLabel *errorLabel(QWidget *parent = nullptr);
// A line edit for an amount (the formatted-number input hint).
QLineEdit *moneyField(QWidget *parent = nullptr);
// A margin-less column on the widget.
QVBoxLayout *column(QWidget *widget, int spacing = 8);

} // namespace review::formparts
