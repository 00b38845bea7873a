#include "intake/extraction/ReceiptFieldExtraction.h"

#include "intake/extraction/ReceiptDateParser.h"

#include "shell/DiagnosticsLog.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace intake {

namespace {

const QRegularExpression &moneyPattern()
{
    static const QRegularExpression re(
        QStringLiteral("^-?\\$?[0-9]{1,3}(,?[0-9]{3})*\\.[0-9]{2}$"));
    return re;
}

// Splits on runs of white space, dropping empty parts (a plain walk: this runs for every saved
// merchant on every page).
QStringList nameParts(const QString &upperName)
{
    QStringList parts;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= upperName.size(); ++i) {
        const bool space = i == upperName.size() || upperName.at(i).isSpace();
        if (space && start >= 0) {
            parts.append(upperName.mid(start, i - start));
            start = -1;
        } else if (!space && start < 0) {
            start = i;
        }
    }
    return parts;
}

// A saved merchant name prepared once per page: upper-cased and split.
struct PreparedMerchant
{
    QString name;
    QString upper;
    QStringList parts;
};

bool preparedMatches(const PreparedMerchant &m, const QString &upperWord)
{
    if (m.name.size() < 2)
        return false;
    if (nearlyEqualText(m.upper, upperWord))
        return true;
    return std::any_of(m.parts.begin(), m.parts.end(),
                       [&](const QString &part) { return nearlyEqualText(part, upperWord); });
}

double nameScore(const QStringList &parts, const QSet<QString> &pageWords)
{
    if (parts.isEmpty())
        return 0;
    const auto found = std::count_if(parts.begin(), parts.end(),
                                     [&](const QString &p) { return pageWords.contains(p); });
    return double(found) / double(parts.size());
}

QString bracketed(const QStringList &items)
{
    return QLatin1Char('[') + items.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace

bool nearlyEqualText(const QString &a, const QString &b)
{
    if (a == b)
        return true;
    if (a.size() < 5 || b.size() < 5)
        return false;
    const qsizetype diff = a.size() - b.size();
    if (diff > 1 || diff < -1)
        return false;
    if (diff == 0) {
        int differences = 0;
        for (qsizetype i = 0; i < a.size(); ++i)
            if (a.at(i) != b.at(i) && ++differences > 1)
                return false;
        return true;
    }
    const QString &longer = diff > 0 ? a : b;
    const QString &shorter = diff > 0 ? b : a;
    qsizetype i = 0;
    qsizetype j = 0;
    bool skipped = false;
    while (i < longer.size() && j < shorter.size()) {
        if (longer.at(i) == shorter.at(j)) {
            ++i;
            ++j;
        } else {
            if (skipped)
                return false;
            skipped = true;
            ++i;
        }
    }
    return true;
}

bool merchantMatchesWord(const QString &name, const QString &upperWord)
{
    const QString upper = name.toUpper();
    return preparedMatches({name, upper, nameParts(upper)}, upperWord);
}

PageFieldExtraction extractReceiptFields(const QStringList &knownMerchants,
                                         const OcrPageResult &page,
                                         shell::DateFormatPreference order,
                                         const MerchantDetectionSettings &settings)
{
    QList<PreparedMerchant> merchants;
    merchants.reserve(knownMerchants.size());
    for (const QString &name : knownMerchants) {
        const QString upper = name.toUpper();
        merchants.append({name, upper, nameParts(upper)});
    }

    PageFieldExtraction out;
    QSet<QString> pageWords;
    QSet<QString> dateTextsSeen;
    QList<const PreparedMerchant *> merchantOfCandidate;

    for (const OcrTextBox &word : page.words) {
        const QString text = word.text.trimmed();
        if (text.isEmpty())
            continue;
        const QString upper = text.toUpper();
        pageWords.insert(upper);
        if (moneyPattern().match(text).hasMatch())
            out.prices.append(word);
        if (parseReceiptDateText(text, order, true)) {
            out.dates.append(word);
            dateTextsSeen.insert(text);
        }
        if (text.size() < settings.minimumWordLength || settings.stopWords.contains(upper))
            continue;
        const PreparedMerchant *best = nullptr;
        for (const PreparedMerchant &m : merchants)
            if ((!best || m.name.size() > best->name.size()) && preparedMatches(m, upper))
                best = &m;
        if (best) {
            out.merchants.append({word, best->name});
            merchantOfCandidate.append(best);
        }
    }

    for (const OcrTextBox &line : page.lines) {
        const QString text = line.text.trimmed();
        if (text.isEmpty() || dateTextsSeen.contains(text))
            continue;
        if (parseReceiptDate(text, order)) {
            out.dates.append(line);
            dateTextsSeen.insert(text);
        }
    }

    std::stable_sort(out.prices.begin(), out.prices.end(),
                     [](const OcrTextBox &a, const OcrTextBox &b) {
                         return amountOfText(a.text) > amountOfText(b.text);
                     });
    std::stable_sort(
        out.dates.begin(), out.dates.end(),
        [](const OcrTextBox &a, const OcrTextBox &b) { return a.rect.top < b.rect.top; });

    struct Scored
    {
        MerchantCandidate candidate;
        double score;
    };
    QList<Scored> scored;
    scored.reserve(out.merchants.size());
    for (qsizetype i = 0; i < out.merchants.size(); ++i)
        scored.append(
            {out.merchants.at(i), nameScore(merchantOfCandidate.at(i)->parts, pageWords)});
    std::stable_sort(scored.begin(), scored.end(), [](const Scored &a, const Scored &b) {
        if (a.score != b.score)
            return a.score > b.score;
        return a.candidate.box.rect.top < b.candidate.box.rect.top;
    });
    out.merchants.clear();
    for (const Scored &s : scored)
        if (!settings.requireWholeMatch || s.score >= 1.0)
            out.merchants.append(s.candidate);
    return out;
}

QString pageExtractionLogLine(const QString &pageLabel, const PageFieldExtraction &extraction,
                              const PageCandidates &picked)
{
    QStringList names;
    for (const MerchantCandidate &m : extraction.merchants)
        if (!names.contains(m.merchantName))
            names.append(m.merchantName);
    QStringList dates;
    for (const OcrTextBox &box : extraction.dates)
        dates.append(box.text);
    QStringList prices;
    for (const OcrTextBox &box : extraction.prices)
        prices.append(box.text);
    const auto flag = [](bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); };
    return QStringLiteral("OCR: %1 — merchants=%2 (autofilled=%3), dates=%4 (autofilled=%5), "
                          "prices=%6 (autofilled=%7)")
        .arg(pageLabel, bracketed(names), flag(picked.pickedMerchant.has_value()), bracketed(dates),
             flag(picked.pickedDate.has_value()), bracketed(prices),
             flag(picked.pickedTotal.has_value()));
}

