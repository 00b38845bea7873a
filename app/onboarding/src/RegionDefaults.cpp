#include "onboarding/RegionDefaults.h"

#include <shell/RegionConfig.h>
#include <workspace/cashbook/ReceiptEntry.h>

#include <QHash>
#include <QLocale>

namespace onboarding {

namespace {

const QList<CurrencyOption> kCurrencies = {
        {QStringLiteral("AFN"), QStringLiteral("Afghan Afghani"), QStringLiteral("؋")},
        {QStringLiteral("ALL"), QStringLiteral("Albanian Lek"), QStringLiteral("L")},
        {QStringLiteral("DZD"), QStringLiteral("Algerian Dinar"), QStringLiteral("دج")},
        {QStringLiteral("AOA"), QStringLiteral("Angolan Kwanza"), QStringLiteral("Kz")},
        {QStringLiteral("ARS"), QStringLiteral("Argentine Peso"), QStringLiteral("AR$")},
        {QStringLiteral("AMD"), QStringLiteral("Armenian Dram"), QStringLiteral("֏")},
        {QStringLiteral("AWG"), QStringLiteral("Aruban Florin"), QStringLiteral("ƒ")},
        {QStringLiteral("AUD"), QStringLiteral("Australian Dollar"), QStringLiteral("A$")},
        {QStringLiteral("AZN"), QStringLiteral("Azerbaijani Manat"), QStringLiteral("₼")},
        {QStringLiteral("BSD"), QStringLiteral("Bahamian Dollar"), QStringLiteral("BS$")},
        {QStringLiteral("BHD"), QStringLiteral("Bahraini Dinar"), QStringLiteral(".د.ب")},
        {QStringLiteral("BDT"), QStringLiteral("Bangladeshi Taka"), QStringLiteral("৳")},
        {QStringLiteral("BBD"), QStringLiteral("Barbadian Dollar"), QStringLiteral("Bds$")},
        {QStringLiteral("BYN"), QStringLiteral("Belarusian Ruble"), QStringLiteral("Rbl")},
        {QStringLiteral("BZD"), QStringLiteral("Belize Dollar"), QStringLiteral("BZ$")},
        {QStringLiteral("BMD"), QStringLiteral("Bermudian Dollar"), QStringLiteral("BD$")},
        {QStringLiteral("BTN"), QStringLiteral("Bhutanese Ngultrum"), QStringLiteral("Nu.")},
        {QStringLiteral("BOB"), QStringLiteral("Bolivian Boliviano"), QStringLiteral("Bs.")},
        {QStringLiteral("BAM"), QStringLiteral("Bosnia-Herzegovina Convertible Mark"), QStringLiteral("KM")},
        {QStringLiteral("BWP"), QStringLiteral("Botswana Pula"), QStringLiteral("P")},
        {QStringLiteral("BRL"), QStringLiteral("Brazilian Real"), QStringLiteral("R$")},
        {QStringLiteral("BND"), QStringLiteral("Brunei Dollar"), QStringLiteral("B$")},
        {QStringLiteral("BGN"), QStringLiteral("Bulgarian Lev"), QStringLiteral("лв")},
        {QStringLiteral("BIF"), QStringLiteral("Burundian Franc"), QStringLiteral("FBu")},
        {QStringLiteral("KHR"), QStringLiteral("Cambodian Riel"), QStringLiteral("៛")},
        {QStringLiteral("CAD"), QStringLiteral("Canadian Dollar"), QStringLiteral("C$")},
        {QStringLiteral("CVE"), QStringLiteral("Cape Verdean Escudo"), QStringLiteral("Esc")},
        {QStringLiteral("XAF"), QStringLiteral("Central African CFA Franc"), QStringLiteral("FCFA")},
        {QStringLiteral("XPF"), QStringLiteral("CFP Franc"), QStringLiteral("₣")},
        {QStringLiteral("CLP"), QStringLiteral("Chilean Peso"), QStringLiteral("CL$")},
        {QStringLiteral("CNY"), QStringLiteral("Chinese Yuan"), QStringLiteral("CN¥")},
        {QStringLiteral("COP"), QStringLiteral("Colombian Peso"), QStringLiteral("CO$")},
        {QStringLiteral("KMF"), QStringLiteral("Comorian Franc"), QStringLiteral("CF")},
        {QStringLiteral("CDF"), QStringLiteral("Congolese Franc"), QStringLiteral("FC")},
        {QStringLiteral("CRC"), QStringLiteral("Costa Rican Colón"), QStringLiteral("₡")},
        {QStringLiteral("CUP"), QStringLiteral("Cuban Peso"), QStringLiteral("CU$")},
        {QStringLiteral("CZK"), QStringLiteral("Czech Koruna"), QStringLiteral("Kč")},
        {QStringLiteral("DKK"), QStringLiteral("Danish Krone"), QStringLiteral("Dkr")},
        {QStringLiteral("DJF"), QStringLiteral("Djiboutian Franc"), QStringLiteral("Fdj")},
        {QStringLiteral("DOP"), QStringLiteral("Dominican Peso"), QStringLiteral("RD$")},
        {QStringLiteral("XCD"), QStringLiteral("East Caribbean Dollar"), QStringLiteral("EC$")},
        {QStringLiteral("EGP"), QStringLiteral("Egyptian Pound"), QStringLiteral("E£")},
        {QStringLiteral("ERN"), QStringLiteral("Eritrean Nakfa"), QStringLiteral("Nfk")},
        {QStringLiteral("SZL"), QStringLiteral("Eswatini Lilangeni"), QStringLiteral("E")},
        {QStringLiteral("ETB"), QStringLiteral("Ethiopian Birr"), QStringLiteral("Br")},
        {QStringLiteral("EUR"), QStringLiteral("Euro"), QStringLiteral("€")},
        {QStringLiteral("FKP"), QStringLiteral("Falkland Islands Pound"), QStringLiteral("FK£")},
        {QStringLiteral("FJD"), QStringLiteral("Fijian Dollar"), QStringLiteral("FJ$")},
        {QStringLiteral("GMD"), QStringLiteral("Gambian Dalasi"), QStringLiteral("D")},
        {QStringLiteral("GEL"), QStringLiteral("Georgian Lari"), QStringLiteral("₾")},
        {QStringLiteral("GHS"), QStringLiteral("Ghanaian Cedi"), QStringLiteral("GH₵")},
        {QStringLiteral("GIP"), QStringLiteral("Gibraltar Pound"), QStringLiteral("GI£")},
        {QStringLiteral("GTQ"), QStringLiteral("Guatemalan Quetzal"), QStringLiteral("Q")},
        {QStringLiteral("GNF"), QStringLiteral("Guinean Franc"), QStringLiteral("FG")},
        {QStringLiteral("GYD"), QStringLiteral("Guyanese Dollar"), QStringLiteral("GY$")},
        {QStringLiteral("HTG"), QStringLiteral("Haitian Gourde"), QStringLiteral("G")},
        {QStringLiteral("HNL"), QStringLiteral("Honduran Lempira"), QStringLiteral("Lps")},
        {QStringLiteral("HKD"), QStringLiteral("Hong Kong Dollar"), QStringLiteral("HK$")},
        {QStringLiteral("HUF"), QStringLiteral("Hungarian Forint"), QStringLiteral("Ft")},
        {QStringLiteral("ISK"), QStringLiteral("Icelandic Króna"), QStringLiteral("Ikr")},
        {QStringLiteral("INR"), QStringLiteral("Indian Rupee"), QStringLiteral("₹")},
        {QStringLiteral("IDR"), QStringLiteral("Indonesian Rupiah"), QStringLiteral("Rp")},
        {QStringLiteral("IRR"), QStringLiteral("Iranian Rial"), QStringLiteral("﷼")},
        {QStringLiteral("IQD"), QStringLiteral("Iraqi Dinar"), QStringLiteral("ع.د")},
        {QStringLiteral("ILS"), QStringLiteral("Israeli New Shekel"), QStringLiteral("₪")},
        {QStringLiteral("JMD"), QStringLiteral("Jamaican Dollar"), QStringLiteral("J$")},
        {QStringLiteral("JPY"), QStringLiteral("Japanese Yen"), QStringLiteral("¥")},
        {QStringLiteral("JOD"), QStringLiteral("Jordanian Dinar"), QStringLiteral("د.ا")},
        {QStringLiteral("KZT"), QStringLiteral("Kazakhstani Tenge"), QStringLiteral("₸")},
        {QStringLiteral("KES"), QStringLiteral("Kenyan Shilling"), QStringLiteral("KSh")},
        {QStringLiteral("KPW"), QStringLiteral("North Korean Won"), QStringLiteral("K₩")},
        {QStringLiteral("KRW"), QStringLiteral("South Korean Won"), QStringLiteral("₩")},
        {QStringLiteral("KWD"), QStringLiteral("Kuwaiti Dinar"), QStringLiteral("د.ك")},
        {QStringLiteral("KGS"), QStringLiteral("Kyrgyzstani Som"), QStringLiteral("с")},
        {QStringLiteral("LAK"), QStringLiteral("Lao Kip"), QStringLiteral("₭")},
        {QStringLiteral("LBP"), QStringLiteral("Lebanese Pound"), QStringLiteral("L£")},
        {QStringLiteral("LSL"), QStringLiteral("Lesotho Loti"), QStringLiteral("M")},
        {QStringLiteral("LRD"), QStringLiteral("Liberian Dollar"), QStringLiteral("L$")},
        {QStringLiteral("LYD"), QStringLiteral("Libyan Dinar"), QStringLiteral("ل.د")},
        {QStringLiteral("MOP"), QStringLiteral("Macanese Pataca"), QStringLiteral("MOP$")},
        {QStringLiteral("MKD"), QStringLiteral("Macedonian Denar"), QStringLiteral("ден")},
        {QStringLiteral("MGA"), QStringLiteral("Malagasy Ariary"), QStringLiteral("Ar")},
        {QStringLiteral("MWK"), QStringLiteral("Malawian Kwacha"), QStringLiteral("MK")},
        {QStringLiteral("MYR"), QStringLiteral("Malaysian Ringgit"), QStringLiteral("RM")},
        {QStringLiteral("MVR"), QStringLiteral("Maldivian Rufiyaa"), QStringLiteral("Rf")},
        {QStringLiteral("MRU"), QStringLiteral("Mauritanian Ouguiya"), QStringLiteral("UM")},
        {QStringLiteral("MUR"), QStringLiteral("Mauritian Rupee"), QStringLiteral("MURs")},
        {QStringLiteral("MXN"), QStringLiteral("Mexican Peso"), QStringLiteral("Mex$")},
        {QStringLiteral("MDL"), QStringLiteral("Moldovan Leu"), QStringLiteral("MDL")},
        {QStringLiteral("MNT"), QStringLiteral("Mongolian Tögrög"), QStringLiteral("₮")},
        {QStringLiteral("MAD"), QStringLiteral("Moroccan Dirham"), QStringLiteral("د.م.")},
        {QStringLiteral("MZN"), QStringLiteral("Mozambican Metical"), QStringLiteral("MT")},
        {QStringLiteral("MMK"), QStringLiteral("Myanmar Kyat"), QStringLiteral("Ks")},
        {QStringLiteral("NAD"), QStringLiteral("Namibian Dollar"), QStringLiteral("N$")},
        {QStringLiteral("NPR"), QStringLiteral("Nepalese Rupee"), QStringLiteral("NPRs")},
        {QStringLiteral("NZD"), QStringLiteral("New Zealand Dollar"), QStringLiteral("NZ$")},
        {QStringLiteral("NIO"), QStringLiteral("Nicaraguan Córdoba"), QStringLiteral("Cór")},
        {QStringLiteral("NGN"), QStringLiteral("Nigerian Naira"), QStringLiteral("₦")},
        {QStringLiteral("NOK"), QStringLiteral("Norwegian Krone"), QStringLiteral("Nkr")},
        {QStringLiteral("OMR"), QStringLiteral("Omani Rial"), QStringLiteral("ر.ع.")},
        {QStringLiteral("PKR"), QStringLiteral("Pakistani Rupee"), QStringLiteral("PKRs")},
        {QStringLiteral("PAB"), QStringLiteral("Panamanian Balboa"), QStringLiteral("B/.")},
        {QStringLiteral("PGK"), QStringLiteral("Papua New Guinean Kina"), QStringLiteral("K")},
        {QStringLiteral("PYG"), QStringLiteral("Paraguayan Guaraní"), QStringLiteral("₲")},
        {QStringLiteral("PEN"), QStringLiteral("Peruvian Sol"), QStringLiteral("S/")},
        {QStringLiteral("PHP"), QStringLiteral("Philippine Peso"), QStringLiteral("₱")},
        {QStringLiteral("PLN"), QStringLiteral("Polish Złoty"), QStringLiteral("zł")},
        {QStringLiteral("QAR"), QStringLiteral("Qatari Riyal"), QStringLiteral("ر.ق")},
        {QStringLiteral("RON"), QStringLiteral("Romanian Leu"), QStringLiteral("lei")},
        {QStringLiteral("RUB"), QStringLiteral("Russian Ruble"), QStringLiteral("₽")},
        {QStringLiteral("RWF"), QStringLiteral("Rwandan Franc"), QStringLiteral("RF")},
        {QStringLiteral("WST"), QStringLiteral("Samoan Tālā"), QStringLiteral("WS$")},
        {QStringLiteral("SAR"), QStringLiteral("Saudi Riyal"), QStringLiteral("SR")},
        {QStringLiteral("RSD"), QStringLiteral("Serbian Dinar"), QStringLiteral("дин.")},
        {QStringLiteral("SCR"), QStringLiteral("Seychellois Rupee"), QStringLiteral("SRe")},
        {QStringLiteral("SLE"), QStringLiteral("Sierra Leonean Leone"), QStringLiteral("Le")},
        {QStringLiteral("SGD"), QStringLiteral("Singapore Dollar"), QStringLiteral("S$")},
        {QStringLiteral("SBD"), QStringLiteral("Solomon Islands Dollar"), QStringLiteral("SI$")},
        {QStringLiteral("SOS"), QStringLiteral("Somali Shilling"), QStringLiteral("SoSh")},
        {QStringLiteral("ZAR"), QStringLiteral("South African Rand"), QStringLiteral("R")},
        {QStringLiteral("SSP"), QStringLiteral("South Sudanese Pound"), QStringLiteral("SSP")},
        {QStringLiteral("LKR"), QStringLiteral("Sri Lankan Rupee"), QStringLiteral("SLRs")},
        {QStringLiteral("SHP"), QStringLiteral("Saint Helena Pound"), QStringLiteral("SH£")},
        {QStringLiteral("SDG"), QStringLiteral("Sudanese Pound"), QStringLiteral("SDG")},
        {QStringLiteral("SRD"), QStringLiteral("Surinamese Dollar"), QStringLiteral("Sr$")},
        {QStringLiteral("SEK"), QStringLiteral("Swedish Krona"), QStringLiteral("Skr")},
        {QStringLiteral("CHF"), QStringLiteral("Swiss Franc"), QStringLiteral("Fr")},
        {QStringLiteral("SYP"), QStringLiteral("Syrian Pound"), QStringLiteral("LS")},
        {QStringLiteral("TWD"), QStringLiteral("New Taiwan Dollar"), QStringLiteral("NT$")},
        {QStringLiteral("TJS"), QStringLiteral("Tajikistani Somoni"), QStringLiteral("SM")},
        {QStringLiteral("TZS"), QStringLiteral("Tanzanian Shilling"), QStringLiteral("TSh")},
        {QStringLiteral("THB"), QStringLiteral("Thai Baht"), QStringLiteral("฿")},
        {QStringLiteral("TOP"), QStringLiteral("Tongan Paʻanga"), QStringLiteral("T$")},
        {QStringLiteral("TTD"), QStringLiteral("Trinidad and Tobago Dollar"), QStringLiteral("TT$")},
        {QStringLiteral("TND"), QStringLiteral("Tunisian Dinar"), QStringLiteral("د.ت")},
        {QStringLiteral("TRY"), QStringLiteral("Turkish Lira"), QStringLiteral("₺")},
        {QStringLiteral("TMT"), QStringLiteral("Turkmenistan Manat"), QStringLiteral("m")},
        {QStringLiteral("UGX"), QStringLiteral("Ugandan Shilling"), QStringLiteral("USh")},
        {QStringLiteral("UAH"), QStringLiteral("Ukrainian Hryvnia"), QStringLiteral("₴")},
        {QStringLiteral("AED"), QStringLiteral("United Arab Emirates Dirham"), QStringLiteral("د.إ")},
        {QStringLiteral("GBP"), QStringLiteral("British Pound"), QStringLiteral("£")},
        {QStringLiteral("USD"), QStringLiteral("US Dollar"), QStringLiteral("$")},
        {QStringLiteral("UYU"), QStringLiteral("Uruguayan Peso"), QStringLiteral("$U")},
        {QStringLiteral("UZS"), QStringLiteral("Uzbekistani So'm"), QStringLiteral("so'm")},
        {QStringLiteral("VUV"), QStringLiteral("Vanuatu Vatu"), QStringLiteral("VT")},
        {QStringLiteral("VES"), QStringLiteral("Venezuelan Bolívar"), QStringLiteral("Bs.S")},
        {QStringLiteral("VND"), QStringLiteral("Vietnamese Dong"), QStringLiteral("₫")},
        {QStringLiteral("XOF"), QStringLiteral("West African CFA Franc"), QStringLiteral("CFA")},
        {QStringLiteral("YER"), QStringLiteral("Yemeni Rial"), QStringLiteral("YR")},
        {QStringLiteral("ZMW"), QStringLiteral("Zambian Kwacha"), QStringLiteral("ZK")},
};

struct RegionCurrency
{
    const char *region;
    const char *currency;
};

const RegionCurrency kRegions[] = {
        {"AU", "AUD"}, {"KI", "AUD"}, {"NR", "AUD"}, {"TV", "AUD"}, {"MH", "USD"}, {"FM", "USD"},
        {"PW", "USD"}, {"US", "USD"}, {"SV", "USD"}, {"EC", "USD"}, {"TL", "USD"}, {"ZW", "USD"},
        {"DM", "XCD"}, {"GD", "XCD"}, {"KN", "XCD"}, {"LC", "XCD"}, {"VC", "XCD"}, {"IE", "EUR"},
        {"FR", "EUR"}, {"DE", "EUR"}, {"ES", "EUR"}, {"PT", "EUR"}, {"IT", "EUR"}, {"NL", "EUR"},
        {"BE", "EUR"}, {"LU", "EUR"}, {"AT", "EUR"}, {"FI", "EUR"}, {"GR", "EUR"}, {"MT", "EUR"},
        {"CY", "EUR"}, {"EE", "EUR"}, {"LV", "EUR"}, {"LT", "EUR"}, {"SK", "EUR"}, {"SI", "EUR"},
        {"HR", "EUR"}, {"AD", "EUR"}, {"MC", "EUR"}, {"SM", "EUR"}, {"VA", "EUR"}, {"ME", "EUR"},
        {"CH", "CHF"}, {"LI", "CHF"}, {"CM", "XAF"}, {"GA", "XAF"}, {"CG", "XAF"}, {"TD", "XAF"},
        {"CF", "XAF"}, {"GQ", "XAF"}, {"SN", "XOF"}, {"CI", "XOF"}, {"ML", "XOF"}, {"BF", "XOF"},
        {"NE", "XOF"}, {"TG", "XOF"}, {"BJ", "XOF"}, {"GW", "XOF"}, {"NZ", "NZD"}, {"FJ", "FJD"},
        {"PG", "PGK"}, {"WS", "WST"}, {"SB", "SBD"}, {"TO", "TOP"}, {"VU", "VUV"}, {"CA", "CAD"},
        {"MX", "MXN"}, {"BZ", "BZD"}, {"CR", "CRC"}, {"GT", "GTQ"}, {"HN", "HNL"}, {"NI", "NIO"},
        {"PA", "PAB"}, {"BS", "BSD"}, {"BB", "BBD"}, {"CU", "CUP"}, {"DO", "DOP"}, {"HT", "HTG"},
        {"JM", "JMD"}, {"TT", "TTD"}, {"AR", "ARS"}, {"BO", "BOB"}, {"BR", "BRL"}, {"CL", "CLP"},
        {"CO", "COP"}, {"GY", "GYD"}, {"PY", "PYG"}, {"PE", "PEN"}, {"SR", "SRD"}, {"UY", "UYU"},
        {"VE", "VES"}, {"GB", "GBP"}, {"DK", "DKK"}, {"SE", "SEK"}, {"NO", "NOK"}, {"IS", "ISK"},
        {"PL", "PLN"}, {"CZ", "CZK"}, {"HU", "HUF"}, {"RO", "RON"}, {"BG", "BGN"}, {"AL", "ALL"},
        {"MK", "MKD"}, {"RS", "RSD"}, {"BA", "BAM"}, {"MD", "MDL"}, {"UA", "UAH"}, {"BY", "BYN"},
        {"RU", "RUB"}, {"TR", "TRY"}, {"IL", "ILS"}, {"SA", "SAR"}, {"AE", "AED"}, {"QA", "QAR"},
        {"KW", "KWD"}, {"BH", "BHD"}, {"OM", "OMR"}, {"JO", "JOD"}, {"LB", "LBP"}, {"SY", "SYP"},
        {"IQ", "IQD"}, {"IR", "IRR"}, {"YE", "YER"}, {"AF", "AFN"}, {"GE", "GEL"}, {"AM", "AMD"},
        {"AZ", "AZN"}, {"KZ", "KZT"}, {"UZ", "UZS"}, {"TM", "TMT"}, {"TJ", "TJS"}, {"KG", "KGS"},
        {"IN", "INR"}, {"PK", "PKR"}, {"BD", "BDT"}, {"LK", "LKR"}, {"NP", "NPR"}, {"BT", "BTN"},
        {"MV", "MVR"}, {"CN", "CNY"}, {"JP", "JPY"}, {"KR", "KRW"}, {"KP", "KPW"}, {"TW", "TWD"},
        {"HK", "HKD"}, {"MO", "MOP"}, {"MN", "MNT"}, {"TH", "THB"}, {"VN", "VND"}, {"LA", "LAK"},
        {"KH", "KHR"}, {"MM", "MMK"}, {"MY", "MYR"}, {"SG", "SGD"}, {"ID", "IDR"}, {"PH", "PHP"},
        {"BN", "BND"}, {"ZA", "ZAR"}, {"EG", "EGP"}, {"NG", "NGN"}, {"KE", "KES"}, {"ET", "ETB"},
        {"GH", "GHS"}, {"MA", "MAD"}, {"DZ", "DZD"}, {"TN", "TND"}, {"LY", "LYD"}, {"TZ", "TZS"},
        {"UG", "UGX"}, {"RW", "RWF"}, {"ZM", "ZMW"}, {"BW", "BWP"}, {"NA", "NAD"}, {"MZ", "MZN"},
        {"AO", "AOA"}, {"CD", "CDF"}, {"SL", "SLE"}, {"LR", "LRD"}, {"GN", "GNF"}, {"GM", "GMD"},
        {"CV", "CVE"}, {"MR", "MRU"}, {"SD", "SDG"}, {"SS", "SSP"}, {"ER", "ERN"}, {"DJ", "DJF"},
        {"SO", "SOS"}, {"MW", "MWK"}, {"MG", "MGA"}, {"MU", "MUR"}, {"SC", "SCR"}, {"KM", "KMF"},
        {"BI", "BIF"}, {"LS", "LSL"}, {"SZ", "SZL"},
};

const QHash<QString, QString> &regionMap()
{
    static const QHash<QString, QString> map = [] {
        QHash<QString, QString> m;
        for (const RegionCurrency &entry : kRegions)
            m.insert(QString::fromLatin1(entry.region), QString::fromLatin1(entry.currency));
        return m;
    }();
    return map;
}

const CurrencyOption *byCode(const QString &code)
{
    for (const CurrencyOption &option : kCurrencies)
        if (option.code == code)
            return &option;
    return nullptr;
}

} // namespace

QString CurrencyOption::displayLabel() const
{
    return name + QStringLiteral(" (") + symbol + QLatin1Char(')');
}

const CurrencyOption &CurrencyOption::forSymbol(const QString &symbol)
{
    for (const CurrencyOption &option : kCurrencies)
        if (option.symbol == symbol)
            return option;
    return usDollar();
}

const QList<CurrencyOption> &currencyOptions()
{
    return kCurrencies;
}

const CurrencyOption &usDollar()
{
    static const CurrencyOption &usd = *byCode(QStringLiteral("USD"));
    return usd;
}

bool currencyMatchesQuery(const CurrencyOption &option, const QString &foldedQuery)
{
    return option.name.toCaseFolded().contains(foldedQuery) ||
           option.code.toCaseFolded().contains(foldedQuery) ||
           option.symbol.toCaseFolded().contains(foldedQuery);
}

QList<CurrencyOption> searchCurrencies(const QString &text)
{
    const QString query = text.trimmed().toCaseFolded();
    if (query.isEmpty())
        return kCurrencies;
    QList<CurrencyOption> found;
    for (const CurrencyOption &option : kCurrencies)
        if (currencyMatchesQuery(option, query))
            found.append(option);
    return found;
}

const CurrencyOption &currencyForCountry(const QString &regionCode)
{
    const auto it = regionMap().constFind(regionCode);
    if (it == regionMap().constEnd())
        return usDollar();
    const CurrencyOption *option = byCode(*it);
    return option ? *option : usDollar();
}

int countryCurrencyCount()
{
    return int(regionMap().size());
}

QString currentRegionCode(const QString &regionCode)
{
    static const QHash<QString, QString> successors = {
        {QStringLiteral("BU"), QStringLiteral("MM")}, {QStringLiteral("DD"), QStringLiteral("DE")},
        {QStringLiteral("FX"), QStringLiteral("FR")}, {QStringLiteral("TP"), QStringLiteral("TL")},
        {QStringLiteral("YD"), QStringLiteral("YE")}, {QStringLiteral("ZR"), QStringLiteral("CD")},
    };
    return successors.value(regionCode, regionCode);
}

QString systemRegionCode()
{
    const QLocale locale = QLocale::system();
    if (locale.territory() == QLocale::AnyTerritory)
        return QString();
    return QLocale::territoryToCode(locale.territory());
}

QString initialCurrencySymbol(const QString &localeRegionCode)
{
    return currencyForCountry(currentRegionCode(localeRegionCode)).symbol;
}

const QStringList &builtInColumnNames()
{
    static const QStringList names = {QStringLiteral("Merchant"), QStringLiteral("Items"),
                                      QStringLiteral("Income"), QStringLiteral("Quantity"),
                                      QStringLiteral("Notes")};
    return names;
}

bool isCategoryColumn(const QString &column)
{
    return !builtInColumnNames().contains(column);
}

QStringList categoryColumns(const QStringList &columns)
{
    QStringList categories;
    for (const QString &column : columns)
        if (isCategoryColumn(column))
            categories.append(column);
    return categories;
}

const QStringList &defaultColumnNames()
{
    static const QStringList names = {
        QStringLiteral("Merchant"),  QStringLiteral("Items"),       QStringLiteral("Phone / Internet"),
        QStringLiteral("Fuel"),      QStringLiteral("Insurance"),   QStringLiteral("Equipment"),
        QStringLiteral("Electricity"), QStringLiteral("Rates"),     QStringLiteral("Accounting Fees"),
        QStringLiteral("Tools"),     QStringLiteral("PPE"),         QStringLiteral("Other"),
        QStringLiteral("Income"),    QStringLiteral("Quantity"),    QStringLiteral("Notes")};
    return names;
}

QString dateOrderLabel(shell::DateFormatPreference order)
{
    switch (order) {
    case shell::DateFormatPreference::dayMonthYear:
        return QStringLiteral("Day / Month / Year");
    case shell::DateFormatPreference::monthDayYear:
        return QStringLiteral("Month / Day / Year");
    case shell::DateFormatPreference::yearMonthDay:
        return QStringLiteral("Year / Month / Day");
    }
    return QString();
}

QString dateOrderExample(shell::DateFormatPreference order)
{
    // Read by the cashbook's own strict cell reader, so the example says what the reader does.
    shell::RegionConfig neutral;
    neutral.dateFormatPreference = order;
    const std::optional<QDate> date =
        workspace::cashbookCells::parseDateCell(QStringLiteral("01/10/2005"), neutral);
    if (!date)
        return QString();
    return monthNames().at(date->month() - 1) + QLatin1Char(' ') + QString::number(date->day()) +
           QStringLiteral(", ") + QString::number(date->year());
}

QString dateOrderExampleLine(shell::DateFormatPreference order)
{
    return QStringLiteral("\"01/10/2005\" means ") + dateOrderExample(order);
}

const QStringList &monthNames()
{
    static const QStringList names = {
        QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March"),
        QStringLiteral("April"),   QStringLiteral("May"),      QStringLiteral("June"),
        QStringLiteral("July"),    QStringLiteral("August"),   QStringLiteral("September"),
        QStringLiteral("October"), QStringLiteral("November"), QStringLiteral("December")};
    return names;
}

const QStringList &shortMonthNames()
{
    static const QStringList names = {
        QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"), QStringLiteral("Apr"),
        QStringLiteral("May"), QStringLiteral("Jun"), QStringLiteral("Jul"), QStringLiteral("Aug"),
        QStringLiteral("Sep"), QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Dec")};
    return names;
}

} // namespace onboarding
