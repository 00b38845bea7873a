/*
 * Converts a client to a row of nine cells and back, by column position alone, so the header,
 * toRow and fromRow have to keep the same order. The address is stored twice: composed in the
 * second column and split into its parts in the last five.
 */
#include "invoicing/clients/ClientRecord.h"

#include "invoicing/records/InvoiceRecord.h"

namespace invoicing {

namespace {

// An index past the end of a short row gives an empty string, so fromRow can ask for cell 8 of a
// row that has three cells.
QString cell(const QVariantList &cells, int index)
{
    return index < cells.size() ? cellText(cells.at(index)) : QString();
}

} // namespace

const QStringList &clientsHeader()
{
    static const QStringList header{
        QStringLiteral("Name"),         QStringLiteral("Address"),
        QStringLiteral("Email"),        QStringLiteral("BusinessNumber"),
        QStringLiteral("AddressLine1"), QStringLiteral("AddressLine2"),
        QStringLiteral("City"),         QStringLiteral("State"),
        QStringLiteral("Postcode"),
    };
    return header;
}

QString ClientRecord::address() const
{
    return composeAddress(addressLine1, addressLine2, city, state, postcode);
}

QStringList ClientRecord::toRow() const
{
    return {name,         address(), email, businessNumber, addressLine1,
            addressLine2, city,      state, postcode};
}

workspace::CellRow ClientRecord::toCells() const
{
    return workspace::textRow(toRow());
}

std::optional<ClientRecord> ClientRecord::fromRow(const QVariantList &cells)
{
    ClientRecord c;
    c.name = cell(cells, 0);
    if (c.name.trimmed().isEmpty())
        return std::nullopt;
    c.addressLine1 = cell(cells, 4);
    c.addressLine2 = cell(cells, 5);
    c.city = cell(cells, 6);
    c.state = cell(cells, 7);
    c.postcode = cell(cells, 8);
    // A row written before the address parts had columns keeps its whole address as line 1.
    // A newer row without a line 1 has its parts: taking the composed address then would
    // repeat the city as line 1.
    const bool noParts = c.addressLine1.isEmpty() && c.addressLine2.isEmpty() && c.city.isEmpty() &&
                         c.state.isEmpty() && c.postcode.isEmpty();
    if (noParts)
        c.addressLine1 = cell(cells, 1);
    c.email = cell(cells, 2);
    c.businessNumber = cell(cells, 3);
    return c;
}

// The values are given by position, so they have to follow the order in which the record declares
// its fields.
ClientRecord ClientRecord::trimmed() const
{
    return {name.trimmed(),  addressLine1.trimmed(),  addressLine2.trimmed(),
            city.trimmed(),  state.trimmed(),         postcode.trimmed(),
            email.trimmed(), businessNumber.trimmed()};
}

} // namespace invoicing
