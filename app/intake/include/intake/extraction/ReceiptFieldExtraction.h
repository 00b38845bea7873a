#pragma once

// Turns the recognised text of one receipt page into proposals for the receipt form: the saved
// merchant it belongs to, its date and its total, plus every word that looks like one of them as
// a tappable candidate. Pure computation.

#include "shell/Enums.h"
#include "intake/assistant/MerchantDetectionSettings.h"
#include "intake/ocr/OcrRecords.h"

#include <QString>
#include <QStringList>

namespace intake {

struct MerchantCandidate
{
    OcrTextBox box;
    QString merchantName; // exactly as saved
};

struct PageFieldExtraction
{
    QList<MerchantCandidate> merchants; // best name score first, then topmost
    QList<OcrTextBox> dates;            // topmost first
    QList<OcrTextBox> prices;           // largest amount first
};

PageFieldExtraction extractReceiptFields(
    const QStringList &knownMerchants, const OcrPageResult &page, shell::DateFormatPreference order,
    const MerchantDetectionSettings &settings = defaultMerchantDetectionSettings());

// Equal, or at least five characters long and one misread character apart (one substituted,
// missing or extra character).
bool nearlyEqualText(const QString &a, const QString &b);

// Whether an upper-cased recognised word names the saved merchant, as a whole or one of its words.
bool merchantMatchesWord(const QString &name, const QString &upperWord);

// The current texts of the form's merchant, date and total fields. applyPageExtraction fills the
// empty ones; the host writes the picked values back into its controllers.
struct ExtractionFormFields
{
    QString merchant;
    QString date;
    QString total;
};

// Runs the extraction for one page, fills the empty fields (the first page that offers a value
// wins), writes one "OCR: " line to the diagnostics log and hands back the page's candidates.
// pageLabel is "page 2/3" or "cached page 2/3".
PageCandidates applyPageExtraction(ExtractionFormFields &fields, const QString &pageLabel,
                                   const MerchantDetectionSettings &settings,
                                   const QStringList &knownMerchants, const OcrPageResult &page,
                                   shell::DateFormatPreference order);

// The log line of applyPageExtraction.
QString pageExtractionLogLine(const QString &pageLabel, const PageFieldExtraction &extraction,
                              const PageCandidates &picked);

} // namespace intake
