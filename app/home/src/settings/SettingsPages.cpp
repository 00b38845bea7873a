/*
 * Builds the settings pages for currency, business name, business-use percentages and tax, and
 * writes their edits to the stored project data. A field is filled from the providers once, so
 * later provider changes leave typed text alone. Save launches a save() coroutine that checks its
 * preconditions, copies the inputs into a work function and hands that to SettingsAction::run(),
 * which allows one save per page at a time and records a failure. Its changed signal brings the
 * page back to update(), where the Save button and the busy bar follow action().busy().
 */
#include "home/settings/SettingsPages.h"

#include "home/HomePages.h"

#include <shell/screens/PageScaffold.h>
#include <shell/Async.h>
#include <shell/ErrorCapture.h>
#include <shell/RegionConfigProvider.h>
#include <shell/TextForms.h>
#include <shell/screens/ErrorPanel.h>
#include <shell/theme/AppStyle.h>
#include <shell/theme/AppTheme.h>
#include <shell/widgets/CurrencySearchField.h>
#include <shell/widgets/SnackMessage.h>
#include <shell/WriteRefresh.h>
#include <state/ProviderScope.h>
#include <workspace/ReferenceListsProviders.h>
#include <workspace/WorkspaceProviders.h>
#include <workspace/cashbook/CashbookProviders.h>
#include <workspace/settings/RegionConfigSave.h>

