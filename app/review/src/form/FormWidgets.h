#pragma once

// Small pieces of the receipt form's widgets: a wrapping row for chips, a section that opens
// and closes with a size animation, and the binding of a line edit to a FormText.

#include "review/form/FlowLayout.h"
#include "review/form/FormText.h"

#include <QLayout>
#include <QList>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

class QLineEdit;

namespace review {

// Holds content that opens and closes by animating its height; no animation under reduced
// motion.
class SizeAnimatedSection : public QWidget
{
    Q_OBJECT
public:
    SizeAnimatedSection(QWidget *content, int durationMs, QWidget *parent = nullptr);
    bool isOpen() const { return m_open; }
    void setOpen(bool open);

private:
    QWidget *m_content;
    int m_durationMs;
    bool m_open = true;
    QVariantAnimation m_animation;
};

// Keeps the field and the text in step both ways. Writes from elsewhere replace the field's
// text only when it differs, so typing keeps its cursor and selection.
void bindLineEdit(QLineEdit *field, FormText *text);

} // namespace review
