// Draws the demo's sample receipts from the sample table, and beside each PNG the JSON of its
// prepared OCR result (the boxes of the merchant and date lines and of every printed price;
// the total marked as known).
//
//   brindle-demo-receipts <output folder> [font file]
//
// The drawing is deterministic: a fixed font file, fixed sizes, dates derived from the row.

#include <onboarding/DemoReceipts.h>

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QSaveFile>

#include <cmath>
#include <cstdio>

namespace {

constexpr int kWidth = 600;
constexpr int kMargin = 24;
constexpr int kLineGap = 14;
const char *kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

QString money(double v) { return QString::number(v, 'f', 2); }

QJsonObject boxJson(const QRectF &r)
{
    return QJsonObject{{"left", r.left()}, {"top", r.top()}, {"width", r.width()},
                       {"height", r.height()}};
}

struct Line
{
    QString left;
    QString right; // a price, drawn flush right
    bool bold = false;
    int pixelSize = 20;
};

// Item prices that add up to the total: an even share each, the rest on the last item.
QList<double> itemPrices(double total, int count)
{
    QList<double> prices;
    double used = 0;
    for (int i = 0; i < count - 1; ++i) {
        const double share = std::round(total / count * (i % 2 ? 80 : 120)) / 100.0;
        prices.append(share);
        used += share;
    }
    prices.append(std::round((total - used) * 100) / 100.0);
    return prices;
}

bool drawReceipt(const onboarding::DemoReceipt &receipt, int row, const QString &family,
                 const QString &outDir)
{
    const bool income = receipt.type == onboarding::DemoReceiptType::income;
    const QString date = QStringLiteral("%1/%2/2025").arg(1 + (row * 5) % 27).arg(1 + row % 12);
    const QStringList items = receipt.itemsText.split(QStringLiteral(", "));
    const QList<double> prices = itemPrices(receipt.amount, int(items.size()));
    const double tax = std::round(receipt.amount / 11.0 * 100) / 100.0;

    QList<Line> lines;
    int merchantLine = -1;
    if (income) {
        lines.append({QStringLiteral("Greenleaf Garden Care"), {}, true, 24});
        lines.append({QStringLiteral("TAX INVOICE"), {}, false, 20});
        lines.append({QStringLiteral("Bill to:"), {}, false, 20});
        merchantLine = int(lines.size());
        lines.append({receipt.merchant, {}, true, 22});
    } else {
        merchantLine = 0;
        lines.append({receipt.merchant, {}, true, 22});
        lines.append({QStringLiteral("Tax Invoice"), {}, false, 20});
    }
    const int dateLine = int(lines.size());
    lines.append({QStringLiteral("Date: ") + date, {}, false, 20});
    const int firstItem = int(lines.size());
    for (qsizetype i = 0; i < items.size(); ++i)
        lines.append({items.at(i), money(prices.at(i)), false, 20});
    const int taxLine = int(lines.size());
    lines.append({QStringLiteral("Tax included"), money(tax), false, 20});
    const int totalLine = int(lines.size());
    lines.append({QStringLiteral("TOTAL"), money(receipt.amount), true, 24});

    // Lay out first, so the image is exactly as tall as its lines.
    QList<QRectF> boxes;      // the words on the left of each line
    QList<QRectF> priceBoxes; // its price on the right, set apart as OCR reads it
    QList<int> baselines;
    int y = kMargin;
    for (const Line &line : lines) {
        QFont font(family);
        font.setPixelSize(line.pixelSize);
        font.setBold(line.bold);
        const QFontMetrics fm(font);
        const int baseline = y + fm.ascent();
        boxes.append(fm.tightBoundingRect(line.left).translated(kMargin, baseline));
        const int x = kWidth - kMargin - fm.horizontalAdvance(line.right);
        priceBoxes.append(line.right.isEmpty()
                              ? QRectF()
                              : fm.tightBoundingRect(line.right).translated(x, baseline));
        baselines.append(baseline);
        y += fm.height() + kLineGap;
    }
    const int height = y + kMargin;

    QImage image(kWidth, height, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        p.setPen(Qt::black);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const Line &line = lines.at(i);
            QFont font(family);
            font.setPixelSize(line.pixelSize);
            font.setBold(line.bold);
            p.setFont(font);
            const QFontMetrics fm(font);
            p.drawText(kMargin, baselines.at(i), line.left);
            if (!line.right.isEmpty())
                p.drawText(kWidth - kMargin - fm.horizontalAdvance(line.right), baselines.at(i),
                           line.right);
        }
    }

    QJsonArray candidates;
    for (int i = firstItem; i <= totalLine; ++i) {
        QJsonObject c = boxJson(priceBoxes.at(i));
        c.insert("value", lines.at(i).right);
        c.insert("known", i == totalLine);
        candidates.append(c);
    }
    Q_UNUSED(taxLine);
    QJsonObject dateBox = boxJson(boxes.at(dateLine));
    dateBox.insert("text", date);
    const QJsonObject root{{"imageWidth", kWidth},
                           {"imageHeight", height},
                           {"merchantBox", boxJson(boxes.at(merchantLine))},
                           {"dateBox", dateBox},
                           {"priceCandidates", candidates}};

    const QString png = outDir + "/" + QFileInfo(receipt.imageAssetPath).fileName();
    if (!image.save(png, "PNG", 9)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(png));
        return false;
    }
    QSaveFile json(outDir + "/" +
                   QFileInfo(onboarding::demoOcrAssetPath(receipt.imageAssetPath)).fileName());
    if (!json.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(json.fileName()));
        return false;
    }
    json.write(QJsonDocument(root).toJson(QJsonDocument::Indented));
    return json.commit();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <output folder> [font file]\n", argv[0]);
        return 2;
    }
    const QString outDir = QString::fromLocal8Bit(argv[1]);
    const QString fontFile = QString::fromLocal8Bit(argc > 2 ? argv[2] : kDefaultFont);
    const int id = QFontDatabase::addApplicationFont(fontFile);
    if (id < 0) {
        std::fprintf(stderr, "cannot load the font %s\n", qPrintable(fontFile));
        return 1;
    }
    const QString family = QFontDatabase::applicationFontFamilies(id).value(0);
    QDir().mkpath(outDir);
    const auto &table = onboarding::demoReceipts();
    for (qsizetype i = 0; i < table.size(); ++i)
        if (!drawReceipt(table.at(i), int(i), family, outDir))
            return 1;
    return 0;
}