#include <QCheckBox>
#include <QComboBox>
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace home {

namespace {

QLabel *paragraph(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

// Works on a copy of the label's palette and sets it back, so the other colours stay as they were.
// The error colour is read from the theme once, when the label is built.
QLabel *errorText(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, shell::appTheme().error);
    label->setPalette(palette);
    label->setWordWrap(true);
    return label;
}

QPushButton *filledButton(const QString &text, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    shell::setButtonKind(button, shell::ButtonKind::Gradient);
    return button;
}

// Two layers have to be stripped: the provider may hold no value yet, and a value it does hold may
// itself be an empty config. Both come back as nullopt, so callers treat "not loaded" and "no
// config" alike.
std::optional<shell::RegionConfig> loadedConfig(state::ProviderContainer &container)
{
    const auto config = container.read(shell::regionConfigProvider).valueOrNone();
    if (!config || !*config)
        return std::nullopt;
    return **config;
}

// Gives nullopt while the workspace is missing and also when its id is an empty string, so a
// returned id is known to be non-empty. The save() methods use it as the test for having somewhere
// to write.
std::optional<QString> referenceListsId(state::ProviderContainer &container)
{
    const auto workspace = container.read(workspace::workspaceProvider).valueOrNone();
    if (!workspace || !*workspace || (*workspace)->referenceListsSpreadsheetId.isEmpty())
        return std::nullopt;
    return (*workspace)->referenceListsSpreadsheetId;
}

// A field that shows its text in the error colour while it holds no number.
void markInvalid(QLineEdit *field, bool invalid)
{
    field->setProperty("invalid", invalid);
    QPalette palette = field->palette();
    // The normal colour comes from the application's palette and not from the field, because the
    // field's own palette may still hold the error colour set by an earlier call.
    palette.setColor(QPalette::Text, invalid ? shell::appTheme().error
                                             : QApplication::palette().color(QPalette::Text));
    field->setPalette(palette);
}

} // namespace

// ---- the action frame ----

SettingsAction::SettingsAction(QString label, QWidget *page)
    : QObject(page), m_label(std::move(label)), m_slot(new shell::ErrorSlot(m_label, page))
{
    // The slot is built here but not placed: each screen adds errorSlot() to its column at the
    // position it wants, below the busy bar.
    m_slot->setObjectName(QStringLiteral("saveErrorSlot"));
    m_slot->setPanelName(QStringLiteral("saveError"));
    m_slot->layout()->setContentsMargins(0, 16, 0, 0);
}

// Runs one piece of work with the page marked busy and gives true only when it finished without
// throwing. False covers three cases: another run was in progress, the work threw, or the page
// went away meanwhile. The function is taken by value on purpose: a lambda coroutine reads its
// captures through the lambda object, so that object has to live in this frame until the work
// ends.
QCoro::Task<bool> SettingsAction::run(std::function<QCoro::Task<void>()> action)
{
    // A second call during a run is turned away before it touches the error or the trace, so the
    // state of the running save stays intact.
    if (m_busy)
        co_return false;
    shell::ScreenGuard guard(this);
    // Busy is set and the old error cleared before changed is emitted, because the pages' update()
    // reads busy() in that signal and has to find the new state.
    m_busy = true;
    m_error = nullptr;
    m_trace.clear();
    showError();
    emit changed();
    // The outcome is kept in locals first, since the page may be closed while the work is awaited
    // and its members can't be written then.
    std::exception_ptr error;
    QString trace;
    try {
        // Calling the function sits inside the try as well, so an exception thrown while the task
        // is being created ends up in the error slot just like one thrown later.
        QCoro::Task<void> task = action();
        co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
        trace = shell::currentStackText();
    }
    // Nothing below may run without the page: the lines after this write members, redraw the slot
    // and emit a signal.
    if (!guard)
        co_return false;
    m_busy = false;
    m_error = error;
    m_trace = trace;
    showError();
    emit changed();
    co_return !error;
}

// Passing a null error is how the slot is emptied, which run() relies on when it starts a new
// attempt.
void SettingsAction::showError()
{
    m_slot->showError(m_error, m_trace);
}

// ---- the page frame ----

SettingsPage::SettingsPage(state::ProviderContainer &container, const QString &title,
                           PageClose close, const QString &actionLabel, QWidget *parent)
    : QWidget(parent), m_container(container)
{
    setAutoFillBackground(true);
    m_column = scrollingPage(this, title, std::move(close), 12);
    // The title label comes into being inside scrollingPage(), so it can be looked up only after
    // that call. The result may be null, which setTitle() and title() both check for.
    m_title = findChild<QLabel *>(QStringLiteral("pageTitle"));
    // The action belongs to the column's own widget, which exists only once the column has been
    // built, so this has to stay last.
    m_action = new SettingsAction(actionLabel, m_column->parentWidget());
}

void SettingsPage::setTitle(const QString &title)
{
    if (m_title)
        m_title->setText(title);
}

QString SettingsPage::title() const
{
    return m_title ? m_title->text() : QString();
}

// The bar starts hidden, and each screen's update() shows it while a save runs. It is added at the
// column's current end, so the moment of the call decides its place on the page.
QProgressBar *SettingsPage::addBusyBar()
{
    auto *bar = shell::buildBusyBar(QStringLiteral("saveProgress"), m_column->parentWidget());
    bar->setVisible(false);
    m_column->addWidget(bar);
    return bar;
}

// ---- Currency ----

CurrencySettingsScreen::CurrencySettingsScreen(state::ProviderContainer &container,
                                               PageClose close, QWidget *parent)
    : SettingsPage(container, QStringLiteral("Currency"), std::move(close),
                   QStringLiteral("Currency"), parent)
{
    setObjectName(QStringLiteral("currencySettingsScreen"));
    QWidget *inner = column()->parentWidget();
    column()->addWidget(paragraph(
        QStringLiteral("Every dollar figure on a generated invoice, quote, or receipt — and "
                       "everywhere else in the app — is shown with this currency's symbol."),
        inner));
    column()->addSpacing(4);
    // The shared type-ahead field; its list floats over the rest of the page.
    m_currency = new shell::CurrencySearchField(shell::defaultCurrency(), inner, inner);
    column()->addWidget(m_currency);
    column()->addSpacing(4);
    m_save = filledButton(QStringLiteral("Save"), QStringLiteral("saveButton"), inner);
    column()->addWidget(m_save, 0, Qt::AlignLeft);
    m_busy = addBusyBar();
    column()->addWidget(action().errorSlot());
    column()->addStretch(1);

    // Picking from the list only records the choice. Nothing is written until Save, which reads
    // m_selected and not the text of the field.
    connect(m_currency, &shell::CurrencySearchField::chosen, this,
            [this](const shell::CurrencyOption &option) { m_selected = option; });
    // A click handler can't await, so the coroutine is launched detached, with a label that names
    // the page and the step.
    connect(m_save, &QPushButton::clicked, this,
            [this] { shell::launchDetached(save(), QStringLiteral("Currency: save")); });
    connect(&action(), &SettingsAction::changed, this, [this] { update(); });
    // The config may arrive after the page has opened. The direct call below covers the case where
    // it is already there, and this listener covers the later arrival.
    state::listenWhileAlive(this, m_container, shell::regionConfigProvider,
                            [this](const auto &, const auto &) { applyConfig(); });
    applyConfig();
}

QLineEdit *CurrencySettingsScreen::searchField() const
{
    return m_currency->field();
}

QList<shell::CurrencyOption> CurrencySettingsScreen::offered() const
{
    return m_currency->suggestions();
}

bool CurrencySettingsScreen::listShown() const
{
    return m_currency->listShown();
}

// Turns the stored symbol into a currency option and selects it, the first time a config is
// loaded. Later calls skip that part, so a choice the user has made but not saved survives a
// config refresh, and they just bring the button up to date.
void CurrencySettingsScreen::applyConfig()
{
    const std::optional<shell::RegionConfig> config = loadedConfig(m_container);
    if (config && !m_initialised) {
        m_selected = shell::CurrencyOption::forSymbol(config->currencySymbol);
        m_currency->select(*m_selected);
        m_initialised = true;
    }
    update();
}

// Does in code what a pick from the list does: the recorded choice and the field are set together
// so that they can't disagree.
void CurrencySettingsScreen::choose(const shell::CurrencyOption &option)
{
    m_selected = option;
    m_currency->select(option);
}

void CurrencySettingsScreen::update()
{
    const bool saving = action().busy();
    // Save stays disabled until a config has loaded, because the edit in save() changes one field
    // of an existing config and needs one to start from.
    m_save->setEnabled(!saving && loadedConfig(m_container).has_value());
    m_busy->setVisible(saving);
}

QCoro::Task<void> CurrencySettingsScreen::save()
{
    // These checks repeat what the button's state shows and go further, since save() can be called
    // without the button and the button doesn't look at the workspace or at m_selected.
    if (!referenceListsId(m_container) || !loadedConfig(m_container) || !m_selected ||
        action().busy())
        co_return;
    shell::ScreenGuard guard(this);
    // The work gets a pointer to the container and a copy of the choice, not this, so it can run
    // to its end even if the page is closed during the save.
    state::ProviderContainer *container = &m_container;
    const shell::CurrencyOption chosen = *m_selected;
    std::function<QCoro::Task<void>()> work = [container, chosen]() -> QCoro::Task<void> {
        // The edit receives a whole config and hands it back with just the symbol replaced, so the
        // business name, the tax settings and the rest pass through unchanged.
        workspace::RegionConfigEdit edit = [chosen](shell::RegionConfig config) {
            config.currencySymbol = chosen.symbol;
            return config;
        };
        co_await workspace::saveRegionConfigWith(*container, std::move(edit));
    };
    const bool saved = co_await action().run(std::move(work));
    // The page is tested before the message is shown, as the message needs it as parent. A failed
    // save gets no message here because run() has already put the error into the slot.
    if (guard && saved)
        shell::showSnackMessage(this, QStringLiteral("Done — now billing in ") + chosen.name +
                                          QLatin1Char('.'));
}

// ---- Business Name ----

BusinessNameScreen::BusinessNameScreen(state::ProviderContainer &container, PageClose close,
                                       QWidget *parent)
    : SettingsPage(container, QStringLiteral("Business Name"), std::move(close),
                   QStringLiteral("Business Name"), parent)
{
    setObjectName(QStringLiteral("businessNameScreen"));
    QWidget *inner = column()->parentWidget();
    column()->addWidget(paragraph(QStringLiteral("Shown on the home screen and lets you tell this "
                                                 "project apart from any others you manage."),
                                  inner));
    auto *label = new QLabel(QStringLiteral("Business name"), inner);
    m_field = new QLineEdit(inner);
    m_field->setObjectName(QStringLiteral("businessNameField"));
    m_field->setAccessibleName(QStringLiteral("Business name"));
    label->setBuddy(m_field);
    m_required = errorText(QStringLiteral("Required"), inner);
    m_required->setObjectName(QStringLiteral("requiredText"));
    column()->addWidget(label);
    column()->addWidget(m_field);
    column()->addWidget(m_required);
    m_save = filledButton(QStringLiteral("Save"), QStringLiteral("saveButton"), inner);
    column()->addWidget(m_save, 0, Qt::AlignLeft);
    m_busy = addBusyBar();
    column()->addWidget(action().errorSlot());
    column()->addStretch(1);

    // Each change of the text re-evaluates the "Required" note and the Save button, including the
    // change made by the prefill.
    connect(m_field, &QLineEdit::textChanged, this, [this] { update(); });
    connect(m_save, &QPushButton::clicked, this,
            [this] { shell::launchDetached(save(), QStringLiteral("Business Name: save")); });
    connect(&action(), &SettingsAction::changed, this, [this] { update(); });
    state::listenWhileAlive(this, m_container, shell::regionConfigProvider,
                            [this](const auto &, const auto &) { update(); });
    update();
}

void BusinessNameScreen::update()
{
    const std::optional<shell::RegionConfig> config = loadedConfig(m_container);
    if (config && !m_prefilled) {
        // Set ahead of setText() so that the nested update() gets past this branch and reaches the
        // lines below, which set the note and the button. It also limits the prefill to the first
        // loaded config, so a later refresh doesn't overwrite typing.
        m_prefilled = true;
        m_field->setText(config->businessName); // re-enters update() through textChanged
        return;
    }
    // Text of spaces alone counts as empty, which matches save(): it trims the name before it
    // checks and stores it.
    const bool empty = m_field->text().trimmed().isEmpty();
    m_required->setVisible(empty);
    m_save->setEnabled(!action().busy() && config.has_value() && !empty);
    m_busy->setVisible(action().busy());
}

QCoro::Task<void> BusinessNameScreen::save()
{
    // The name is read and trimmed once, before any await, so what gets stored is what the field
    // held at the click. For example, "  Hill Farm " is stored as "Hill Farm".
    const QString name = m_field->text().trimmed();
    if (!referenceListsId(m_container) || !loadedConfig(m_container) || name.isEmpty() ||
        action().busy())
        co_return;
    shell::ScreenGuard guard(this);
    state::ProviderContainer *container = &m_container;
    std::function<QCoro::Task<void>()> work = [container, name]() -> QCoro::Task<void> {
        workspace::RegionConfigEdit edit = [name](shell::RegionConfig config) {
            config.businessName = name;
            return config;
        };
        co_await workspace::saveRegionConfigWith(*container, std::move(edit));
    };
    const bool saved = co_await action().run(std::move(work));
    if (guard && saved)
        shell::showSnackMessage(this, QStringLiteral("Business name updated."));
}

// ---- Business % ----

BusinessUseScreen::BusinessUseScreen(state::ProviderContainer &container, PageClose close,
                                     QWidget *parent)
    : SettingsPage(container, QStringLiteral("Business %"), std::move(close),
                   QStringLiteral("Business %"), parent)
{
    setObjectName(QStringLiteral("businessUseScreen"));
    QWidget *inner = column()->parentWidget();
    // Everything the user can edit sits in this one widget, so rebuild() can hide the whole form
    // while data is loading. The busy bar and the error slot stay outside it and keep working on
    // their own.
    m_form = new QWidget(inner);
    auto *form = new QVBoxLayout(m_form);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(12);
    form->addWidget(paragraph(
        QStringLiteral("A default business-use % for a category (e.g. \"75\" for a vehicle used "
                       "75% for business) prefills the cashbook export's Business % row "
                       "automatically, instead of leaving it blank to retype every year. Leave a "
                       "category blank to keep filling it in by hand after each export."),
        m_form));
    m_rows = new QVBoxLayout;
    m_rows->setSpacing(6);
    form->addLayout(m_rows);
    m_save = filledButton(QStringLiteral("Save"), QStringLiteral("saveButton"), m_form);
    form->addWidget(m_save, 0, Qt::AlignLeft);
    column()->addWidget(m_form);
    m_busy = addBusyBar();
    column()->addWidget(action().errorSlot());
    column()->addStretch(1);

    connect(m_save, &QPushButton::clicked, this,
            [this] { shell::launchDetached(save(), QStringLiteral("Business %: save")); });
    connect(&action(), &SettingsAction::changed, this, [this] { update(); });
    // The page needs three sources: the category names, the stored percentages and the workspace.
    // They may load in any order, so a change in one of them runs rebuild(), which checks whether
    // all are there.
    state::listenWhileAlive(this, m_container, workspace::categoryNamesProvider,
                            [this](const auto &, const auto &) { rebuild(); });
    state::listenWhileAlive(this, m_container, workspace::businessUsePercentagesProvider,
                            [this](const auto &, const auto &) { rebuild(); });
    state::listenWhileAlive(this, m_container, workspace::workspaceProvider,
                            [this](const auto &, const auto &) { rebuild(); });
    rebuild();
}

// Shows a spinner until all sources are loaded, then keeps one row for each category. Rows are
// remade when the list of names changes, not when the percentages change, so typed values aren't
// replaced by a refresh.
void BusinessUseScreen::rebuild()
{
    const auto names = m_container.read(workspace::categoryNamesProvider).valueOrNone();
    const auto percentages =
        m_container.read(workspace::businessUsePercentagesProvider).valueOrNone();
    const bool ready = names && percentages && referenceListsId(m_container);
    if (!ready) {
        // Created only if there is none yet, because rebuild() can run several times before the
        // data is complete and would otherwise stack up spinners.
        if (!m_status) {
            auto *spinner = shell::buildLoadingIndicator(QStringLiteral("pageLoading"),
                                                         column()->parentWidget());
            column()->insertWidget(0, spinner, 0, Qt::AlignHCenter);
            m_status = spinner;
        }
        m_form->setVisible(false);
        return;
    }
    // deleteLater() acts once control is back in the event loop, so the spinner is hidden first to
    // keep it from showing beside the form. Clearing the pointer lets a new one be made if the
    // data becomes unavailable again.
    if (m_status) {
        m_status->hide();
        m_status->deleteLater();
        m_status = nullptr;
    }
    m_form->setVisible(true);
    // The zero count matters on the first pass with no categories: both lists are empty and so
    // equal, yet the "No categories yet." label still has to be added. With that label in place
    // the count is 1 and later passes skip the work.
    if (*names != m_categories || m_rows->count() == 0) {
        while (QLayoutItem *item = m_rows->takeAt(0)) {
            if (QWidget *w = item->widget()) {
                // The fields stay in the map (and keep their text) while the page is open.
                if (!w->property("categoryRow").toBool()) {
                    w->hide();
                    w->deleteLater();
                } else {
                    w->hide();
                }
            }
            // Deletes the layout item alone. The row widget is owned by the form, so a hidden row
            // lives on and can be added again below.
            delete item;
        }
        m_categories = *names;
        if (m_categories.isEmpty()) {
            auto *none = paragraph(QStringLiteral("No categories yet."), m_form);
            none->setObjectName(QStringLiteral("noCategories"));
            m_rows->addWidget(none);
        }
        for (const QString &category : m_categories) {
            // A category seen before gets its old row back with the text it held. If "Fuel" drops
            // out of the list and later returns, its row is shown again with the value typed
            // earlier instead of the stored one.
            QLineEdit *field = m_fields.value(category);
            QWidget *row = field ? field->parentWidget() : nullptr;
            if (!row) {
                row = new QWidget(m_form);
                row->setProperty("categoryRow", true);
                auto *line = new QGridLayout(row);
                line->setContentsMargins(0, 0, 0, 0);
                auto *name = new QLabel(category, row);
                name->setWordWrap(true);
                line->addWidget(name, 0, 0);
                field = new QLineEdit(row);
                field->setObjectName(QStringLiteral("percentField"));
                field->setProperty("category", category);
                field->setFixedWidth(90);
                field->setAlignment(Qt::AlignRight);
                field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
                field->setAccessibleName(category + QStringLiteral(" business %"));
                // Looks for the stored percentage by name and takes the first match. A category
                // without one keeps a blank field.
                for (const auto &[stored, value] : *percentages)
                    if (stored == category) {
                        field->setText(shell::formatNumberCompact(value));
                        break;
                    }
                line->addWidget(field, 0, 1);
                line->addWidget(new QLabel(QStringLiteral("%"), row), 0, 2);
                auto *fieldError = errorText(QString::fromUtf8(kNotANumberText), row);
                fieldError->setObjectName(QStringLiteral("percentError"));
                fieldError->setVisible(false);
                line->addWidget(fieldError, 1, 0, 1, 3, Qt::AlignRight);
                line->setColumnStretch(0, 1);
                m_fields.insert(category, field);
                m_fieldErrors.insert(category, fieldError);
                // Connected once, when the row is created. Doing it for reused rows too would make
                // each keystroke run update() several times.
                connect(field, &QLineEdit::textChanged, this, [this] { update(); });
            }
            row->show();
            m_rows->addWidget(row);
        }
    }
    update();
}

void BusinessUseScreen::update()
{
    const bool saving = action().busy();
    bool allValid = true;
    // Goes by the current categories and not by the field map, which still holds fields of
    // categories that have left the list. Bad text in such a hidden field therefore doesn't block
    // Save.
    for (const QString &category : m_categories) {
        QLineEdit *field = m_fields.value(category);
        if (!field)
            continue;
        // Fields are locked during a save, so what they show stays equal to the values that save()
        // has copied.
        field->setEnabled(!saving);
        const bool valid = shell::parsePercentText(field->text()).valid;
        markInvalid(field, !valid);
        m_fieldErrors.value(category)->setVisible(!valid);
        allValid = allValid && valid;
    }
    m_save->setEnabled(!saving && allValid);
    m_busy->setVisible(saving);
}

QCoro::Task<void> BusinessUseScreen::save()
{
    const std::optional<QString> refs = referenceListsId(m_container);
    if (!refs || action().busy())
        co_return;
    // What each category's field holds now; a field that holds no number is refused here, so
    // nothing is cleared by a slip of the keyboard.
    QList<QPair<QString, std::optional<double>>> values;
    for (const QString &category : m_categories) {
        // Text is parsed again here because save() must not depend on the last update(). A
        // category without a field is handled as blank text.
        const QLineEdit *field = m_fields.value(category);
        const shell::PercentText text =
            shell::parsePercentText(field ? field->text() : QString());
        if (!text.valid)
            co_return;
        values.append({category, text.value});
    }
    shell::ScreenGuard guard(this);
    state::ProviderContainer *container = &m_container;
    const QString id = *refs;
    std::function<QCoro::Task<void>()> work = [container, id, values]() -> QCoro::Task<void> {
        // The service is fetched inside the work, so a failure to get it is reported through the
        // error slot like a failed write. The shared pointer keeps it alive across the awaits
        // below.
        std::shared_ptr<workspace::BusinessUseService> service =
            container->read(workspace::businessUseServiceProvider);
        // Categories are written one after another, each awaited before the next starts. Blank
        // fields are sent too, with whatever optional value the parser gave, so clearing a field
        // reaches the service.
        for (const auto &[category, percentage] : values) {
            const QString name = category;
            const std::optional<double> value = percentage;
            co_await service->setPercentage(id, name, value);
        }
        // Announced once, after the last write has returned, and not once for each category.
        shell::wrote(*container, shell::Write::businessUseChanged);
    };
    const bool saved = co_await action().run(std::move(work));
    if (guard && saved)
        shell::showSnackMessage(this, QStringLiteral("Done — saved."));
}

// ---- Tax ----

TaxSettingsScreen::TaxSettingsScreen(state::ProviderContainer &container, PageClose close,
                                     QWidget *parent)
    : SettingsPage(container, QStringLiteral("Tax"), std::move(close), QStringLiteral("Tax"),
                   parent)
{
    setObjectName(QStringLiteral("taxSettingsScreen"));
    QWidget *inner = column()->parentWidget();
    column()->addWidget(paragraph(
        QStringLiteral("Every country/region calls this something different — pick yours from "
                       "the list, or choose Custom to type your own. Choose None to not track "
                       "tax at all."),
        inner));
    auto *choiceLabel = new QLabel(QStringLiteral("Tax name"), inner);
    m_choice = new QComboBox(inner);
    m_choice->setObjectName(QStringLiteral("taxChoice"));
    m_choice->addItems(shell::taxNameChoices());
    choiceLabel->setBuddy(m_choice);
    column()->addWidget(choiceLabel);
    column()->addWidget(m_choice);
    m_customLabel = new QLabel(QStringLiteral("Custom tax name"), inner);
    m_custom = new QLineEdit(inner);
    m_custom->setObjectName(QStringLiteral("customTaxName"));
    m_custom->setPlaceholderText(QStringLiteral("e.g. Levy, Duty"));
    m_customLabel->setBuddy(m_custom);
    column()->addWidget(m_customLabel);
    column()->addWidget(m_custom);

    // Groups what makes sense only when there is a tax, so update() can hide it all at once when
    // the name is empty.
    m_taxFields = new QWidget(inner);
    auto *taxColumn = new QVBoxLayout(m_taxFields);
    taxColumn->setContentsMargins(0, 0, 0, 0);
    taxColumn->setSpacing(6);
    m_inclusive = new QCheckBox(m_taxFields);
    m_inclusive->setObjectName(QStringLiteral("inclusiveSwitch"));
    m_inclusive->setChecked(true);
    m_inclusiveText = paragraph(QString(), m_taxFields);
    taxColumn->addWidget(m_inclusive);
    taxColumn->addWidget(m_inclusiveText);
    taxColumn->addSpacing(8);
    m_rateLabel = new QLabel(m_taxFields);
    m_rate = new QLineEdit(m_taxFields);
    m_rate->setObjectName(QStringLiteral("taxRateField"));
    m_rate->setPlaceholderText(QStringLiteral("e.g. 10"));
    m_rate->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_rate->setMaximumWidth(200);
    m_rateLabel->setBuddy(m_rate);
    m_rateError = errorText(QString::fromUtf8(kNotANumberText), m_taxFields);
    m_rateError->setObjectName(QStringLiteral("rateError"));
    taxColumn->addWidget(m_rateLabel);
    taxColumn->addWidget(m_rate);
    taxColumn->addWidget(m_rateError);
    taxColumn->addWidget(paragraph(QStringLiteral("Used to auto-fill new receipts — always "
                                                  "overridable on an individual receipt"),
                                   m_taxFields));
    column()->addWidget(m_taxFields);

    m_save = filledButton(QStringLiteral("Save"), QStringLiteral("saveButton"), inner);
    column()->addWidget(m_save, 0, Qt::AlignLeft);
    m_busy = addBusyBar();
    column()->addWidget(action().errorSlot());
    column()->addStretch(1);

    // The activated signal comes from the user's pick and not from setCurrentText(), so choose()
    // can set the box itself without being called again.
    connect(m_choice, &QComboBox::activated, this,
            [this](int index) { choose(m_choice->itemText(index)); });
    // The text is stored untrimmed. If the trailing space in "Sales " were dropped here, update()
    // would write "Sales" back into the field and "Sales Tax" could not be typed. The textEdited
    // signal isn't sent for setText(), so that write-back doesn't loop.
    connect(m_custom, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_name = text;
        update();
    });
    connect(m_rate, &QLineEdit::textChanged, this, [this] { update(); });
    connect(m_save, &QPushButton::clicked, this,
            [this] { shell::launchDetached(save(), QStringLiteral("Tax: save")); });
    connect(&action(), &SettingsAction::changed, this, [this] { update(); });
    state::listenWhileAlive(this, m_container, shell::regionConfigProvider,
                            [this](const auto &, const auto &) { fill(); });
    fill();
}

