#include "workspace/cashbook/CashbookColumnEntry.h"

#include "shell/Records.h"

namespace workspace {

namespace cashbookHeaders {
const QString date = QStringLiteral("Date");
const QString merchant = QStringLiteral("Merchant");
const QString items = QStringLiteral("Items");
const QString income = QStringLiteral("Income");
const QString quantity = QStringLiteral("Quantity");
const QString notes = QStringLiteral("Notes");
const QString separator = QStringLiteral("For App Use — do not edit");
const QString rowId = QStringLiteral("RowId");
} // namespace cashbookHeaders

using shell::MerchantColumnKind;

CashbookColumnEntry CashbookColumnEntry::merchantColumn(MerchantColumnKind kind)
{
    return CashbookColumnEntry(Variant::merchant, kind, QString());
}

CashbookColumnEntry CashbookColumnEntry::categoryColumn(QString name)
{
    return CashbookColumnEntry(Variant::category, MerchantColumnKind::merchant, std::move(name));
}

CashbookColumnEntry CashbookColumnEntry::incomeColumn()
{
    return CashbookColumnEntry(Variant::income, MerchantColumnKind::merchant, QString());
}

CashbookColumnEntry CashbookColumnEntry::quantityColumn()
{
    return CashbookColumnEntry(Variant::quantity, MerchantColumnKind::merchant, QString());
}

CashbookColumnEntry CashbookColumnEntry::notesColumn()
{
    return CashbookColumnEntry(Variant::notes, MerchantColumnKind::merchant, QString());
}

CashbookColumnEntry CashbookColumnEntry::forName(const QString &name)
{
    if (name == cashbookHeaders::merchant)
        return merchantColumn(MerchantColumnKind::merchant);
    if (name == cashbookHeaders::items)
        return merchantColumn(MerchantColumnKind::items);
    if (name == cashbookHeaders::income)
        return incomeColumn();
    if (name == cashbookHeaders::quantity)
        return quantityColumn();
    if (name == cashbookHeaders::notes)
        return notesColumn();
    return categoryColumn(name);
}

QString CashbookColumnEntry::headerText() const
{
    switch (m_variant) {
    case Variant::merchant:
        return m_kind == MerchantColumnKind::items ? cashbookHeaders::items
                                                   : cashbookHeaders::merchant;
    case Variant::category:
        return m_name;
    case Variant::income:
        return cashbookHeaders::income;
    case Variant::quantity:
        return cashbookHeaders::quantity;
    case Variant::notes:
        return cashbookHeaders::notes;
    }
    return m_name;
}

QString CashbookColumnEntry::toString() const
{
    switch (m_variant) {
    case Variant::merchant:
        return shell::records::TextForm("MerchantColumnEntry").component(m_kind).str();
    case Variant::category:
        return shell::records::TextForm("CategoryColumnEntry").component(m_name).str();
    case Variant::income:
        return QStringLiteral("IncomeColumnEntry()");
    case Variant::quantity:
        return QStringLiteral("QuantityColumnEntry()");
    case Variant::notes:
        return QStringLiteral("NotesColumnEntry()");
    }
    return QString();
}

bool CashbookColumnEntry::operator==(const CashbookColumnEntry &other) const
{
    if (m_variant != other.m_variant)
        return false;
    switch (m_variant) {
    case Variant::merchant:
        return m_kind == other.m_kind;
    case Variant::category:
        return m_name == other.m_name;
    default:
        return true;
    }
}

std::size_t CashbookColumnEntry::hash() const
{
    switch (m_variant) {
    case Variant::merchant:
        return shell::records::HashBuilder("MerchantColumnEntry").add(m_kind).value();
    case Variant::category:
        return shell::records::HashBuilder("CategoryColumnEntry").add(m_name).value();
    case Variant::income:
        return shell::records::HashBuilder("IncomeColumnEntry").value();
    case Variant::quantity:
        return shell::records::HashBuilder("QuantityColumnEntry").value();
    case Variant::notes:
        return shell::records::HashBuilder("NotesColumnEntry").value();
    }
    return 0;
}

} // namespace workspace
