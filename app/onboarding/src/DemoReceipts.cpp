/*
 * Supplies the demo's example receipts and turns the OCR data stored next to their images into
 * what the demo displays. A row from the table carries its image path; loadDemoOcr() derives the
 * JSON path from it, fetches the bytes through the loader it is given, and passes the root object
 * to parseDemoOcr(), which throws at the first malformed field. demoSampleView() then merges the
 * row with that OCR, taking the merchant's text from the row and the date and prices from the OCR.
 * Disk access is confined to the function made by assetFolderLoader(), so the other steps run with
 * whatever loader is passed in.
 */
#include "onboarding/DemoReceipts.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <cmath>

namespace onboarding {

namespace {

// The file number is padded to two digits, so 7 gives receipt_07.png and 17 gives receipt_17.png.
// That path is also the key by which DemoHost::removeFromRemaining() finds a row, so two rows must
// not share a number. A null category leaves r.category as it was constructed; merchant and items
// are converted without such a check.
DemoReceipt sample(int file, DemoReceiptType type, const char *merchant, const char *category,
                   double amount, const char *items, QStringList suggestions)
{
    DemoReceipt r;
    r.imageAssetPath =
        QStringLiteral("assets/demo_receipts/receipt_%1.png").arg(file, 2, 10, QLatin1Char('0'));
    r.type = type;
    r.merchant = QString::fromUtf8(merchant);
    if (category)
        r.category = QString::fromUtf8(category);
    r.amount = amount;
    r.itemsText = QString::fromUtf8(items);
    r.itemSuggestions = std::move(suggestions);
    return r;
}

// The first argument names the image and is not a position in the list: number 17 stands among the
// expenses, ahead of 9. Income rows pass nullptr as their category.
QList<DemoReceipt> makeTable()
{
    constexpr auto E = DemoReceiptType::expense;
    constexpr auto I = DemoReceiptType::income;
    return {
        sample(1, E, "Riverside Fuel & Diesel", "Fuel", 78.10, "Petrol, Soft Drink 600mL",
               {"Petrol", "Diesel", "Engine Oil", "Car Wash"}),
        sample(2, E, "Quickstop Fuel Express", "Fuel", 44.35, "Unleaded 91, 2-Stroke Oil 1L",
               {"Petrol", "2-Stroke Oil", "AdBlue"}),
        sample(3, E, "Garden & Trade Supplies", "Tools", 123.90, "Shovel, Electric Hedge Trimmer",
               {"Shovel", "Electric Hedge Trimmer", "Rake", "Wheelbarrow", "Secateurs", "Gloves"}),
        sample(4, E, "Outdoor Power Equipment Co", "Tools", 69.45,
               "Mower Blades (Pair), Trimmer Line 15m, Safety Glasses",
               {"Mower Blades", "Trimmer Line", "Safety Glasses", "Spark Plug", "Fuel Filter"}),
        sample(5, E, "Shieldpoint Business Insurance", "Insurance", 68.30,
               "Public Liability Insurance", {"Public Liability Insurance"}),
        sample(6, E, "Statewide Energy", "Electricity", 142.60, "Electricity - Workshop",
               {"Electricity"}),
        sample(7, E, "Blades & Motors Mower Service", "Machine Maintenance", 89.00,
               "Mower Service & Blade Sharpen, Spark Plug",
               {"Mower Service", "Blade Sharpening", "Spark Plug", "Air Filter"}),
        sample(8, E, "Greenview Plant Nursery", "Garden Supplies", 64.90,
               "Potting Mix 25L, Fertiliser, Mulch (Bag), Seedlings (6 pack)",
               {"Potting Mix", "Fertiliser", "Mulch", "Seedlings", "Garden Stakes"}),
        sample(17, E, "Netlink Mobile & Internet", "Phone / Internet", 134.00,
               "Mobile Plan - Business, Internet - Business NBN 100/40",
               {"Mobile Plan", "Internet", "Phone Case", "Sim Card"}),
        sample(9, I, "T. Ardwyn", nullptr, 65.00, "Lawn Mowing - Weekly Service",
               {"Lawn Mowing", "Garden Cleanup", "Hedge Trimming"}),
        sample(10, I, "Sunnybank Aged Care", nullptr, 340.00,
               "Garden Cleanup & Green Waste Removal",
               {"Garden Cleanup", "Green Waste Removal", "Lawn Mowing"}),
        sample(11, I, "R. Moxley", nullptr, 120.00, "Hedge Trimming",
               {"Hedge Trimming", "Lawn Mowing", "Tree Pruning"}),
        sample(12, I, "M. & J. Corvetti", nullptr, 210.00, "Mulching Service",
               {"Mulching Service", "Garden Bed Maintenance", "Weeding"}),
        sample(13, I, "B. Hallowfield", nullptr, 95.00, "Weeding & Garden Bed Maintenance",
               {"Weeding", "Garden Bed Maintenance", "Mulching Service"}),
        sample(14, I, "Lakeside Cafe", nullptr, 280.00, "Tree Pruning",
               {"Tree Pruning", "Hedge Trimming", "Garden Cleanup"}),
        sample(15, I, "K. Darrow", nullptr, 150.00, "Landscape Design Consultation",
               {"Landscape Design Consultation", "New Garden Bed Installation", "Planting"}),
        sample(16, I, "Hilltop Retirement Village", nullptr, 460.00,
               "New Garden Bed Installation & Planting",
               {"New Garden Bed Installation", "Planting", "Landscape Design Consultation"}),
    };
}

// Being noreturn, it lets callers use a value straight after their check without an else branch.
// It reports JSON of the wrong shape; bytes that are not JSON at all raise a plain
// std::runtime_error in loadDemoOcr().
[[noreturn]] void typeError(const QString &what)
{
    throw DemoOcrTypeError(("demo OCR: " + what).toStdString());
}

// Tests presence only. A key that holds null passes here and is turned down by the caller's type
// check, so it is reported as having the wrong type and not as missing.
QJsonValue required(const QJsonObject &o, const QString &key, const QString &where)
{
    if (!o.contains(key))
        typeError(QStringLiteral("missing \"%1\" in %2").arg(key, where));
    return o.value(key);
}

// Nothing is converted: the JSON string "12" is refused, while 12 and 12.5 are both accepted,
// since Qt reports either as a double.
double number(const QJsonObject &o, const QString &key, const QString &where)
{
    const QJsonValue v = required(o, key, where);
    if (!v.isDouble())
        typeError(QStringLiteral("\"%1\" in %2 is not a number").arg(key, where));
    return v.toDouble();
}

QJsonObject object(const QJsonValue &v, const QString &key)
{
    if (!v.isObject())
        typeError(QStringLiteral("\"%1\" is not an object").arg(key));
    return v.toObject();
}

// Braced initialisers are evaluated left to right, so when several edges are missing the error
// names the first in the order left, top, width, height. Other keys in the object are ignored,
// which lets a box share its object with "text" or "value". The numbers are not range checked.
DemoOcrBox box(const QJsonObject &o, const QString &where)
{
    return DemoOcrBox{number(o, QStringLiteral("left"), where),
                      number(o, QStringLiteral("top"), where),
                      number(o, QStringLiteral("width"), where),
                      number(o, QStringLiteral("height"), where)};
}

// An absent key and a null both read as none.
std::optional<QJsonObject> optionalObject(const QJsonObject &root, const QString &key)
{
    const QJsonValue v = root.value(key);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    return object(v, key);
}

// The coordinates are copied unscaled, so they have to be read against the page size that
// demoSampleView() puts in the same view.
intake::OcrTextBox textBox(const QString &text, const DemoOcrBox &b)
{
    intake::OcrTextBox t;
    t.text = text;
    t.rect.left = b.left;
    t.rect.top = b.top;
    t.rect.width = b.width;
    t.rect.height = b.height;
    return t;
}

} // namespace

// The table is built on the first call, and the reference stays valid until the program ends.
// Callers that want to remove rows work on their own copy, as DemoHost does with m_remaining.
const QList<DemoReceipt> &demoReceipts()
{
    static const QList<DemoReceipt> table = makeTable();
    return table;
}

// The returned function owns the folder string, so it can outlive this call. It reports a refused
// path or a file that cannot be opened by throwing, never by returning empty bytes.
DemoAssetLoader assetFolderLoader(QString folder)
{
    return [folder = std::move(folder)](const QString &assetPath) {
        static const QString prefix = QStringLiteral("assets/");
        // Only paths inside the asset tree are read.
        if (!assetPath.startsWith(prefix) || assetPath.contains(QStringLiteral("..")))
            throw std::runtime_error(("not an asset path: " + assetPath).toStdString());
        // The folder stands in for the "assets/" prefix, so that part is cut off: with the folder
        // /data, assets/demo_receipts/receipt_01.json is read from
        // /data/demo_receipts/receipt_01.json.
        QFile file(folder + QLatin1Char('/') + assetPath.mid(prefix.size()));
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(
                ("Unable to load asset: " + assetPath + " (" + file.errorString() + ")")
                    .toStdString());
        return file.readAll();
    };
}

// receipt_03.png becomes receipt_03.json. The match is case sensitive, and a path with another
// ending comes back unchanged.
QString demoOcrAssetPath(const QString &imageAssetPath)
{
    static const QString png = QStringLiteral(".png");
    if (!imageAssetPath.endsWith(png, Qt::CaseSensitive))
        return imageAssetPath;
    return imageAssetPath.left(imageAssetPath.size() - png.size()) + QStringLiteral(".json");
}

// The image size and the price list are mandatory, the merchant and date boxes optional. Since
// errors are thrown, a caller never sees a partly filled result.
DemoOcr parseDemoOcr(const QJsonObject &root)
{
    const QString top = QStringLiteral("the root");
    DemoOcr ocr;
    ocr.imageWidth = number(root, QStringLiteral("imageWidth"), top);
    ocr.imageHeight = number(root, QStringLiteral("imageHeight"), top);
    if (const auto merchant = optionalObject(root, QStringLiteral("merchantBox")))
        ocr.merchantBox = box(*merchant, QStringLiteral("merchantBox"));
    if (const auto date = optionalObject(root, QStringLiteral("dateBox"))) {
        ocr.dateBox = box(*date, QStringLiteral("dateBox"));
        // A date box may come without text: dateBox is then set while dateText stays unset. A
        // string is taken as it is, even when empty; a value of another type, such as a number,
        // throws.
        const QJsonValue text = date->value(QStringLiteral("text"));
        if (text.isString())
            ocr.dateText = text.toString();
        else if (!text.isUndefined() && !text.isNull())
            typeError(QStringLiteral("\"text\" in dateBox is not a string"));
    }
    // The key must be present, but an empty array is accepted and gives no candidates.
    const QJsonValue prices = required(root, QStringLiteral("priceCandidates"), top);
    if (!prices.isArray())
        typeError(QStringLiteral("\"priceCandidates\" is not an array"));
    const QJsonArray list = prices.toArray();
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QString where = QStringLiteral("priceCandidates[%1]").arg(i);
        const QJsonObject p = object(list.at(i), where);
        const QJsonValue value = required(p, QStringLiteral("value"), where);
        if (!value.isString())
            typeError(QStringLiteral("\"value\" in %1 is not a string").arg(where));
        // Read with value() and not required(), because the flag may be left out. Absent or null
        // counts as false, whereas 1 or "true" throws.
        const QJsonValue known = p.value(QStringLiteral("known"));
        if (!known.isUndefined() && !known.isNull() && !known.isBool())
            typeError(QStringLiteral("\"known\" in %1 is not a boolean").arg(where));
        ocr.priceCandidates.append({value.toString(), box(p, where), known.toBool(false)});
    }
    return ocr;
}