// Loads the stored settings into the fields once. Setting the rate can run update() halfway
// through, by way of textChanged, so the closing update() is what settles the page after all
// values are in.
void TaxSettingsScreen::fill()
{
    const std::optional<shell::RegionConfig> config = loadedConfig(m_container);
    if (config && !m_filled) {
        m_filled = true;
        m_name = config->taxName;
        // A stored rate of 0 is shown as an empty field, so the placeholder is visible instead of
        // a "0" to delete.
        m_rate->setText(config->defaultTaxRatePercent == 0
                            ? QString()
                            : shell::formatNumberCompact(config->defaultTaxRatePercent));
        m_inclusive->setChecked(config->taxInclusive);
        // Selecting the entry in code doesn't run choose(), so m_name keeps the loaded name, which
        // matters for a name that isn't in the list.
        m_choice->setCurrentText(shell::taxChoiceFor(config->taxName));
    }
    update();
}

// Changes the name and leaves the choice box alone, just as typing in the custom field does.
void TaxSettingsScreen::setTaxName(const QString &name)
{
    m_name = name;
    update();
}

// None empties the name and a listed entry becomes the name. Custom leaves the name as it is, so
// going from "GST" to Custom starts the custom field with "GST" to edit. The box is set first
// because update() reads it.
void TaxSettingsScreen::choose(const QString &choice)
{
    m_choice->setCurrentText(choice);
    if (choice == shell::kTaxChoiceNone)
        m_name.clear();
    else if (choice != shell::kTaxChoiceCustom)
        m_name = choice;
    update();
}

