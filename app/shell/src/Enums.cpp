/*
 * Maps enum values to fixed texts, and one text back to a unit. The switches have no default
 * label, so a compiler can warn when a new enumerator lacks a case. The two-way choices test a
 * single value and send all others to the second result, so a new enumerator there would pass
 * unnoticed.
 */
#include "shell/Enums.h"

namespace shell {

QString stepLabel(InvoiceGenerationStep step)
{
    switch (step) {
    case InvoiceGenerationStep::rendering:
        return QStringLiteral("Rendering PDF");
    case InvoiceGenerationStep::uploading:
        return QStringLiteral("Uploading to Drive");
    case InvoiceGenerationStep::savingRecord:
        return QStringLiteral("Saving invoice details");
    case InvoiceGenerationStep::updatingSettings:
        return QStringLiteral("Updating invoice settings");
    }
    // Reached only by a value that matches no case, such as an integer cast to the enum; the label
    // is then empty.
    return {};
}

QString stepLabel(SaveStep step)
{
    switch (step) {
    case SaveStep::checkingDuplicates:
        return QStringLiteral("Checking for duplicates");
    case SaveStep::writingToSheet:
        return QStringLiteral("Saving to spreadsheet");
    case SaveStep::updatingLists:
        return QStringLiteral("Updating merchant & item lists");
    case SaveStep::movingFile:
        return QStringLiteral("Moving receipt to Processed Receipts");
    }
    return {};
}

QString stepLabel(ClearPhase phase)
{
    switch (phase) {
    case ClearPhase::listingFiles:
        return QStringLiteral("Looking for files");
    case ClearPhase::movingFiles:
        return QStringLiteral("Moving files");
    case ClearPhase::updatingSpreadsheet:
        return QStringLiteral("Updating the spreadsheet");
    case ClearPhase::clearingInvoices:
        return QStringLiteral("Clearing quotes & invoices");
    }
    return {};
}

QString templateLabel(InvoiceTemplate value)
{
    switch (value) {
    case InvoiceTemplate::classic:
        return QStringLiteral("Classic");
    case InvoiceTemplate::modern:
        return QStringLiteral("Modern");
    case InvoiceTemplate::minimal:
        return QStringLiteral("Minimal");
    case InvoiceTemplate::bold:
        return QStringLiteral("Bold");
    }
    return {};
}

QString distanceUnitShortLabel(DistanceUnit unit)
{
    return unit == DistanceUnit::miles ? QStringLiteral("mi") : QStringLiteral("km");
}

// The match is exact and case-sensitive: "miles" gives miles, while "Miles", an empty text and
// even the short label "mi" give kilometres.
DistanceUnit distanceUnitFromText(QStringView text)
{
    return text == u"miles" ? DistanceUnit::miles : DistanceUnit::kilometres;
}

// These are colour mode names of the eSCL scanning protocol, not display texts, so their spelling
// must stay as it is.
QString esclColorModeToken(ColorMode mode)
{
    return mode == ColorMode::grayscale ? QStringLiteral("Grayscale8") : QStringLiteral("RGB24");
}

QString inputSourceLabel(InputSource source)
{
    return source == InputSource::feeder ? QStringLiteral("Feeder") : QStringLiteral("Platen");
}

} // namespace shell
