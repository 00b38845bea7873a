#pragma once

// The enumerations shared across the program. Values are declared in their fixed order: stored
// data, sheet layouts and screens rely on the positions of most of them. Their stored form is the
// bare value name (enumName), their text form "Type.value" (enumText); see EnumText.h.
//
// Types that are private to one screen keep their leading underscore in the text form
// ("_StepState.done") while the C++ name drops it.

#include "shell/EnumText.h"

#include <QString>
#include <QStringView>

namespace shell {

// Cashbook export: merchant and items in one column "Merchant - Items", or in two.
enum class MerchantItemsShape { combined, separate };
// Tax-summary columns the cashbook export may add.
enum class TaxSummaryColumn { totalSales, collected, paid, net };
enum class InvoiceRecordKind { quote, invoice };
// Payment state of an invoice; sent is the default.
enum class InvoiceRecordStatus { sent, paid, voided };
// Where the logo sits on an invoice PDF; default left.
enum class InvoiceLogoPosition { left, center, right };
// Invoice PDF template; default classic.
enum class InvoiceTemplate { classic, modern, minimal, bold };
enum class TripType { business, personal };
// Logbook distance unit; default kilometres.
enum class DistanceUnit { kilometres, miles };
// Kind of a cashbook entry; default expense.
enum class ReceiptType { expense, income };
// Which of the two text columns of a cashbook tab a merchant column entry is.
enum class MerchantColumnKind { merchant, items };
// Order of day, month and year in dates written and read; default dayMonthYear.
enum class DateFormatPreference { dayMonthYear, monthDayYear, yearMonthDay };
// Edge at which a scroll-hint arrow stands.
enum class ScrollHintDirection { up, down, left, right };
enum class DemoReceiptType { expense, income };
// Print through the installed printer software or straight to a network printer.
enum class PrintChoice { installed, wifi };
enum class InvoiceGenerationStep { rendering, uploading, savingRecord, updatingSettings };
enum class DemoStage { asking, entering, done, viewingCashbook };
enum class ImportReceiptsChoice { files, folder };
// Inbox sort order; default addedNewestFirst.
enum class SortOrder { nameAscending, nameDescending, addedOldestFirst, addedNewestFirst };
enum class DuplicateResolution { saveAnyway, deleteExistingAndSave, deleteNew, cancel };
enum class OcrCandidateKind { date, item, merchant, price };
enum class ReceiptLayoutMode { fullScroll, sideBySide };
enum class SaveStep { checkingDuplicates, writingToSheet, updatingLists, movingFile };
// State of one row of a progress-step list.
enum class StepState { pending, inProgress, done };
// The network-scan screen starts at discovery.
enum class WifiScanStep { discovery, nextPageOrFinish, scanning };
// Where Clear Spreadsheet moves receipt files; default rubbish.
enum class MoveDestination { rubbish, inbox };
enum class ClearPhase { listingFiles, movingFiles, updatingSpreadsheet, clearingInvoices };
enum class CellAlignment { left, right };
// Order of a Drive file listing.
enum class DriveFileSort { name, modifiedTime };
// Pacing of bulk OCR, stored by name.
enum class OcrRunSpeed { slow, medium, fast };
enum class PrintFormatChoice { sendPdfDirectly, rasterizeToJpeg, unsupported };
// Scan colour mode; default color.
enum class ColorMode { color, grayscale };
// Scan input source; default platen.
enum class InputSource { platen, feeder };
enum class SheetDimension { rows, columns };

// The label a progress row shows for a step ("Rendering PDF", "Saving to spreadsheet", ...).
QString stepLabel(InvoiceGenerationStep step);
QString stepLabel(SaveStep step);
QString stepLabel(ClearPhase phase);

// "Classic", "Modern", "Minimal", "Bold".
QString templateLabel(InvoiceTemplate value);
// "km" for kilometres, "mi" for miles.
QString distanceUnitShortLabel(DistanceUnit unit);
// "miles" gives miles; any other text gives kilometres.
DistanceUnit distanceUnitFromText(QStringView text);
// The eSCL colour-mode token: "RGB24" or "Grayscale8".
QString esclColorModeToken(ColorMode mode);
// "Platen" or "Feeder".
QString inputSourceLabel(InputSource source);

} // namespace shell

