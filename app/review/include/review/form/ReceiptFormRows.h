#pragma once

// The money rows of the receipt form: a price of a category row, a category row (of a split
// expense or of an income's included expenses) and a deduction line.

#include "review/form/FormText.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace review {

// Chosen as "Custom...": the price is typed in customPriceText.
inline const QString kCustomPriceOption = QStringLiteral("__custom_price__");

class ReceiptPriceField : public QObject
{
    Q_OBJECT
public:
    explicit ReceiptPriceField(QObject *parent = nullptr)
        : QObject(parent), customPriceText(new FormText(this))
    {
    }

    // The chosen amount text, the custom marker or none.
    std::optional<QString> selectedOption;
    FormText *customPriceText;

    bool isCustom() const { return selectedOption == kCustomPriceOption; }
    // The custom text or the chosen amount as a number; none when nothing reads.
    std::optional<double> value() const;
};

class CategoryPriceRow : public QObject
{
    Q_OBJECT
public:
    enum class Kind { split, linkedExpense };
    explicit CategoryPriceRow(Kind kind, QObject *parent = nullptr);

    Kind kind() const { return m_kind; }
    std::optional<QString> category;
    QList<ReceiptPriceField *> priceFields;

    // The sum of the prices that read as numbers (0 when none does).
    double total() const;

private:
    Kind m_kind;
};

class DeductionRow : public QObject
{
    Q_OBJECT
public:
    DeductionRow(int id, QObject *parent = nullptr)
        : QObject(parent), m_id(id), amount(new FormText(this))
    {
    }
    int id() const { return m_id; }

private:
    int m_id;

public:
    FormText *amount;
};

} // namespace review
