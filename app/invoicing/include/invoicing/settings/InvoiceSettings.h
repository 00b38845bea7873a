#pragma once

#include <workspace/DriveItem.h>
#include <workspace/settings/FilePropertyStore.h>

#include <QCoro/QCoroTask>
#include <QColor>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace invoicing {

enum class LogoPosition { left, center, right };
QString storedName(LogoPosition position);
// The position whose name equals the text exactly; anything else gives left.
LogoPosition logoPositionFromStored(const QString &text);

// The look of every document.
struct InvoiceStyle
{
    QColor background = QColor(0xFF, 0xFF, 0xFF);
    QColor heading = QColor(0x1A, 0x1A, 0x1A);
    QColor bodyText = QColor(0x33, 0x33, 0x33);
    QColor tableLine = QColor(0xBF, 0xBF, 0xBF);
    std::optional<QColor> accentOverride;
    double logoScale = 1.0;
    LogoPosition logoPosition = LogoPosition::left;

    bool operator==(const InvoiceStyle &) const = default;
};

// Drive app properties as read (key -> value), and as an update (a key without a value is
// deleted).
using AppProperties = workspace::AppProperties;
using AppPropertiesUpdate = workspace::AppProperties;

inline constexpr int kMaxSettingsChunks = 20;
inline constexpr int kSettingsChunkBytes = 100;

// Everything that is the same for all documents of one business.
struct InvoiceSettings
{
    QString businessName;
    QString businessNumber;
    QString addressLine1;
    QString addressLine2;
    QString city;
    QString state;
    QString postcode;
    QString email;
    QString defaultNotes;
    qint64 nextInvoiceNumber = 1;
    qint64 nextQuoteNumber = 1;
    qint64 defaultPaymentTermDays = 14;
    QString paymentInstructions;
    QString logoFileId;
    QString templateId;
    InvoiceStyle style;
    QString paypalMeUsername;
    QString invoiceHeading = QStringLiteral("Tax Invoice");
    QString quoteHeading = QStringLiteral("Quote");
    QString receiptHeading = QStringLiteral("Tax Invoice");

    // The settings stored in a file's app properties (chunked JSON, else the older flat keys),
    // or none. Malformed JSON, or a text key holding another JSON type, throws.
    static std::optional<InvoiceSettings> read(const std::optional<AppProperties> &properties);

    // The one compact JSON object of the 26 keys, in their order.
    QString toJsonText() const;
    // The update that stores these settings: 20 chunk keys (unused ones deleted) and the 23
    // older keys deleted. Throws the state error when the JSON needs more than 20 chunks.
    AppPropertiesUpdate toPropertiesUpdate() const;

    bool operator==(const InvoiceSettings &) const = default;
};

// Throws workspace::PropertyLimitError (naming the invoicing settings) when the update would
// not fit beside the other settings the file already holds.
void checkInvoiceSettingsFit(const std::optional<AppProperties> &existing,
                             const AppPropertiesUpdate &update);

// Stores the settings on a file in one property update, after reading what else the file
// holds; nothing is written when they are too long or would not fit beside the file's other
// settings. A failed update reaches the caller and leaves the stored settings as they were.
QCoro::Task<void> saveInvoiceSettings(workspace::FilePropertyStore &store, QString fileId,
                                      InvoiceSettings settings);

// The settings of a workspace: those on the Reference Lists spreadsheet, else those an older
// version kept on the ledger spreadsheet, which are then copied onto the Reference Lists
// spreadsheet (the ledger keeps its copy). None when neither has any.
QCoro::Task<std::optional<InvoiceSettings>>
loadInvoiceSettings(workspace::FilePropertyStore &store, QString ledgerSpreadsheetId,
                    QString referenceListsSpreadsheetId);

// The 23 keys of the older flat form.
const QStringList &legacyInvoiceSettingsKeys();

// "#" and six upper-case hex digits of red, green and blue.
QString colourToHex(const QColor &colour);
// Trimmed, one "#" removed, six digits get an opaque alpha, eight are alpha-red-green-blue.
std::optional<QColor> colourFromText(const QString &text);

// Greedy pieces of at most 100 UTF-8 bytes that never split a character.
QStringList splitIntoChunks(const QString &text);

} // namespace invoicing