DemoOcr loadDemoOcr(const QString &imageAssetPath, const DemoAssetLoader &load)
{
    const QByteArray bytes = load(demoOcrAssetPath(imageAssetPath));
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    // Tested before the root's type: a failed parse yields a document without an object, which
    // would otherwise be reported as a wrong root and hide the real syntax error.
    if (error.error != QJsonParseError::NoError)
        throw std::runtime_error(("demo OCR: " + error.errorString()).toStdString());
    if (!doc.isObject())
        typeError(QStringLiteral("the root is not an object"));
    return parseDemoOcr(doc.object());
}

DemoSampleView demoSampleView(const DemoReceipt &receipt, const DemoOcr &ocr)
{
    DemoSampleView view;
    view.merchant = receipt.merchant;
    view.date = ocr.dateText.value_or(QString());
    view.type = receipt.type;
    // The row's amount is the fallback, written with two decimals, so 78.1 becomes "78.10". The
    // first candidate marked known replaces it with its own text, unformatted; later known ones
    // are ignored.
    view.amount = QString::number(receipt.amount, 'f', 2);
    for (const DemoPriceCandidate &p : ocr.priceCandidates)
        if (p.known) {
            view.amount = p.value;
            break;
        }
    // The OCR data gives only the place of the merchant's name. The text comes from the row, so
    // the highlighted box and the merchant field agree.
    if (ocr.merchantBox)
        view.candidates.append({textBox(receipt.merchant, *ocr.merchantBox),
                                intake::OcrCandidateKind::merchant, receipt.merchant});
    // A date box without text still yields a candidate, with an empty string. The date chip
    // further down depends on dateText instead, so no blank chip appears in that case.
    if (ocr.dateBox)
        view.candidates.append(
            {textBox(view.date, *ocr.dateBox), intake::OcrCandidateKind::date, view.date});
    // Known and unknown prices are both offered, in file order and with duplicates kept. Boxes and
    // chips are filled in the same pass, so they list the same values.
    for (const DemoPriceCandidate &p : ocr.priceCandidates) {
        view.candidates.append(
            {textBox(p.value, p.box), intake::OcrCandidateKind::price, p.value});
        view.priceChips.append(p.value);
    }
    // Rounds to the nearest whole pixel, halves away from zero: 1079.5 gives 1080, where a bare
    // cast would give 1079.
    view.pageWidth = static_cast<int>(std::lround(ocr.imageWidth));
    view.pageHeight = static_cast<int>(std::lround(ocr.imageHeight));
    if (ocr.dateText)
        view.dateChips.append(*ocr.dateText);
    view.itemChips = receipt.itemSuggestions;
    return view;
}

} // namespace onboarding
