#pragma once

// The Settings list: seventeen entries that open the settings pages (or their placeholders, see
// HomeDestinations.h), and the version line.

#include "home/HomeContext.h"
#include "home/HomeDestinations.h"

#include <shell/RegionConfig.h>
#include <state/Container.h>

#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>

#include <exception>
#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QProgressBar;
class QVBoxLayout;

namespace home {

struct SettingsEntry
{
    enum class Kind { page, switchProject, createProject, sharingSwitch };
    Kind kind = Kind::page;
    Destination destination = Destination::businessName; // for Kind::page
    QString icon;                                        // the glyph's name
    QString title;
    QString subtitle;
};

// The entries, top to bottom, for the loaded settings (none while loading).
std::vector<SettingsEntry> settingsEntries(const std::optional<shell::RegionConfig> &config);

// "Version <version> (<first 7 characters of the commit>)".
QString settingsVersionLine(const QString &version, const QString &buildCommit);

class SettingsScreen : public QWidget
{
    Q_OBJECT
public:
    SettingsScreen(HomeContext context, PageClose close, QWidget *parent = nullptr);

    // The entry's row ("settingsEntry<n>", n from 1).
    QWidget *entryRow(int number) const;

    // The confirmed flows of entries 13 and 14: the dialog, then the set-up wizard's page.
    QCoro::Task<void> confirmSwitchProject();
    QCoro::Task<void> confirmCreateProject();

    // Entry 16: gives or takes away read access by link to "Processed Receipts". Asks first
    // only when turning it on; never throws (failures go to the card's error panel).
    QCoro::Task<void> setLinkSharing(bool enable);
    bool sharingBusy() const { return m_sharingBusy; }
    std::exception_ptr sharingError() const { return m_sharingError; }

private:
    void applySharing();
    void applyConfig(const std::optional<shell::RegionConfig> &config);
    void activate(int index);
    void launchDetachedOpen(Destination destination);

    HomeContext m_context;
    PageClose m_close;
    std::vector<QWidget *> m_rows;
    std::vector<QLabel *> m_titles;
    std::vector<QLabel *> m_subtitles;
    state::Subscription m_configSubscription;
    state::Subscription m_sharingSubscription;
    QCheckBox *m_sharingSwitch = nullptr;
    QProgressBar *m_sharingBar = nullptr;
    QWidget *m_sharingPanel = nullptr;
    QVBoxLayout *m_sharingColumn = nullptr;
    bool m_sharingBusy = false;
    std::exception_ptr m_sharingError;
    QString m_sharingStack;
};

QWidget *buildSettingsPage(const HomeContext &context, PageClose close);

} // namespace home
