#pragma once

// Small pieces the invoicing pages share: the title bar, section headings, muted help text and
// the indeterminate progress bar.

#include <shell/theme/AppStyle.h>
#include <shell/theme/AppTheme.h>
#include <shell/theme/Icons.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QToolButton>
#include <QWidget>

#include <functional>

namespace invoicing::bits {

// The bar across the top of a page: back and the title; extra widgets go at its end.
inline QHBoxLayout *titleBar(QWidget *page, QLayout *into, const QString &title,
                             std::function<void()> back)
{
    const shell::AppTheme &theme = shell::appTheme();
    auto *bar = new QWidget(page);
    bar->setObjectName(QStringLiteral("titleBar"));
    bar->setAutoFillBackground(true);
    QPalette p = bar->palette();
    p.setColor(QPalette::Window, theme.barSurface);
    p.setColor(QPalette::WindowText, theme.barForeground);
    bar->setPalette(p);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 10, 8, 10);
    auto *backButton = new QToolButton(bar);
    backButton->setObjectName(QStringLiteral("back"));
    backButton->setToolTip(QStringLiteral("Back"));
    backButton->setIcon(shell::makeIcon(shell::IconShape::ArrowLeft, theme.barForeground, 20));
    backButton->setAutoRaise(true);
    QObject::connect(backButton, &QToolButton::clicked, bar, [back] {
        if (back)
            back();
    });
    row->addWidget(backButton);
    auto *label = new QLabel(title, bar);
    label->setObjectName(QStringLiteral("title"));
    label->setFont(shell::fontWithWeight(label->font(), 700, 1.4));
    row->addWidget(label, 1);
    into->addWidget(bar);
    return row;
}

inline QLabel *sectionHeading(const QString &text, QWidget *parent = nullptr)
{
    auto *label = new QLabel(text, parent);
    label->setFont(shell::fontWithWeight(label->font(), 700, 1.1));
    return label;
}

inline QLabel *helpText(const QString &text, QWidget *parent = nullptr)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, shell::appTheme().onSurfaceVariant);
    label->setPalette(p);
    return label;
}

inline QProgressBar *progressBar(QWidget *parent = nullptr)
{
    auto *bar = new QProgressBar(parent);
    bar->setObjectName(QStringLiteral("loading"));
    bar->setRange(0, 0); // an indicator without a known end
    bar->setTextVisible(false);
    bar->setMaximumHeight(4);
    return bar;
}

} // namespace invoicing::bits
