/*
 * Builds form labels that show a red star for required fields, and wraps widgets in section
 * panels.
 */
#include "shell/widgets/FormParts.h"

#include "shell/theme/Colours.h"
#include "shell/widgets/SectionPanel.h"

#include <QLabel>

namespace shell {

RequiredLabelParts splitRequiredLabel(const QString &label)
{
    // "Name *" gives "Name" and true; "Name*", without the space, stays whole and is not required.
    if (label.endsWith(QStringLiteral(" *")))
        return {label.left(label.size() - 2), true};
    return {label, false};
}

QLabel *requiredFieldLabel(const QString &text, std::optional<QFont> style, QWidget *parent)
{
    auto *label = new QLabel(parent);
    if (style)
        label->setFont(*style);
    const RequiredLabelParts parts = splitRequiredLabel(text);
    if (parts.required) {
        label->setTextFormat(Qt::RichText);
        // The label is rich text here, so characters such as < or & in the caption must be
        // escaped.
        label->setText(parts.text.toHtmlEscaped() +
                       QStringLiteral("<span style=\"color:%1\">&nbsp;*</span>")
                           .arg(brand::red.name()));
    } else {
        label->setTextFormat(Qt::PlainText);
        label->setText(text);
    }
    // The accessible name leaves out the star.
    label->setAccessibleName(parts.text);
    return label;
}

QWidget *sectionPanel(QWidget *child, QWidget *parent) { return new SectionPanel(child, parent); }

} // namespace shell
