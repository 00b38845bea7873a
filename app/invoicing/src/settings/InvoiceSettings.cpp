/*
 * Keeps a set of invoice settings in a file's app properties as one JSON text cut into numbered
 * chunks, and still reads the legacy layout of one key per field. On saving, the settings become
 * JSON, the JSON becomes chunks, and the chunks become an update that also clears the legacy keys;
 * the update is checked against the slots left on the file before it is written. On loading, the
 * chunks are joined and parsed, and the legacy keys are consulted only when there is no first
 * chunk. Loading can also write: settings found only on the ledger are copied to the reference
 * lists file, where the next load looks first.
 */
#include "invoicing/settings/InvoiceSettings.h"

#include <shell/Errors.h>
#include <workspace/settings/PropertyLimits.h>

#include <QSet>

#include <algorithm>

#include <nlohmann/json.hpp>
#include <safejson/SafeJson.h>

namespace invoicing {

namespace {

using json = nlohmann::ordered_json;

// A key counts as present only with a value.
std::optional<QString> valueOf(const AppProperties &p, const QString &key)
{
    const auto it = p.constFind(key);
    if (it == p.constEnd())
        return std::nullopt;
    return it.value();
}

// Joins the chunks in index order and stops at the first gap. Chunk 0 decides whether JSON exists
// at all, and its absence is what sends read() to the legacy keys. Nothing marks the end of the
// text, so leftover chunks from a longer save would be joined on as well; toPropertiesUpdate()
// clears them for that reason.
std::optional<QString> assembleJson(const AppProperties &p)
{
    const std::optional<QString> first = valueOf(p, QStringLiteral("kqivJson0"));
    if (!first)
        return std::nullopt;
    QString text = *first;
    for (int j = 1; j < kMaxSettingsChunks; ++j) {
        const std::optional<QString> chunk = valueOf(p, QStringLiteral("kqivJson%1").arg(j));
        if (!chunk)
            break;
        text += *chunk;
    }
    return text;
}

// A JSON null counts as absent, so callers need only one test. The pointer refers into the given
// object and must not outlive it.
const json *member(const json &o, const char *key)
{
    const auto it = o.find(key);
    if (it == o.end() || it->is_null())
        return nullptr;
    return &*it;
}

// Stricter than the integer and colour readers: an absent value gives the fallback, but a value of
// another type throws, so a damaged record is not read as blank text and then saved over.
QString textOr(const json &o, const char *key, const QString &fallback)
{
    const json *v = member(o, key);
    if (!v)
        return fallback;
    if (!v->is_string())
        throw json::type_error::create(302, std::string("type must be string for ") + key, v);
    return QString::fromStdString(v->get<std::string>());
}

// Takes whole JSON numbers only: 14 is read, while 14.0, which the parser holds as floating point,
// and "14" in quotes both give the fallback.
qint64 integerOr(const json &o, const char *key, qint64 fallback)
{
    const json *v = member(o, key);
    if (!v || !v->is_number_integer())
        return fallback;
    return safejson::integerOf(*v).value_or(fallback);
}

QColor colourOr(const json &o, const char *key, const QColor &fallback)
{
    const json *v = member(o, key);
    if (!v || !v->is_string())
        return fallback;
    return colourFromText(QString::fromStdString(v->get<std::string>())).value_or(fallback);
}

// A missing key becomes empty text, which fails to parse and so ends at the same fallback as bad
// text. " 42 " gives 42; "12.5" gives the fallback.
qint64 legacyInteger(const AppProperties &p, const char *key, qint64 fallback)
{
    bool ok = false;
    const qint64 v = valueOf(p, QString::fromLatin1(key)).value_or(QString()).trimmed().toLongLong(&ok);
    return ok ? v : fallback;
}

// The keys here must match those in toJsonText(). A field missing from the JSON gets its default,
// so a record saved before a field was added still loads.
InvoiceSettings fromJson(const json &o)
{
    InvoiceSettings s;
    s.businessName = textOr(o, "businessName", QString());
    s.businessNumber = textOr(o, "businessNumber", QString());
    s.addressLine1 = textOr(o, "addressLine1", QString());
    s.addressLine2 = textOr(o, "addressLine2", QString());
    s.city = textOr(o, "city", QString());
    s.state = textOr(o, "state", QString());
    s.postcode = textOr(o, "postcode", QString());
    s.email = textOr(o, "email", QString());
    s.defaultNotes = textOr(o, "defaultNotes", QString());
    s.nextInvoiceNumber = integerOr(o, "nextInvoiceNumber", 1);
    s.nextQuoteNumber = integerOr(o, "nextQuoteNumber", 1);
    s.defaultPaymentTermDays = integerOr(o, "defaultPaymentTermDays", 14);
    s.paymentInstructions = textOr(o, "paymentInstructions", QString());
    s.logoFileId = textOr(o, "logoFileId", QString());
    s.templateId = textOr(o, "templateId", QString());
    const InvoiceStyle defaults;
    s.style.background = colourOr(o, "styleBackground", defaults.background);
    s.style.heading = colourOr(o, "styleHeading", defaults.heading);
    s.style.bodyText = colourOr(o, "styleBodyText", defaults.bodyText);
    s.style.tableLine = colourOr(o, "styleTableLine", defaults.tableLine);
    // Unreadable colour text leaves no override, just as null or an absent key does.
    if (const json *v = member(o, "styleAccentOverride"); v && v->is_string())
        s.style.accentOverride = colourFromText(QString::fromStdString(v->get<std::string>()));
    // Without a number here, the scale keeps the value InvoiceStyle starts with.
    if (const json *v = member(o, "styleLogoScale"); v && v->is_number())
        s.style.logoScale = v->get<double>();
    if (const json *v = member(o, "styleLogoPosition"); v && v->is_string())
        s.style.logoPosition = logoPositionFromStored(QString::fromStdString(v->get<std::string>()));
    s.paypalMeUsername = textOr(o, "paypalMeUsername", QString());
    s.invoiceHeading = textOr(o, "invoiceHeading", QStringLiteral("Tax Invoice"));
    s.quoteHeading = textOr(o, "quoteHeading", QStringLiteral("Quote"));
    s.receiptHeading = textOr(o, "receiptHeading", QStringLiteral("Tax Invoice"));
    return s;
}

// Builds the settings from single keys, all of them text. Fields with no legacy key, such as the
// PayPal name and the three headings, keep the defaults of a new InvoiceSettings.
InvoiceSettings fromLegacy(const AppProperties &p)
{
    auto text = [&p](const char *key) {
        return valueOf(p, QString::fromLatin1(key)).value_or(QString());
    };
    InvoiceSettings s;
    s.businessName = text("kqivBizName");
    s.businessNumber = text("kqivBizNumber");
    s.addressLine1 = text("kqivAddressLine1");
    // The single address key is used only when the first address line is missing or empty.
    if (s.addressLine1.isEmpty())
        s.addressLine1 = text("kqivAddress");
    s.addressLine2 = text("kqivAddressLine2");
    s.city = text("kqivCity");
    s.state = text("kqivState");
    s.postcode = text("kqivPostcode");
    s.email = text("kqivEmail");
    s.defaultNotes = text("kqivDefaultNotes");
    s.nextInvoiceNumber = legacyInteger(p, "kqivNextNumber", 1);
    s.nextQuoteNumber = legacyInteger(p, "kqivNextQuoteNumber", 1);
    s.defaultPaymentTermDays = legacyInteger(p, "kqivPaymentTermDays", 14);
    s.paymentInstructions = text("kqivPaymentInfo");
    s.logoFileId = text("kqivLogoFileId");
    s.templateId = text("kqivTemplate");
    const InvoiceStyle defaults;
    s.style.background = colourFromText(text("kqivStyleBg")).value_or(defaults.background);
    s.style.heading = colourFromText(text("kqivStyleHeading")).value_or(defaults.heading);
    s.style.bodyText = colourFromText(text("kqivStyleBodyText")).value_or(defaults.bodyText);
    s.style.tableLine = colourFromText(text("kqivStyleTableLine")).value_or(defaults.tableLine);
    if (valueOf(p, QStringLiteral("kqivStyleAccent")))
        s.style.accentOverride = colourFromText(text("kqivStyleAccent"));
    bool ok = false;
    const double scale = text("kqivStyleLogoScale").trimmed().toDouble(&ok);
    s.style.logoScale = ok ? scale : 1.0;
    s.style.logoPosition = logoPositionFromStored(text("kqivStyleLogoPos"));
    return s;
}

} // namespace

QString storedName(LogoPosition position)
{
    switch (position) {
    case LogoPosition::left:
        return QStringLiteral("left");
    case LogoPosition::center:
        return QStringLiteral("center");
    case LogoPosition::right:
        return QStringLiteral("right");
    }
    // Reached only if the value matches none of the enumerators.
    return QStringLiteral("left");
}

// Compares against storedName(), so writing and reading cannot drift apart. The match is exact:
// "Right" or unknown text gives left.
LogoPosition logoPositionFromStored(const QString &text)
{
    for (LogoPosition p : {LogoPosition::left, LogoPosition::center, LogoPosition::right})
        if (text == storedName(p))
            return p;
    return LogoPosition::left;
}

// Must name each key fromLegacy() reads, because a save clears just the keys listed here. One left
// out would stay on the file and go on using a slot. The list is built on the first call and
// shared afterwards.
const QStringList &legacyInvoiceSettingsKeys()
{
    static const QStringList keys = {
        QStringLiteral("kqivAddress"),        QStringLiteral("kqivBizName"),
        QStringLiteral("kqivBizNumber"),      QStringLiteral("kqivAddressLine1"),
        QStringLiteral("kqivAddressLine2"),   QStringLiteral("kqivCity"),
        QStringLiteral("kqivState"),          QStringLiteral("kqivPostcode"),
        QStringLiteral("kqivEmail"),          QStringLiteral("kqivDefaultNotes"),
        QStringLiteral("kqivNextNumber"),     QStringLiteral("kqivNextQuoteNumber"),
        QStringLiteral("kqivPaymentTermDays"), QStringLiteral("kqivPaymentInfo"),
        QStringLiteral("kqivLogoFileId"),     QStringLiteral("kqivTemplate"),
        QStringLiteral("kqivStyleBg"),        QStringLiteral("kqivStyleHeading"),
        QStringLiteral("kqivStyleBodyText"),  QStringLiteral("kqivStyleTableLine"),
        QStringLiteral("kqivStyleAccent"),    QStringLiteral("kqivStyleLogoScale"),
        QStringLiteral("kqivStyleLogoPos"),
    };
    return keys;
}

// Returns nothing when no settings are stored, but throws when the JSON is malformed, nested too
// deeply or has a non-string where text belongs. Callers can therefore tell "never set up" from
// "damaged".
std::optional<InvoiceSettings> InvoiceSettings::read(const std::optional<AppProperties> &properties)
{
    if (!properties)
        return std::nullopt;
    if (const std::optional<QString> text = assembleJson(*properties)) {
        const std::string utf8 = text->toStdString();
        // Runs on the raw text, before the parser builds anything from it.
        if (!safejson::depthWithin(utf8))
            throw json::parse_error::create(
                101, 0, "invoice settings nest deeper than any settings do", nullptr);
        const json parsed = json::parse(utf8); // malformed text throws
        // The business name marks a real record. An empty string passes, and toJsonText() writes
        // the key even when the name is empty, so such a record still reads back. Returning here
        // also means that legacy keys are not tried once chunk 0 exists.
        if (!parsed.is_object() || !member(parsed, "businessName"))
            return std::nullopt;
        return fromJson(parsed);
    }
    if (!valueOf(*properties, QStringLiteral("kqivBizName")))
        return std::nullopt;
    return fromLegacy(*properties);
}

QString InvoiceSettings::toJsonText() const
{
    // The ordered JSON type keeps keys in insertion order, so equal settings give identical text.
    json o = json::object();
    auto put = [&o](const char *key, const QString &value) { o[key] = value.toStdString(); };
    put("businessName", businessName);
    put("businessNumber", businessNumber);
    put("addressLine1", addressLine1);
    put("addressLine2", addressLine2);
    put("city", city);
    put("state", state);
    put("postcode", postcode);
    put("email", email);
    put("defaultNotes", defaultNotes);
    o["nextInvoiceNumber"] = nextInvoiceNumber;
    o["nextQuoteNumber"] = nextQuoteNumber;
    o["defaultPaymentTermDays"] = defaultPaymentTermDays;
    put("paymentInstructions", paymentInstructions);
    put("logoFileId", logoFileId);
    put("templateId", templateId);
    put("styleBackground", colourToHex(style.background));
    put("styleHeading", colourToHex(style.heading));
    put("styleBodyText", colourToHex(style.bodyText));
    put("styleTableLine", colourToHex(style.tableLine));
    // An explicit null stands for "no override"; member() treats it as absent on reading.
    if (style.accentOverride)
        put("styleAccentOverride", colourToHex(*style.accentOverride));
    else
        o["styleAccentOverride"] = nullptr;
    o["styleLogoScale"] = style.logoScale;
    put("styleLogoPosition", storedName(style.logoPosition));
    put("paypalMeUsername", paypalMeUsername);
    put("invoiceHeading", invoiceHeading);
    put("quoteHeading", quoteHeading);
    put("receiptHeading", receiptHeading);
    return QString::fromStdString(o.dump());
}

// Describes the whole change in one update: an entry with a value is written, one without is
// cleared. Throws if the text needs more chunks than assembleJson() would read back.
AppPropertiesUpdate InvoiceSettings::toPropertiesUpdate() const
{
    const QStringList chunks = splitIntoChunks(toJsonText());
    if (chunks.size() > kMaxSettingsChunks)
        throw shell::StateError(QStringLiteral("InvoiceSettings JSON needs %1 appProperties "
                                               "chunks, more than the %2 this is provisioned for.")
                                    .arg(chunks.size())
                                    .arg(kMaxSettingsChunks));
    AppPropertiesUpdate update;
    for (const QString &key : legacyInvoiceSettingsKeys())
        update.insert(key, std::nullopt);
    // Names each possible index, not just those in use. If five chunks were stored and three are
    // needed now, 3 and 4 are cleared; otherwise the old tail would be joined to the new text and
    // break the JSON.
    for (int j = 0; j < kMaxSettingsChunks; ++j)
        update.insert(QStringLiteral("kqivJson%1").arg(j),
                      j < chunks.size() ? std::optional<QString>(chunks.at(j)) : std::nullopt);
    return update;
}

// Pads each channel to two digits: 255, 128, 10 gives "#FF800A". Alpha is not written, so the
// colour reads back opaque.
QString colourToHex(const QColor &colour)
{
    return QStringLiteral("#%1%2%3")
        .arg(colour.red(), 2, 16, QLatin1Char('0'))
        .arg(colour.green(), 2, 16, QLatin1Char('0'))
        .arg(colour.blue(), 2, 16, QLatin1Char('0'))
        .toUpper();
}

// Accepts RRGGBB or AARRGGBB, with or without "#". "#1A2B3C" becomes FF1A2B3C, fully opaque; other
// lengths, such as "#FFF", give nothing.
std::optional<QColor> colourFromText(const QString &text)
{
    QString t = text.trimmed();
    if (t.startsWith(QLatin1Char('#')))
        t.remove(0, 1);
    if (t.size() == 6)
        t.prepend(QStringLiteral("FF"));
    if (t.size() != 8)
        return std::nullopt;
    // Only hexadecimal digits: toUInt alone would also take "0x…" or a sign.
    const auto hexDigit = [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    };
    if (!std::all_of(t.cbegin(), t.cend(), hexDigit))
        return std::nullopt;
    bool ok = false;
    const uint argb = t.toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    // fromRgba keeps the alpha byte, which the plain QColor constructor from a QRgb would ignore.
    return QColor::fromRgba(argb);
}

// Cuts by UTF-8 bytes rather than by characters, and joining the pieces gives the text back
// unchanged. With a limit of 5, "aé€" (1, 2 and 3 bytes) splits into "aé" and "€", as 3 + 3
// exceeds 5.
QStringList splitIntoChunks(const QString &text)
{
    QStringList chunks;
    QString open;
    int bytes = 0;
    for (int i = 0; i < text.size();) {
        // A surrogate pair is taken whole, since half a pair has no valid UTF-8 form.
        const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size() &&
                          text.at(i + 1).isLowSurrogate();
        const QString ch = text.mid(i, pair ? 2 : 1);
        i += pair ? 2 : 1;
        const int b = int(ch.toUtf8().size());
        // The emptiness test prevents an empty chunk when a single character alone exceeds the
        // limit.
        if (!open.isEmpty() && bytes + b > kSettingsChunkBytes) {
            chunks << open;
            open.clear();
            bytes = 0;
        }
        open += ch;
        bytes += b;
    }
    // Adds the last piece. Empty text still yields one empty chunk.
    chunks << open;
    return chunks;
}

// Throws if an entry is too large or if the file has too few free slots. Both errors are reported
// under the first chunk's key, with a message meant for the user.
void checkInvoiceSettingsFit(const std::optional<AppProperties> &existing,
                             const AppPropertiesUpdate &update)
{
    // Every chunk fits Drive's entry size by construction; checked anyway so that a change of
    // the chunk size cannot slip past.
    try {
        workspace::checkPropertySizes(update);
    } catch (const workspace::PropertyLimitError &) {
        throw workspace::PropertyLimitError(
            QStringLiteral("kqivJson0"),
            QStringLiteral("The invoicing settings are too long to save: one of their pieces is "
                           "larger than Drive allows."));
    }
    // Counts only entries that will outlast the update. Keys the update names are left out,
    // because it either rewrites them (counted below) or frees their slots.
    QSet<QString> kept;
    if (existing)
        for (auto it = existing->begin(); it != existing->end(); ++it)
            if (it.value() && !update.contains(it.key()))
                kept.insert(it.key());
    int written = 0;
    for (auto it = update.begin(); it != update.end(); ++it)
        if (it.value())
            ++written;
    // With a limit of 30 and 25 kept entries, 5 may be written and a sixth throws. Room can go
    // negative, hence the clamp to 0 in the message.
    const int room = workspace::PropertyLimits::kMaxPropertiesPerFile - int(kept.size());
    if (written > room)
        throw workspace::PropertyLimitError(
            QStringLiteral("kqivJson0"),
            QStringLiteral("The invoicing settings are too long to save: they need %1 of the "
                           "file's settings slots and only %2 are free beside the other "
                           "settings. Shorten the business details, notes or payment details.")
                .arg(written)
                .arg(std::max(0, room)));
}

// The id and settings are taken by value so that they live in the coroutine across its
// suspensions; the store is a reference and must outlive the task.
QCoro::Task<void> saveInvoiceSettings(workspace::FilePropertyStore &store, QString fileId,
                                      InvoiceSettings settings)
{
    AppPropertiesUpdate update = settings.toPropertiesUpdate(); // throws before any write
    // The file holds other settings too (regional, cashbook, markers): they leave fewer slots
    // than the chunks could take, and Drive would refuse the whole update.
    const std::optional<AppProperties> existing = co_await store.read(fileId);
    checkInvoiceSettingsFit(existing, update);
    // The id is moved only here, after the read above has used it.
    co_await store.update(std::move(fileId), std::move(update));
}

// The reference lists file wins, and the ledger is read only if nothing is found there. An error
// from either read, or from the copy, reaches the caller instead of looking like missing settings.
QCoro::Task<std::optional<InvoiceSettings>>
loadInvoiceSettings(workspace::FilePropertyStore &store, QString ledgerSpreadsheetId,
                    QString referenceListsSpreadsheetId)
{
    const std::optional<AppProperties> onReferenceLists =
        co_await store.read(referenceListsSpreadsheetId);
    if (std::optional<InvoiceSettings> found = InvoiceSettings::read(onReferenceLists))
        co_return found;
    const std::optional<AppProperties> onLedger = co_await store.read(ledgerSpreadsheetId);
    std::optional<InvoiceSettings> legacy = InvoiceSettings::read(onLedger);
    // Saves the ledger's settings to the reference lists file in the chunked layout. The ledger's
    // own entries are left as they are. If the save throws, nothing is returned, even though the
    // settings were read.
    if (legacy)
        co_await saveInvoiceSettings(store, referenceListsSpreadsheetId, *legacy);
    co_return legacy;
}

} // namespace invoicing
