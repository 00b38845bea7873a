#include "shell/RegionOptions.h"

namespace shell {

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

} // namespace

QString CurrencyOption::displayLabel() const
{
    return name + QStringLiteral(" (") + symbol + QLatin1Char(')');
}

CurrencyOption CurrencyOption::forSymbol(const QString &symbol)
{
    for (const CurrencyOption &option : kCurrencies)
        if (option.symbol == symbol)
            return option;
    return defaultCurrency();
}

const QList<CurrencyOption> &currencyOptions()
{
    return kCurrencies;
}

CurrencyOption defaultCurrency()
{
    return CurrencyOption{QStringLiteral("USD"), QStringLiteral("US Dollar"), QStringLiteral("$")};
}

QList<CurrencyOption> searchCurrencies(const QString &query)
{
    const QString folded = query.trimmed().toCaseFolded();
    if (folded.isEmpty())
        return kCurrencies;
    QList<CurrencyOption> found;
    for (const CurrencyOption &option : kCurrencies)
        if (option.name.toCaseFolded().contains(folded) ||
            option.code.toCaseFolded().contains(folded) ||
            option.symbol.toCaseFolded().contains(folded))
            found.append(option);
    return found;
}

} // namespace shell
