#pragma once

// One visible column of a year tab between "Date" and the tax column or separator. Five kinds:
// the merchant or items text column, a category's amount column, the income column, the
// quantity column and the notes column. The built-in ones are named by fixed header texts;
// every other header is a category.

#include "shell/Enums.h"

#include <QString>

#include <cstddef>

namespace workspace {

class CashbookColumnEntry
{
public:
    enum class Variant { merchant, category, income, quantity, notes };

    static CashbookColumnEntry merchantColumn(shell::MerchantColumnKind kind);
    static CashbookColumnEntry categoryColumn(QString name);
    static CashbookColumnEntry incomeColumn();
    static CashbookColumnEntry quantityColumn();
    static CashbookColumnEntry notesColumn();

    // "Merchant" and "Items" their merchant columns; "Income", "Quantity" and "Notes" theirs;
    // anything else (compared exactly) a category of that text.
    static CashbookColumnEntry forName(const QString &name);

    Variant variant() const { return m_variant; }
    bool isCategory() const { return m_variant == Variant::category; }
    // The merchant-column kind; meaningful for the merchant variant only.
    shell::MerchantColumnKind merchantKind() const { return m_kind; }
    // The category name; empty for the other variants.
    const QString &categoryName() const { return m_name; }

    QString headerText() const;

    // "MerchantColumnEntry(MerchantColumnKind.items)", "CategoryColumnEntry(Food)",
    // "IncomeColumnEntry()".
    QString toString() const;
    bool operator==(const CashbookColumnEntry &other) const;
    std::size_t hash() const;

private:
    CashbookColumnEntry(Variant variant, shell::MerchantColumnKind kind, QString name)
        : m_variant(variant), m_kind(kind), m_name(std::move(name))
    {
    }

    Variant m_variant;
    shell::MerchantColumnKind m_kind;
    QString m_name;
};

// Defined once, in CashbookColumnEntry.cpp.
namespace cashbookHeaders {
extern const QString date;
extern const QString merchant;
extern const QString items;
extern const QString income;
extern const QString quantity;
extern const QString notes;
extern const QString separator;
extern const QString rowId;
} // namespace cashbookHeaders

} // namespace workspace
