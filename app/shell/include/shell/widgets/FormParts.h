#pragma once

#include <QFont>
#include <QString>

#include <optional>

class QLabel;
class QWidget;

namespace shell {

// A label text that ends in " *" marks a required field: the text without it, then a red " *".
struct RequiredLabelParts
{
    QString text;
    bool required = false;
};
RequiredLabelParts splitRequiredLabel(const QString &label);

// The label of a form field; the style applies to the whole label, asterisk included.
QLabel *requiredFieldLabel(const QString &text, std::optional<QFont> style = std::nullopt,
                           QWidget *parent = nullptr);

// The child inside a raised card that fills the available width, with no outer margin.
QWidget *sectionPanel(QWidget *child, QWidget *parent = nullptr);

} // namespace shell
