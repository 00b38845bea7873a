#pragma once

// The home screen behind "/": the counts strip, the import error banner, the e-mail nudge, the
// "Input Receipts" button and the tiles to every other screen, in a wide (760 and more) or a
// compact layout. It lays out and dispatches; the screens and runs it starts belong to others
// (HomeDestinations.h says how they are wired in).

#include "home/HomeContext.h"
#include "home/HomeDestinations.h"
#include "home/screen/HomeStats.h"

#include <QCoro/QCoroTask>
#include <QPushButton>
#include <QString>
#include <QVariantAnimation>
#include <QWidget>

#include <exception>
#include <optional>

class QScrollArea;
class QVBoxLayout;

namespace home {

inline constexpr int kWideLayoutMinWidth = 760;
inline bool isWideLayout(int width)
{
    return width >= kWideLayoutMinWidth;
}

// The three ways receipts come in, each with its own progress.
enum class ImportKind { files, folder, wifi };

struct ImportRun
{
    bool running = false;
    int done = 0;
    int total = 0;
};

struct HomeState
{
    ImportRun files;
    ImportRun folder;
    ImportRun wifi;
    bool openingQueue = false;
    bool moreExpanded = false;
    std::optional<QString> importErrorName;
    std::exception_ptr importError;
    QString importErrorTrace;

    ImportRun &run(ImportKind kind);
    const ImportRun &run(ImportKind kind) const;
};

// What a tile shows.
struct TileView
{
    QString label;
    bool enabled = true;
    bool busy = false;
    bool operator==(const TileView &) const = default;
};
TileView deviceImportTile(const HomeState &state);
TileView wifiScanTile(const HomeState &state);

// The counts refreshed once a tile's screen has been closed.
HomeCounts countsRefreshedAfter(Destination destination);

// One entry of a section card: an icon (a spinner while busy) and the label; the whole row is the
// tap target. A tile without an action is disabled.
class HomeTile : public QPushButton
{
    Q_OBJECT
public:
    HomeTile(const TileView &view, QWidget *parent = nullptr);
    bool isBusy() const { return m_busy; }
    QString label() const { return m_label; }

    // The label wraps onto more lines where the row is too narrow for it on one.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Where the label is drawn at the tile's present size.
    QRect labelRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QRect labelRectAt(const QRect &area) const;

    QString m_label;
    bool m_busy;
    QVariantAnimation m_turn;
    int m_laidOutHeight = -1;
};

class HomeScreen : public QWidget
{
    Q_OBJECT
public:
    explicit HomeScreen(HomeContext context, QWidget *parent = nullptr);
    ~HomeScreen() override;

    const HomeState &state() const { return m_state; }
    const HomeContext &context() const { return m_context; }
    bool isWide() const { return m_wide; }

    // Progress callbacks of the import runs: start sets running with done 0 and the total, step
    // adds one to done and gives the old value, finish clears running.
    void startRun(ImportKind kind, int total);
    int stepRun(ImportKind kind);
    void finishRun(ImportKind kind);
    // A run begins: its start, and the banner of an earlier run cleared, in one change.
    void onImportStarting(ImportKind kind, int total);
    // A file of the run failed; only the run's first failure is kept.
    void recordImportFailure(const QString &fileName, std::exception_ptr error, QString trace);
    void dismissImportError();
    void setOpeningQueue(bool opening);
    void toggleMore();

    // The tile with that label, or none.
    HomeTile *tile(const QString &label) const;
    // Opens the destination as the tile does: its page (or action), then the tile's refreshes.
    QCoro::Task<void> openTile(Destination destination);

Q_SIGNALS:
    void stateChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();
    QWidget *buildMenu();
    QWidget *buildCompactMenu();
    // The top both menus share, in `content`: a centred column (named, at most `maxWidth` wide)
    // with the stats strip, the import error banner and the e-mail nudge; gives the column.
    QVBoxLayout *menuColumn(QWidget *content, const QString &name, int margin, int maxWidth);
    QWidget *sectionCard(const QString &title, const std::vector<QWidget *> &entries,
                         QWidget *parent);
    QWidget *moreCard(const std::vector<QWidget *> &entries, QWidget *parent);
    HomeTile *destinationTile(Destination destination, QWidget *parent);
    HomeTile *signOutTile(QWidget *parent);
    QWidget *queueButton(QWidget *parent, bool compact);
    QWidget *importErrorBanner(QWidget *parent);
    QWidget *emailNudgeSlot(QWidget *parent);
    void runAction(Destination destination);
    void firstShown();
    void changed();

    HomeContext m_context;
    HomeState m_state;
    bool m_wide = true;
    bool m_shownOnce = false;
    TileView m_preScanTile; // as last shown, so a run's progress rebuilds only on a change
    QVBoxLayout *m_bodyLayout = nullptr;
    QScrollArea *m_scroll = nullptr;
    struct Subscriptions;
    std::unique_ptr<Subscriptions> m_subscriptions;
};

// "Input Receipts": lists "Receipts To Be Processed" and opens the processing screen at the first
// receipt ("Nothing waiting to be processed." when empty); every count is refreshed afterwards.
QCoro::Task<void> openInputReceiptsQueue(HomeScreen &home);

// Starts the home's work that runs when it is first shown, none of it awaited: the reference
// lists, the update check, the app-open record and the e-mail pick-up.
void homeScreenFirstShown(HomeScreen &home);

QWidget *buildHomeScreen(const HomeContext &context);

} // namespace home
