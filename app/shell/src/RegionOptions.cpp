/*
 * Supplies the choices and text rules behind the region settings: currencies, tax names, percent
 * input, compact numbers and territory codes. Currency rows are plain C strings that become one
 * shared list on first use; lookup by symbol and free-text search both scan that list in its
 * order. The tax name choices put the presets between a "none" and a "custom" entry, and a stored
 * name maps back to exactly one of those choices. Nothing here changes after it is built, so the
 * functions can be called in any order.
 */
#include "shell/RegionOptions.h"

#include "shell/RegionConfig.h"
#include "shell/TextForms.h"

#include <QHash>
#include <QLocale>

#include <cmath>
#include <iterator>

namespace shell {

namespace {

// Holds only pointers to literals, so the whole table is constant data and no QString is made
// until buildTable runs.
struct Row
{
    const char *code;
    const char *name;
    const char *symbol;
};

// The pickers' order: mostly, not strictly, alphabetical by name (the British Pound and the US
// Dollar stand after the United Arab Emirates Dirham, and several others are out of order too);
// it is kept as it is. Dollars carry a country prefix so that only the US Dollar has the bare "$".
const Row kRows[] = {
        {"AFN", "Afghan Afghani", "؋"},
        {"ALL", "Albanian Lek", "L"},
        {"DZD", "Algerian Dinar", "دج"},
        {"AOA", "Angolan Kwanza", "Kz"},
        {"ARS", "Argentine Peso", "AR$"},
        {"AMD", "Armenian Dram", "֏"},
        {"AWG", "Aruban Florin", "ƒ"},
        {"AUD", "Australian Dollar", "A$"},
        {"AZN", "Azerbaijani Manat", "₼"},
        {"BSD", "Bahamian Dollar", "BS$"},
        {"BHD", "Bahraini Dinar", ".د.ب"},
        {"BDT", "Bangladeshi Taka", "৳"},
        {"BBD", "Barbadian Dollar", "Bds$"},
        {"BYN", "Belarusian Ruble", "Rbl"},
        {"BZD", "Belize Dollar", "BZ$"},
        {"BMD", "Bermudian Dollar", "BD$"},
        {"BTN", "Bhutanese Ngultrum", "Nu."},
        {"BOB", "Bolivian Boliviano", "Bs."},
        {"BAM", "Bosnia-Herzegovina Convertible Mark", "KM"},
        {"BWP", "Botswana Pula", "P"},
        {"BRL", "Brazilian Real", "R$"},
        {"BND", "Brunei Dollar", "B$"},
        {"BGN", "Bulgarian Lev", "лв"},
        {"BIF", "Burundian Franc", "FBu"},
        {"KHR", "Cambodian Riel", "៛"},
        {"CAD", "Canadian Dollar", "C$"},
        {"CVE", "Cape Verdean Escudo", "Esc"},
        {"XAF", "Central African CFA Franc", "FCFA"},
        {"XPF", "CFP Franc", "₣"},
        {"CLP", "Chilean Peso", "CL$"},
        {"CNY", "Chinese Yuan", "CN¥"},
        {"COP", "Colombian Peso", "CO$"},
        {"KMF", "Comorian Franc", "CF"},
        {"CDF", "Congolese Franc", "FC"},
        {"CRC", "Costa Rican Colón", "₡"},
        {"CUP", "Cuban Peso", "CU$"},
        {"CZK", "Czech Koruna", "Kč"},
        {"DKK", "Danish Krone", "Dkr"},
        {"DJF", "Djiboutian Franc", "Fdj"},
        {"DOP", "Dominican Peso", "RD$"},
        {"XCD", "East Caribbean Dollar", "EC$"},
        {"EGP", "Egyptian Pound", "E£"},
        {"ERN", "Eritrean Nakfa", "Nfk"},
        {"SZL", "Eswatini Lilangeni", "E"},
        {"ETB", "Ethiopian Birr", "Br"},
        {"EUR", "Euro", "€"},
        {"FKP", "Falkland Islands Pound", "FK£"},
        {"FJD", "Fijian Dollar", "FJ$"},
        {"GMD", "Gambian Dalasi", "D"},
        {"GEL", "Georgian Lari", "₾"},
        {"GHS", "Ghanaian Cedi", "GH₵"},
        {"GIP", "Gibraltar Pound", "GI£"},
        {"GTQ", "Guatemalan Quetzal", "Q"},
        {"GNF", "Guinean Franc", "FG"},
        {"GYD", "Guyanese Dollar", "GY$"},
        {"HTG", "Haitian Gourde", "G"},
        {"HNL", "Honduran Lempira", "Lps"},
        {"HKD", "Hong Kong Dollar", "HK$"},
        {"HUF", "Hungarian Forint", "Ft"},
        {"ISK", "Icelandic Króna", "Ikr"},
        {"INR", "Indian Rupee", "₹"},
        {"IDR", "Indonesian Rupiah", "Rp"},
        {"IRR", "Iranian Rial", "﷼"},
        {"IQD", "Iraqi Dinar", "ع.د"},
        {"ILS", "Israeli New Shekel", "₪"},
        {"JMD", "Jamaican Dollar", "J$"},
        {"JPY", "Japanese Yen", "¥"},
        {"JOD", "Jordanian Dinar", "د.ا"},
        {"KZT", "Kazakhstani Tenge", "₸"},
        {"KES", "Kenyan Shilling", "KSh"},
        {"KPW", "North Korean Won", "K₩"},
        {"KRW", "South Korean Won", "₩"},
        {"KWD", "Kuwaiti Dinar", "د.ك"},
        {"KGS", "Kyrgyzstani Som", "с"},
        {"LAK", "Lao Kip", "₭"},
        {"LBP", "Lebanese Pound", "L£"},
        {"LSL", "Lesotho Loti", "M"},
        {"LRD", "Liberian Dollar", "L$"},
        {"LYD", "Libyan Dinar", "ل.د"},
        {"MOP", "Macanese Pataca", "MOP$"},
        {"MKD", "Macedonian Denar", "ден"},
        {"MGA", "Malagasy Ariary", "Ar"},
        {"MWK", "Malawian Kwacha", "MK"},
        {"MYR", "Malaysian Ringgit", "RM"},
        {"MVR", "Maldivian Rufiyaa", "Rf"},
        {"MRU", "Mauritanian Ouguiya", "UM"},
        {"MUR", "Mauritian Rupee", "MURs"},
        {"MXN", "Mexican Peso", "Mex$"},
        {"MDL", "Moldovan Leu", "MDL"},
        {"MNT", "Mongolian Tögrög", "₮"},
        {"MAD", "Moroccan Dirham", "د.م."},
        {"MZN", "Mozambican Metical", "MT"},
        {"MMK", "Myanmar Kyat", "Ks"},
        {"NAD", "Namibian Dollar", "N$"},
        {"NPR", "Nepalese Rupee", "NPRs"},
        {"NZD", "New Zealand Dollar", "NZ$"},
        {"NIO", "Nicaraguan Córdoba", "Cór"},
        {"NGN", "Nigerian Naira", "₦"},
        {"NOK", "Norwegian Krone", "Nkr"},
        {"OMR", "Omani Rial", "ر.ع."},
        {"PKR", "Pakistani Rupee", "PKRs"},
        {"PAB", "Panamanian Balboa", "B/."},
        {"PGK", "Papua New Guinean Kina", "K"},
        {"PYG", "Paraguayan Guaraní", "₲"},
        {"PEN", "Peruvian Sol", "S/"},
        {"PHP", "Philippine Peso", "₱"},
        {"PLN", "Polish Złoty", "zł"},
        {"QAR", "Qatari Riyal", "ر.ق"},
        {"RON", "Romanian Leu", "lei"},
        {"RUB", "Russian Ruble", "₽"},
        {"RWF", "Rwandan Franc", "RF"},
        {"WST", "Samoan Tālā", "WS$"},
        {"SAR", "Saudi Riyal", "SR"},
        {"RSD", "Serbian Dinar", "дин."},
        {"SCR", "Seychellois Rupee", "SRe"},
        {"SLE", "Sierra Leonean Leone", "Le"},
        {"SGD", "Singapore Dollar", "S$"},
        {"SBD", "Solomon Islands Dollar", "SI$"},
        {"SOS", "Somali Shilling", "SoSh"},
        {"ZAR", "South African Rand", "R"},
        {"SSP", "South Sudanese Pound", "SSP"},
        {"LKR", "Sri Lankan Rupee", "SLRs"},
        {"SHP", "Saint Helena Pound", "SH£"},
        {"SDG", "Sudanese Pound", "SDG"},
        {"SRD", "Surinamese Dollar", "Sr$"},
        {"SEK", "Swedish Krona", "Skr"},
        {"CHF", "Swiss Franc", "Fr"},
        {"SYP", "Syrian Pound", "LS"},
        {"TWD", "New Taiwan Dollar", "NT$"},
        {"TJS", "Tajikistani Somoni", "SM"},
        {"TZS", "Tanzanian Shilling", "TSh"},
        {"THB", "Thai Baht", "฿"},
        {"TOP", "Tongan Paʻanga", "T$"},
        {"TTD", "Trinidad and Tobago Dollar", "TT$"},
        {"TND", "Tunisian Dinar", "د.ت"},
        {"TRY", "Turkish Lira", "₺"},
        {"TMT", "Turkmenistan Manat", "m"},
        {"UGX", "Ugandan Shilling", "USh"},
        {"UAH", "Ukrainian Hryvnia", "₴"},
        {"AED", "United Arab Emirates Dirham", "د.إ"},
        {"GBP", "British Pound", "£"},
        {"USD", "US Dollar", "$"},
        {"UYU", "Uruguayan Peso", "$U"},
        {"UZS", "Uzbekistani So'm", "so'm"},
        {"VUV", "Vanuatu Vatu", "VT"},
        {"VES", "Venezuelan Bolívar", "Bs.S"},
        {"VND", "Vietnamese Dong", "₫"},
        {"XOF", "West African CFA Franc", "CFA"},
        {"YER", "Yemeni Rial", "YR"},
        {"ZMW", "Zambian Kwacha", "ZK"},
};

// Copies the rows in their given order, which the pickers and searches then keep. The literals
// hold characters beyond ASCII, such as "₼" and "Kč", so they have to be decoded as UTF-8; Latin-1
// would turn each into several wrong characters.
QList<CurrencyOption> buildTable()
{
    QList<CurrencyOption> table;
    table.reserve(int(std::size(kRows)));
    for (const Row &row : kRows)
        table.append({QString::fromUtf8(row.code), QString::fromUtf8(row.name),
                      QString::fromUtf8(row.symbol)});
    return table;
}

} // namespace

QString CurrencyOption::displayLabel() const
{
    return name + QStringLiteral(" (") + symbol + QLatin1Char(')');
}

// Finds the currency for a symbol, since RegionConfig keeps only the symbol and not the code. The
// first exact match in table order wins, and anything unknown, including an empty symbol, gives
// the US Dollar. Case must count: "Rf" is the rufiyaa and "RF" the Rwandan franc, and ignoring
// case would return the rufiyaa for both.
CurrencyOption CurrencyOption::forSymbol(const QString &symbol)
{
    for (const CurrencyOption &option : currencyOptions())
        if (option.symbol == symbol)
            return option;
    return defaultCurrency();
}

const QList<CurrencyOption> &currencyOptions()
{
    // Built once, on the first call; the returned reference stays valid until the program's
    // statics are destroyed.
    static const QList<CurrencyOption> table = buildTable();
    return table;
}

// Repeats the table's USD row by hand, so a change to that row has to be made here as well. Its
// symbol is also the one RegionConfig::fromProperties falls back to.
CurrencyOption defaultCurrency()
{
    return {QStringLiteral("USD"), QStringLiteral("US Dollar"), QStringLiteral("$")};
}

// Matches the query anywhere in the name, code or symbol, ignoring case and outer spaces. Results
// keep the table's order and are not ranked: "¥" finds the yuan (CN¥) first and then the yen,
// although the yen's symbol is the exact match.
QList<CurrencyOption> searchCurrencies(const QString &query)
{
    const QString q = query.trimmed().toLower();
    // A blank query means no filter, so clearing a search brings the full list back.
    if (q.isEmpty())
        return currencyOptions();
    QList<CurrencyOption> found;
    for (const CurrencyOption &option : currencyOptions())
        if (option.name.toLower().contains(q) || option.code.toLower().contains(q) ||
            option.symbol.toLower().contains(q))
            found.append(option);
    return found;
}

// Drops the decimals of whole numbers and shows two otherwise: 10.0 gives "10" and 12.5 gives
// "12.50". Wholeness is judged before rounding, so 9.999 gives "10.00", not "10". Values that are
// not finite come out as fixedText writes them, "NaN" or "Infinity".
QString formatNumberCompact(double value)
{
    const bool whole = std::isfinite(value) && value == std::trunc(value);
    return textforms::fixedText(value, whole ? 0 : 2);
}

// Only exactly 1 takes the singular, so zero reads "0 categories".
QString categoryCountText(int count)
{
    return QString::number(count) +
           (count == 1 ? QStringLiteral(" category") : QStringLiteral(" categories"));
}

QStringList taxNameChoices()
{
    return QStringList{kTaxChoiceNone} + taxNamePresets() + QStringList{kTaxChoiceCustom};
}

// Maps a stored tax name to the entry to select, always one that taxNameChoices lists. An empty
// name, which fromProperties also gives for an absent key, selects "none". Presets match exactly:
// "GST" selects itself, while "gst" counts as custom.
QString taxChoiceFor(const QString &storedName)
{
    if (storedName.isEmpty())
        return kTaxChoiceNone;
    if (taxNamePresets().contains(storedName))
        return storedName;
    return kTaxChoiceCustom;
}

// Reads a typed percentage as the number shown, not as a fraction: "12.5 %" gives 12.5. Blank text
// returns a default PercentText, apart from the explicit false result for unreadable text. No
// range is applied, so "-5" is accepted as -5.
PercentText parsePercentText(const QString &text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    // One sign is removed, then the space that may stand before it. A lone "%" leaves nothing to
    // parse and is refused, as is "5%%", whose second sign parseDecimal does not accept.
    if (t.endsWith(QLatin1Char('%')))
        t = t.chopped(1).trimmed();
    const std::optional<double> number = textforms::parseDecimal(t);
    // parseDecimal itself accepts "NaN" and "Infinity" and reads an overflowing "1e999" as
    // infinity, so finiteness has to be tested here.
    if (!number || !std::isfinite(*number))
        return {false, std::nullopt};
    return {true, number};
}

// Replaces country codes withdrawn from ISO 3166 with their successors, so "ZR" becomes "CD". The
// match is on upper case only and is a single step.
QString currentRegionCode(const QString &regionCode)
{
    static const QHash<QString, QString> successors = {
        {QStringLiteral("BU"), QStringLiteral("MM")}, {QStringLiteral("DD"), QStringLiteral("DE")},
        {QStringLiteral("FX"), QStringLiteral("FR")}, {QStringLiteral("TP"), QStringLiteral("TL")},
        {QStringLiteral("YD"), QStringLiteral("YE")}, {QStringLiteral("ZR"), QStringLiteral("CD")},
    };
    // The input doubles as the default, so a code without a successor, or an empty one, comes back
    // unchanged.
    return successors.value(regionCode, regionCode);
}

// Asks the system locale anew on each call. The code is returned as Qt gives it, without passing
// through currentRegionCode.
QString systemRegionCode()
{
    const QLocale locale = QLocale::system();
    // A locale without a territory, such as the plain "C" locale, gives an empty text, which
    // callers must be ready for.
    if (locale.territory() == QLocale::AnyTerritory)
        return QString();
    return QLocale::territoryToCode(locale.territory());
}

} // namespace shell