PageCandidates applyPageExtraction(ExtractionFormFields &fields, const QString &pageLabel,
                                   const MerchantDetectionSettings &settings,
                                   const QStringList &knownMerchants, const OcrPageResult &page,
                                   shell::DateFormatPreference order)
{
    const PageFieldExtraction extraction =
        extractReceiptFields(knownMerchants, page, order, settings);
    PageCandidates out;

    if (fields.total.isEmpty() && !extraction.prices.isEmpty()) {
        fields.total = stripNonNumeric(extraction.prices.front().text);
        out.pickedTotal = fields.total;
    }
    if (fields.date.isEmpty() && !extraction.dates.isEmpty()) {
        fields.date = formatExtractedDate(extraction.dates.front().text, order);
        out.pickedDate = fields.date;
    }
    if (fields.merchant.isEmpty() && !extraction.merchants.isEmpty()) {
        fields.merchant = extraction.merchants.front().merchantName;
        out.pickedMerchant = fields.merchant;
    }

    shell::DiagnosticsLog::instance().append(pageExtractionLogLine(pageLabel, extraction, out));

    out.candidates.reserve(extraction.merchants.size() + extraction.dates.size() +
                           extraction.prices.size());
    for (const MerchantCandidate &m : extraction.merchants)
        out.candidates.append({m.box, OcrCandidateKind::merchant, m.merchantName});
    for (const OcrTextBox &box : extraction.dates) {
        const QString text = formatExtractedDate(box.text, order);
        out.candidates.append({box, OcrCandidateKind::date, text});
        if (!out.dateTexts.contains(text))
            out.dateTexts.append(text);
    }
    for (const OcrTextBox &box : extraction.prices) {
        out.candidates.append({box, OcrCandidateKind::price, box.text});
        const double amount = amountOfText(box.text);
        if (amount > 0 && !out.priceValues.contains(amount))
            out.priceValues.append(amount);
    }
    return out;
}

} // namespace intake
