#pragma once

// A saved customer: one row of the "Clients" tab of the Reference Lists spreadsheet. Clients are
// identified by name, compared without regard to letter case.

#include <workspace/CellValue.h>

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

namespace invoicing {

struct ClientRecord
{
    QString name;
    QString addressLine1;
    QString addressLine2;
    QString city;
    QString state;
    QString postcode;
    QString email;
    QString businessNumber;

    // Composed as invoices compose theirs: line 1, line 2, then "city state postcode".
    QString address() const;

    // Name, composed address, email, business number, then the five address parts.
    QStringList toRow() const;
    // Every cell as text: the sheet keeps a "0800" postcode and a name beginning "=" as typed.
    workspace::CellRow toCells() const;
    // None when the name is blank. A row from before the address-part columns (E to I empty)
    // keeps its whole composed address as line 1.
    static std::optional<ClientRecord> fromRow(const QVariantList &cells);

    // This client with every field trimmed.
    ClientRecord trimmed() const;

    bool operator==(const ClientRecord &) const = default;
};

// The nine header names of the tab.
const QStringList &clientsHeader();

} // namespace invoicing
