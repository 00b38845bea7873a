#pragma once

// The progress of a save: four steps, each pending, under way or done.

#include <shell/widgets/Dialogs.h>

#include <optional>

namespace shell {
class ProgressStepList;
}

namespace invoicing {

enum class DocumentGenerationStep { rendering, uploading, savingRecord, updatingSettings };

QString documentGenerationStepLabel(DocumentGenerationStep step);

// "Generating quote" / "Generating invoice"; 320 wide; Escape and the close button do nothing
// (the save closes it).
class DocumentGenerationDialog : public shell::AppDialog
{
    Q_OBJECT
public:
    DocumentGenerationDialog(QWidget *context, bool isQuote,
                             std::optional<DocumentGenerationStep> current);

    void setCurrentStep(std::optional<DocumentGenerationStep> step);
    shell::ProgressStepList *steps() const { return m_steps; }

private:
    shell::ProgressStepList *m_steps;
};

} // namespace invoicing
