#pragma once

#include <QFont>
#include <QWidget>

#include <optional>

namespace shell {

class AppLogo;
class ElidedLabel;

// The app's name beside its mark, for title bars; an optional second line below in a smaller
// size (0.6 of the title), up to two lines.
class AppTitleWithLogo : public QWidget
{
    Q_OBJECT
public:
    explicit AppTitleWithLogo(std::optional<QFont> style = std::nullopt,
                              const QString &secondLine = {}, QWidget *parent = nullptr);

    QString secondLine() const;

private:
    AppLogo *m_logo = nullptr;
    ElidedLabel *m_title = nullptr;
    ElidedLabel *m_second = nullptr;
};

} // namespace shell