SHELL_ENUM_NAMES(shell::MerchantItemsShape, "MerchantItemsShape", "combined", "separate")
SHELL_ENUM_NAMES(shell::TaxSummaryColumn, "TaxSummaryColumn", "totalSales", "collected", "paid",
                 "net")
SHELL_ENUM_NAMES(shell::InvoiceRecordKind, "InvoiceRecordKind", "quote", "invoice")
SHELL_ENUM_NAMES(shell::InvoiceRecordStatus, "InvoiceRecordStatus", "sent", "paid", "voided")
SHELL_ENUM_NAMES(shell::InvoiceLogoPosition, "InvoiceLogoPosition", "left", "center", "right")
SHELL_ENUM_NAMES(shell::InvoiceTemplate, "InvoiceTemplate", "classic", "modern", "minimal",
                 "bold")
SHELL_ENUM_NAMES(shell::TripType, "TripType", "business", "personal")
SHELL_ENUM_NAMES(shell::DistanceUnit, "DistanceUnit", "kilometres", "miles")
SHELL_ENUM_NAMES(shell::ReceiptType, "ReceiptType", "expense", "income")
SHELL_ENUM_NAMES(shell::MerchantColumnKind, "MerchantColumnKind", "merchant", "items")
SHELL_ENUM_NAMES(shell::DateFormatPreference, "DateFormatPreference", "dayMonthYear",
                 "monthDayYear", "yearMonthDay")
SHELL_ENUM_NAMES(shell::ScrollHintDirection, "ScrollHintDirection", "up", "down", "left",
                 "right")
SHELL_ENUM_NAMES(shell::DemoReceiptType, "DemoReceiptType", "expense", "income")
SHELL_ENUM_NAMES(shell::PrintChoice, "_PrintChoice", "installed", "wifi")
SHELL_ENUM_NAMES(shell::InvoiceGenerationStep, "InvoiceGenerationStep", "rendering", "uploading",
                 "savingRecord", "updatingSettings")
SHELL_ENUM_NAMES(shell::DemoStage, "_DemoStage", "asking", "entering", "done", "viewingCashbook")
SHELL_ENUM_NAMES(shell::ImportReceiptsChoice, "ImportReceiptsChoice", "files", "folder")
SHELL_ENUM_NAMES(shell::SortOrder, "_SortOrder", "nameAscending", "nameDescending",
                 "addedOldestFirst", "addedNewestFirst")
SHELL_ENUM_NAMES(shell::DuplicateResolution, "DuplicateResolution", "saveAnyway",
                 "deleteExistingAndSave", "deleteNew", "cancel")
SHELL_ENUM_NAMES(shell::OcrCandidateKind, "OcrCandidateKind", "date", "item", "merchant",
                 "price")
SHELL_ENUM_NAMES(shell::ReceiptLayoutMode, "ReceiptLayoutMode", "fullScroll", "sideBySide")
SHELL_ENUM_NAMES(shell::SaveStep, "SaveStep", "checkingDuplicates", "writingToSheet",
                 "updatingLists", "movingFile")
SHELL_ENUM_NAMES(shell::StepState, "_StepState", "pending", "inProgress", "done")
SHELL_ENUM_NAMES(shell::WifiScanStep, "WifiScanStep", "discovery", "nextPageOrFinish",
                 "scanning")
SHELL_ENUM_NAMES(shell::MoveDestination, "_MoveDestination", "rubbish", "inbox")
SHELL_ENUM_NAMES(shell::ClearPhase, "ClearPhase", "listingFiles", "movingFiles",
                 "updatingSpreadsheet", "clearingInvoices")
SHELL_ENUM_NAMES(shell::CellAlignment, "CellAlignment", "left", "right")
SHELL_ENUM_NAMES(shell::DriveFileSort, "DriveFileSort", "name", "modifiedTime")
SHELL_ENUM_NAMES(shell::OcrRunSpeed, "OcrRunSpeed", "slow", "medium", "fast")
SHELL_ENUM_NAMES(shell::PrintFormatChoice, "PrintFormatChoice", "sendPdfDirectly",
                 "rasterizeToJpeg", "unsupported")
SHELL_ENUM_NAMES(shell::ColorMode, "ColorMode", "color", "grayscale")
SHELL_ENUM_NAMES(shell::InputSource, "InputSource", "platen", "feeder")
SHELL_ENUM_NAMES(shell::SheetDimension, "SheetDimension", "rows", "columns")