// Redraws the page from m_name, the choice box, the rate text and the busy state. The trimmed name
// supplies the page title, the switch text and the rate label: "GST" gives "Inclusive of GST" and
// "Default GST rate (%)".
void TaxSettingsScreen::update()
{
    const QString trimmed = m_name.trimmed();
    setTitle(trimmed.isEmpty() ? QStringLiteral("Tax") : trimmed);
    const bool custom = m_choice->currentText() == shell::kTaxChoiceCustom;
    m_customLabel->setVisible(custom);
    m_custom->setVisible(custom);
    // Written only when it differs, because setText() moves the cursor to the end and would
    // disturb someone typing in the middle of the name.
    if (m_custom->text() != m_name)
        m_custom->setText(m_name);
    m_taxFields->setVisible(!trimmed.isEmpty());
    m_inclusive->setText(QStringLiteral("Inclusive of ") + trimmed);
    m_inclusiveText->setText(QStringLiteral("On: the amounts you enter already include ") +
                             trimmed + QStringLiteral(". Off: ") + trimmed +
                             QStringLiteral(" gets added on top."));
    m_rateLabel->setText(QStringLiteral("Default ") + trimmed + QStringLiteral(" rate (%)"));
    const bool rateValid = shell::parsePercentText(m_rate->text()).valid;
    markInvalid(m_rate, !rateValid);
    m_rateError->setVisible(!rateValid);
    const bool saving = action().busy();
    m_choice->setEnabled(!saving);
    // With no tax name the rate field is hidden, so a bad rate there must not block Save. This is
    // the same condition that save() applies.
    m_save->setEnabled(!saving && loadedConfig(m_container).has_value() &&
                       (rateValid || trimmed.isEmpty()));
    m_busy->setVisible(saving);
}

