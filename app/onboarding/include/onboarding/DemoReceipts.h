#pragma once

// The sample receipts of the demo: a fixed table, and beside each photo a JSON file with the OCR
// result prepared for it in advance, so the demo never runs OCR on its samples.

#include "onboarding/DemoReceiptResult.h"

#include <intake/ocr/OcrRecords.h>

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stdexcept>

namespace onboarding {

struct DemoReceipt
{
    QString imageAssetPath; // "assets/demo_receipts/receipt_NN.png"
    DemoReceiptType type = DemoReceiptType::expense;
    QString merchant; // the customer for an income
    std::optional<QString> category;
    double amount = 0;
    QString itemsText;
    QStringList itemSuggestions;
};

// The 17 samples, nine expenses then eight incomes.
const QList<DemoReceipt> &demoReceipts();

struct DemoOcrBox
{
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    friend bool operator==(const DemoOcrBox &, const DemoOcrBox &) = default;
};

struct DemoPriceCandidate
{
    QString value;
    DemoOcrBox box;
    bool known = false; // the sample's total
    friend bool operator==(const DemoPriceCandidate &, const DemoPriceCandidate &) = default;
};

struct DemoOcr
{
    double imageWidth = 0;
    double imageHeight = 0;
    std::optional<DemoOcrBox> merchantBox;
    std::optional<DemoOcrBox> dateBox;
    std::optional<QString> dateText;
    QList<DemoPriceCandidate> priceCandidates;
};

// A key missing or of the wrong JSON type.
class DemoOcrTypeError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Reads an asset by its path ("assets/..."); throws std::runtime_error when it is missing.
using DemoAssetLoader = std::function<QByteArray(const QString &assetPath)>;
// Reads assets from the folder the "assets/" tree was copied to.
DemoAssetLoader assetFolderLoader(QString folder);

// "x.png" -> "x.json"; only a final, case-sensitive ".png" is replaced.
QString demoOcrAssetPath(const QString &imageAssetPath);
DemoOcr parseDemoOcr(const QJsonObject &root);
DemoOcr loadDemoOcr(const QString &imageAssetPath, const DemoAssetLoader &load);

// What a loaded sample puts on the screen: the form's first values, the boxes on the photo
// and the chips under the fields.
struct DemoSampleView
{
    QString merchant;
    QString date;
    QString amount;
    DemoReceiptType type = DemoReceiptType::expense;
    QList<intake::OcrCandidate> candidates; // merchant, date, then every price in file order
    int pageWidth = 0;
    int pageHeight = 0;
    QStringList dateChips;
    QStringList priceChips;
    QStringList itemChips;
};

DemoSampleView demoSampleView(const DemoReceipt &receipt, const DemoOcr &ocr);

} // namespace onboarding
