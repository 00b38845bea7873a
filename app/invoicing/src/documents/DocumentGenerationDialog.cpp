/*
 * Shows a fixed-width progress dialog for generating a quote or an invoice. The constructor turns
 * the steps into captions for one step list, and setCurrentStep moves the mark along it. Captions
 * and mark are tied together only by position, so the two must keep the same order.
 */
#include "invoicing/documents/DocumentGenerationDialog.h"

#include <shell/widgets/ProgressStepRow.h>

#include <QVBoxLayout>

namespace invoicing {

QString documentGenerationStepLabel(DocumentGenerationStep step)
{
    switch (step) {
    case DocumentGenerationStep::rendering:
        return QStringLiteral("Rendering PDF");
    case DocumentGenerationStep::uploading:
        return QStringLiteral("Uploading to Drive");
    case DocumentGenerationStep::savingRecord:
        return QStringLiteral("Saving invoice details");
    case DocumentGenerationStep::updatingSettings:
        return QStringLiteral("Updating invoice settings");
    }
    // Reached only for a value outside the four cases; the caption is then a null string.
    return {};
}

DocumentGenerationDialog::DocumentGenerationDialog(QWidget *context, bool isQuote,
                                                   std::optional<DocumentGenerationStep> current)
    : shell::AppDialog(context,
                       QStringLiteral("Generating ") +
                           (isQuote ? QStringLiteral("quote") : QStringLiteral("invoice")),
                       false)
{
    setObjectName(QStringLiteral("documentGenerationDialog"));
    setFixedWidth(320);
    QStringList labels;
    for (DocumentGenerationStep step :
         {DocumentGenerationStep::rendering, DocumentGenerationStep::uploading,
          DocumentGenerationStep::savingRecord, DocumentGenerationStep::updatingSettings})
        labels.append(documentGenerationStepLabel(step));
    m_steps = new shell::ProgressStepList(labels, this);
    body()->addWidget(m_steps);
    // Must stay after m_steps is created, because setCurrentStep dereferences it.
    setCurrentStep(current);
}

void DocumentGenerationDialog::setCurrentStep(std::optional<DocumentGenerationStep> step)
{
    // The enum's number serves as the row index, so the list in the constructor has to follow the
    // enum's order. No step clears the mark.
    m_steps->setCurrentStep(step ? std::optional<int>(static_cast<int>(*step)) : std::nullopt);
}

} // namespace invoicing
