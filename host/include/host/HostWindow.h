#pragma once

#include <viewhost/Engine.h>

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

namespace host {

// A top-level window that keeps one child filling its client area, scaled for the monitor's
// DPI and with its title bar following the desktop's light or dark scheme.
class TopLevelWindow : public QWidget
{
    Q_OBJECT
public:
    TopLevelWindow();
    ~TopLevelWindow() override;

    // Creates the hidden window; origin and size are logical pixels, scaled for the monitor
    // nearest the unscaled origin. Returns what onWindowCreated() returns.
    bool createTopLevel(const QString &title, QPoint origin, QSize size);
    void destroyTopLevel();
    void setCloseEndsLoop(bool closeEndsLoop) { m_closeEndsLoop = closeEndsLoop; }
    QRect clientRect() const { return rect(); }
    void embedChildView(QWidget *child);
    void showNormalWindow();

    // Applies the desktop's colour scheme to the title bar; nothing when the desktop tells none.
    static void applyTitleBarTheme(QWidget *window);
    // The DPI used for creation (the monitor nearest to the point).
    static double monitorDpi(QPoint point);

    static int liveWindowCount();

protected:
    virtual bool onWindowCreated() { return true; }
    virtual void onWindowDestroyed() {}
    // The window's event handling before the toolkit's own (the window procedure).
    virtual std::optional<bool> handleWindowEvent(QEvent *event);

    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private Q_SLOTS:
    void onColourSchemeChanged() { applyTitleBarTheme(this); }

private:
    void fitChild();

    bool m_closeEndsLoop = false;
    bool m_created = false;
    QPointer<QWidget> m_childView;
};

// The window that hosts the engine: starts it from the project, registers the plug-ins and shows
// itself at the engine's first frame.
class ViewHostWindow : public TopLevelWindow
{
    Q_OBJECT
public:
    explicit ViewHostWindow(viewhost::EngineProject project);
    ~ViewHostWindow() override;

    viewhost::ViewController *viewController() const { return m_viewController.get(); }

protected:
    bool onWindowCreated() override;
    void onWindowDestroyed() override;
    std::optional<bool> handleWindowEvent(QEvent *event) override;

private:
    viewhost::EngineProject m_project;
    std::unique_ptr<viewhost::ViewController> m_viewController;
};

// Builds the project from the command line and runs the window until it closes.
// Exit code 0 after the window was closed, 1 when the window, engine or view cannot be made.
int runHost(viewhost::EngineProject project);

} // namespace host