QCoro::Task<void> TaxSettingsScreen::save()
{
    if (!referenceListsId(m_container) || !loadedConfig(m_container) || action().busy())
        co_return;
    const QString name = m_name.trimmed();
    const shell::PercentText rate = shell::parsePercentText(m_rate->text());
    // A rate that is no number is refused at its field; hidden behind "None" it keeps the
    // stored value instead of turning into 0.
    if (!rate.valid && !name.isEmpty())
        co_return;
    const bool inclusive = m_inclusive->isChecked();
    // Valid text with a number gives that number, and valid text without one gives 0. Invalid text
    // gets here only when the name is empty, and it yields nullopt, which makes the edit below
    // skip the rate.
    const std::optional<double> rateValue =
        rate.valid ? std::optional<double>(rate.value.value_or(0)) : std::nullopt;
    shell::ScreenGuard guard(this);
    state::ProviderContainer *container = &m_container;
    std::function<QCoro::Task<void>()> work = [container, name, inclusive,
                                               rateValue]() -> QCoro::Task<void> {
        workspace::RegionConfigEdit edit = [name, inclusive, rateValue](shell::RegionConfig c) {
            c.taxName = name;
            c.taxInclusive = inclusive;
            if (rateValue)
                c.defaultTaxRatePercent = *rateValue;
            return c;
        };
        co_await workspace::saveRegionConfigWith(*container, std::move(edit));
    };
    const bool saved = co_await action().run(std::move(work));
    if (guard && saved)
        shell::showSnackMessage(this, name.isEmpty()
                                          ? QStringLiteral("Done — tax tracking is now off.")
                                          : QStringLiteral("Done — tax settings saved."));
}

// ---- builders ----

QWidget *buildCurrencyPage(const HomeContext &context, PageClose close)
{
    // The page is created without a parent, so the caller takes ownership of it. The context's
    // container must not be null, as it is dereferenced here.
    return new CurrencySettingsScreen(*context.container, std::move(close));
}

QWidget *buildBusinessNamePage(const HomeContext &context, PageClose close)
{
    return new BusinessNameScreen(*context.container, std::move(close));
}

QWidget *buildBusinessUsePage(const HomeContext &context, PageClose close)
{
    return new BusinessUseScreen(*context.container, std::move(close));
}

QWidget *buildTaxPage(const HomeContext &context, PageClose close)
{
    return new TaxSettingsScreen(*context.container, std::move(close));
}

} // namespace home
