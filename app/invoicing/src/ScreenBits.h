#pragma once

// Small pieces the invoicing pages share: the title bar, section headings, muted help text and
// the indeterminate progress bar.

#include <shell/screens/PageAppBar.h>
#include <shell/screens/PageScaffold.h>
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
    const shell::PageAppBar appBar = shell::buildPageAppBar(title, QStringLiteral("title"), 1.4);
    appBar.bar->setParent(page);
    appBar.bar->setObjectName(QStringLiteral("titleBar"));
    QObject::connect(appBar.back, &QToolButton::clicked, appBar.bar, [back] {
        if (back)
            back();
    });
    into->addWidget(appBar.bar);
    return appBar.row;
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
    return shell::buildBusyBar(QStringLiteral("loading"), parent);
}

} // namespace invoicing::bits
