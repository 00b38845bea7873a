// The e-mail import screen's rules (mail search, filter file, search link, address rule), the
// address chooser's debounced checks and the screen itself over scripted services.
#include <intake/email/AddressChooserDialog.h>
#include <intake/email/EmailImportScreen.h>
#include <intake/email/InboundAddress.h>
#include <intake/email/MailFilter.h>
#include <shell/AppProviders.h>
#include <shell/widgets/SelectableChip.h>
#include <shell/widgets/SnackMessage.h>
#include <state/ProviderScope.h>
#include <signalwait/SignalWait.h>
#include <testsupport/RunTask.h>

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QCoro/QCoroTimer>
#include <QTimer>
#include <QToolButton>

#include <memory>

using testsupport::runTask;
using testsupport::waitUntil;

namespace {

// The expected feed, search link and host cases below spell out these same values, and the screen
// fixture hands them to its services, so a change here has to be carried into those expectations.
intake::MailServiceSettings mail()
{
    intake::MailServiceSettings s;
    s.atomNamespace = QStringLiteral("http://www.w3.org/2005/Atom");
    s.appsNamespace = QStringLiteral("http://schemas.google.com/apps/2006");
    s.webHost = QStringLiteral("mail.google.com");
    s.confirmHosts = {QStringLiteral("mail.google.com"), QStringLiteral("mail-settings.google.com")};
    return s;
}

// Terms are split at commas, trimmed, and dropped when blank, so "Tax, , Order ," becomes (Tax OR
// Order). A group with nothing in it is left out along with its parentheses, while a group of one
// keeps them. File types keep the order they were given in, and the query stays raw: quotes and
// ampersands are escaped only when a feed or link is built from it.
TEST(MailSearch, QueriesFromTypesAndTerms)
{
    struct Case
    {
        QStringList types;
        QString terms;
        const char *query;
    };
    const Case cases[] = {
        {{"pdf", "jpg", "jpeg", "png"}, "Tax, Receipt, Invoice, Order",
         "has:attachment (filename:pdf OR filename:jpg OR filename:jpeg OR filename:png) (Tax OR "
         "Receipt OR Invoice OR Order)"},
        {{}, "", "has:attachment"},
        {{}, "Tax, , Order ,", "has:attachment (Tax OR Order)"},
        {{"pdf", "jpeg", "png", "jpg"}, " ", // jpg unticked and ticked again: at the end
         "has:attachment (filename:pdf OR filename:jpeg OR filename:png OR filename:jpg)"},
        {{"png"}, "Bob's & Co", "has:attachment (filename:png) (Bob's & Co)"},
    };
    // c.query is a plain C string, so the result is turned into a std::string to compare contents
    // rather than pointers and to print readably on failure.
    for (const Case &c : cases)
        EXPECT_EQ(intake::gmailSearchQuery(c.types, c.terms).toStdString(), c.query);
}

TEST(MailSearch, FilterFileAndSearchLink)
{
    // A fixed UTC time makes the feed reproducible. The 42 milliseconds must come out padded as
    // .042, and the entry's id carries the same instant in microseconds, 1736089629042 ms followed
    // by 000.
    const QDateTime now(QDate(2025, 1, 5), QTime(15, 7, 9, 42), Qt::UTC);
    const QString feed = intake::mailFilterFeed(QStringLiteral("sam-b@in.example"),
                                                QStringLiteral("has:attachment (Bob's & <Co>)"),
                                                mail(), now);
    const QString expected = QStringLiteral(
        "<?xml version='1.0' encoding='UTF-8'?>\n"
        "<feed xmlns='http://www.w3.org/2005/Atom' xmlns:apps='http://schemas.google.com/apps/2006'>\n"
        "<title>Mail Filters</title>\n"
        "<id>tag:mail.google.com,2008:filters:</id>\n"
        "<updated>2025-01-05T15:07:09.042Z</updated>\n"
        "<author><name>Brindlecourt</name></author>\n"
        "<entry>\n"
        "<category term='filter'></category>\n"
        "<title>Mail Filter</title>\n"
        "<id>tag:mail.google.com,2008:filter:1736089629042000</id>\n"
        "<updated>2025-01-05T15:07:09.042Z</updated>\n"
        "<content></content>\n"
        "<apps:property name='hasTheWord' value='has:attachment (Bob&apos;s &amp; &lt;Co&gt;)'/>\n"
        "<apps:property name='forwardTo' value='sam-b@in.example'/>\n"
        "<apps:property name='shouldArchive' value='false'/>\n"
        "</entry>\n"
        "</feed>\n");
    // The whole feed is compared as text, so line breaks, attribute quoting and element order all
    // count. The search text holds an apostrophe, an ampersand and angle brackets to show that the
    // attribute value is escaped.
    EXPECT_EQ(feed.toStdString(), expected.toStdString());
    // The ampersands that begin the entities must not be escaped a second time: the three
    // characters become exactly three entities.
    EXPECT_EQ(intake::xmlEscape(QStringLiteral("\"&'")), QStringLiteral("&quot;&amp;&apos;"));

    // The query sits in the link's fragment, so a slash or hash inside it has to be encoded as %2F
    // and %23 or it would read as part of the link. The letter é becomes its two UTF-8 bytes,
    // %C3%A9, while parentheses and the apostrophe stay as they are. toEncoded is compared because
    // other string forms of a QUrl may decode some of this.
    EXPECT_EQ(intake::gmailSearchLink(QStringLiteral("has:attachment (Tax OR Bob's) é/#"), mail())
                  .toEncoded()
                  .toStdString(),
              "https://mail.google.com/mail/u/0/#search/"
              "has%3Aattachment%20(Tax%20OR%20Bob's)%20%C3%A9%2F%23");
}

// A link is accepted only over https and only when its host equals one of the configured hosts, in
// whatever case it is written. A longer host that merely begins with a configured name is refused,
// as are a user name before the host and an explicit port.
TEST(MailSearch, OnlyMailServiceLinksAreOpened)
{
    struct Case
    {
        const char *link;
        bool opened;
    };
    const Case cases[] = {
        {"https://mail-settings.google.com/mail/vf-abc", true},
        {"https://MAIL.google.com/mail/confirm?x=1", true},
        {"http://mail.google.com/mail/confirm", false},
        {"https://mail.google.com.evil.example/confirm", false},
        {"https://user@mail.google.com/confirm", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"https://mail.google.com:8443/x", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(intake::openableConfirmationLink(QString::fromUtf8(c.link), mail()).has_value(),
                  c.opened)
            << c.link;
}

// A name has 3 to 40 characters, made up of lower-case letters, digits and hyphens, with no hyphen
// at either end. The cases sit on both sides of each limit: 2 and 3 characters, 40 and 41.
TEST(InboundAddress, NameRuleAndLines)
{
    struct Case
    {
        QString name;
        bool follows;
    };
    const Case cases[] = {
        {"a", false}, {"ab", false}, {QString(41, 'a'), false}, {"abc", true}, {"a-b", true},
        {QString(40, 'z'), true}, {"-ab", false}, {"ab-", false}, {"a_b", false},
        {"ABC", false}, {"a b", false}, {"s9m", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(intake::followsInboundAddressRule(c.name), c.follows) << c.name.toStdString();

    // Nothing waiting gives an empty line rather than a sentence with a zero in it. QString's
    // equality treats null and empty alike, so either one passes here.
    EXPECT_EQ(intake::waitingLine(0), QString());
    EXPECT_EQ(intake::waitingLine(1), QStringLiteral("1 receipt waiting to be filed."));
    EXPECT_EQ(intake::waitingLine(2), QStringLiteral("2 receipts waiting to be filed."));

    // A time-out keeps its whole message; a foreign failure loses its type prefix.
    EXPECT_EQ(intake::addressChangeFailureMessage(std::make_exception_ptr(shell::TimeoutError(
                  QStringLiteral("No answer within 0:00:25"), std::chrono::seconds(25)))),
              QStringLiteral("No answer within 0:00:25"));
    // The prefix dropped here is a type name followed by a colon. The time-out text above has
    // colons of its own, and a cut at the first of them would leave only "00:25".
    EXPECT_EQ(intake::addressChangeFailureMessage(
                  std::make_exception_ptr(std::runtime_error("FormatException: Unexpected end"))),
              QStringLiteral("Unexpected end"));
}

// --- the chooser ----------------------------------------------------------------------------

struct PendingCheck
{
    QString name;
    // Calling this only sets a value that the waiting coroutine polls. The dialog hears of it once
    // the event loop has run, so a test has to wait after answering.
    std::function<void(bool)> answer;
    // Makes the same check end in a TransportError instead of an answer.
    std::function<void()> fail;
};

// Puts the dialog over a check that the tests settle by hand. Each started check adds an entry to
// checks, so the list's size tells how many were asked and its order tells which came first.
class Chooser : public ::testing::Test
{
protected:
    // The delay is 80 ms, short enough for a test to wait out and long enough for two type() calls
    // in a row to fall within it.
    void open(QString current = QStringLiteral("sam"))
    {
        auto *field = new QLineEdit(current);
        dialog = new intake::AddressChooserDialog(nullptr, field, current,
                                                  [this](QString name) { return check(name); },
                                                  std::chrono::milliseconds(80));
    }
    // The pointer is a QPointer, so it reads null if the dialog has already gone and the delete
    // then does nothing.
    void TearDown() override { delete dialog.data(); }

    // Every check waits until the test answers it.
    QCoro::Task<bool> check(QString name)
    {
        // Both flags live in shared pointers because the closures kept in checks and the
        // coroutine's frame each hold them, and neither is sure to outlast the other.
        auto state = std::make_shared<std::optional<bool>>();
        auto failed = std::make_shared<bool>(false);
        checks.append(PendingCheck{name, [state](bool v) { *state = v; },
                                   [failed] { *failed = true; }});
        // Sleeping between looks gives control back to the event loop, so several checks can wait
        // at once and be settled in any order.
        while (!*state && !*failed)
            co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        // A failure wins if both closures were called. Past this point the loop can only have
        // ended because an answer is there, so the double dereference below finds a value.
        if (*failed)
            throw shell::TransportError(QStringLiteral("offline"));
        co_return **state;
    }
    // setText replaces the whole text and emits textChanged but not textEdited, so a dialog that
    // listened for textEdited alone would miss these changes.
    void type(const QString &text) { dialog->field()->setText(text); }

    QPointer<intake::AddressChooserDialog> dialog;
    QList<PendingCheck> checks;
};

// The two type() calls follow each other without a turn of the event loop, so the first name's
// delay cannot run out between them.
TEST_F(Chooser, ANameExtendedWithinTheDelayIsCheckedOnceForTheLongerName)
{
    open();
    EXPECT_EQ(dialog->statusText(), intake::AddressChooserDialog::hintText());
    EXPECT_TRUE(dialog->saveEnabled()); // the current name
    type(QStringLiteral("sam-b"));
    type(QStringLiteral("sam-bo"));
    // The status changes and save goes off as soon as the name is typed, before the delay is over
    // and before any check has been asked.
    EXPECT_EQ(dialog->statusText(), QStringLiteral("Checking availability…"));
    EXPECT_FALSE(dialog->saveEnabled());
    ASSERT_TRUE(waitUntil([&] { return !checks.isEmpty(); }));
    // A check for the shorter name would be due after 80 ms, so by 150 ms it would have shown up
    // as a second entry.
    QTest::qWait(150);
    ASSERT_EQ(checks.size(), 1);
    EXPECT_EQ(checks.first().name, QStringLiteral("sam-bo"));
    checks.first().answer(true);
    ASSERT_TRUE(waitUntil([&] { return !dialog->checking(); }));
    EXPECT_EQ(dialog->statusText(), QStringLiteral("Available."));
    EXPECT_TRUE(dialog->saveEnabled());

    // Upper case and spaces are checked as the trimmed lower-case name; typing the current name
    // again needs no check.
    type(QStringLiteral("  SAM  "));
    // "  SAM  " becomes "sam", the name the dialog was opened with. The hint is back without a
    // wait, replacing the "Available." that belonged to sam-bo.
    EXPECT_EQ(dialog->statusText(), intake::AddressChooserDialog::hintText());
    EXPECT_TRUE(dialog->saveEnabled());
    // The underscore breaks the name rule, so save is off at once, with no answer from a check
    // involved.
    type(QStringLiteral("a_b"));
    EXPECT_FALSE(dialog->saveEnabled());
}

TEST_F(Chooser, ALateAnswerForAnOlderNameIsDropped)
{
    open();
    type(QStringLiteral("first"));
    // Waiting until the first check has really started matters: typed any sooner, the second name
    // would replace the first within the delay and only one check would ever run.
    ASSERT_TRUE(waitUntil([&] { return checks.size() == 1; }));
    type(QStringLiteral("second"));
    ASSERT_TRUE(waitUntil([&] { return checks.size() == 2; }));
    checks[1].answer(false);
    ASSERT_TRUE(waitUntil([&] { return !dialog->checking(); }));
    EXPECT_EQ(dialog->statusText(), QStringLiteral("Already taken — try another."));
    EXPECT_FALSE(dialog->saveEnabled()); // taken
    checks[0].answer(true); // the older name's answer comes last
    // 50 ms covers several 5 ms polls, enough for the older check to resume and deliver its answer
    // before the dialog is looked at again.
    QTest::qWait(50);
    // The optional tells "taken" from "not known". If the older answer were let through, this
    // would be true and save would come back on for a name that is taken.
    EXPECT_EQ(dialog->available(), std::optional<bool>(false));
    EXPECT_FALSE(dialog->saveEnabled());
}

// A failed check leaves availability unknown, which does not block saving. The name can still be
// refused when it is set, as the address test for the screen shows.
TEST_F(Chooser, AFailedCheckLeavesSaveOn)
{
    open();
    type(QStringLiteral("newname"));
    ASSERT_TRUE(waitUntil([&] { return checks.size() == 1; }));
    checks[0].fail();
    ASSERT_TRUE(waitUntil([&] { return !dialog->checking(); }));
    EXPECT_EQ(dialog->statusText(), intake::AddressChooserDialog::hintText());
    EXPECT_TRUE(dialog->saveEnabled());
}

// --- the screen -----------------------------------------------------------------------------

class Screen : public ::testing::Test
{
protected:
    // Fields that a service reads when it is called can be changed after this returns, but pending
    // has to be set first, since the screen may read the count as soon as it subscribes.
    void start(bool preferencesFail = false)
    {
        std::vector<state::Override> o;
        // The override reads the count through this pointer when its stream is opened and emits it
        // once. A later change to pending is not pushed to the screen.
        const int *p = &pending;
        o.push_back(intake::inboundPendingCountProvider.overrideWith(
            [p](state::Ref, state::StreamSink<int> sink) { sink.add(*p); }));
        o.push_back(intake::inboundConfirmationLinkProvider.overrideWith(
            [](state::Ref, state::StreamSink<std::optional<QString>> sink) {
                sink.add(std::nullopt);
            }));
        // The screen is built on this scope's container, so the scope is created before it and
        // released after it.
        scope = std::make_unique<state::ProviderScope>(state::ContainerOptions(), std::move(o));

        intake::EmailImportServices s;
        s.getAddress = [this]() -> QCoro::Task<intake::InboundReceiptAddress> {
            ++addressLoads;
            co_return intake::InboundReceiptAddress{token};
        };
        s.setAddress = [this](QString name) -> QCoro::Task<intake::InboundReceiptAddress> {
            // The refusal comes before token is touched, so a failed change leaves the stored name
            // as it was and the next getAddress still returns it.
            if (failSet)
                throw shell::AppError(QStringLiteral("That name is taken."));
            token = name;
            co_return intake::InboundReceiptAddress{name};
        };
        // Takes the place of the dialog: it records the name it was opened with and answers with
        // chooserAnswer, where nullopt stands for a cancelled dialog.
        s.chooseAddress = [this](QWidget *, QString current,
                                 intake::AddressChooserDialog::AvailabilityCheck)
            -> QCoro::Task<std::optional<QString>> {
            chooserOpenedWith = current;
            const std::optional<QString> answer = chooserAnswer;
            co_return answer;
        };
        s.loadPreferences = [this, preferencesFail]()
            -> QCoro::Task<std::optional<workspace::EmailFilterPreferences>> {
            // Counted before the wait, with its partner counted after it, so the two numbers
            // differ exactly while a load is held back. The second is raised before the throw, so
            // a failing load counts as ended too.
            ++preferenceLoads;
            signalwait::SignalWait released(releasePreferences.get(), &QTimer::timeout);
            co_await released.emitted();
            ++preferenceLoadsEnded;
            if (preferencesFail)
                throw shell::TransportError(QStringLiteral("offline"));
            // Read only after the release, so the test may still change stored while the load
            // waits.
            const std::optional<workspace::EmailFilterPreferences> preferences = stored;
            co_return preferences;
        };
        // Each save becomes one string, the types joined by commas, a bar and then the raw terms,
        // for example "png,pdf|Order, Tax".
        s.savePreferences = [this](QStringList types, QString terms) -> QCoro::Task<void> {
            saves.append(types.join(',') + QLatin1Char('|') + terms);
            co_return;
        };
        s.importNow = [this]() -> QCoro::Task<intake::InboundImportResult> {
            const intake::InboundImportResult result = importResult;
            co_return result;
        };
        s.openUrl = [this](QUrl url) -> QCoro::Task<bool> {
            opened.append(url);
            co_return true;
        };
        s.saveToDownloads = [this](QByteArray bytes, QString name, QString) {
            saved = bytes;
            savedName = name;
            return name;
        };
        s.copyText = [this](QString text) { copied = text; };
        s.mail = mail();
        // The typing test waits 120 ms, twice this delay, to show that no second save follows.
        s.timings.saveDelay = std::chrono::milliseconds(60);
        screen = new intake::EmailImportScreen(scope->container(), s);
        screen->resize(700, 900);
        screen->show();
    }
    // The screen has to go before the scope it was built on, and a test may already have deleted
    // it, in which case the QPointer is null and the delete does nothing.
    void TearDown() override
    {
        // A preference load the test left waiting ends before the screen goes.
        loadPreferences();
        EXPECT_TRUE(waitUntil([&] { return preferenceLoadsEnded == preferenceLoads; }));
        delete screen.data();
        scope.reset();
    }
    // The timer fires on the next turn of the event loop, not inside this call, so the caller must
    // wait for the effect. It can be called again, and with no load waiting the signal goes
    // unheard.
    void loadPreferences()
    {
        releasePreferences->setSingleShot(true);
        releasePreferences->start(0);
    }
    // Needs a living screen, since the message is looked up through its window. An empty string
    // means that none is showing.
    QString snack() const
    {
        auto *s = shell::SnackMessage::current(screen->window());
        return s ? s->text() : QString();
    }

    std::unique_ptr<QTimer> releasePreferences = std::make_unique<QTimer>();
    std::unique_ptr<state::ProviderScope> scope;
    QPointer<intake::EmailImportScreen> screen;
    int pending = 0;
    QString token = QStringLiteral("sam");
    int addressLoads = 0;
    int preferenceLoads = 0;
    int preferenceLoadsEnded = 0;
    bool failSet = false;
    std::optional<QString> chooserAnswer;
    QString chooserOpenedWith;
    std::optional<workspace::EmailFilterPreferences> stored;
    QStringList saves;
    intake::InboundImportResult importResult;
    QList<QUrl> opened;
    QByteArray saved;
    QString savedName;
    QString copied;
};

// The address arrives while the preferences are still held back, which proves that the controls
// are locked by the preference load and not by the page as a whole.
TEST_F(Screen, StoredChoicesLoadBeforeAnyChangeAndTypingSavesOnce)
{
    stored = workspace::EmailFilterPreferences{{"png", "pdf"}, "Order"};
    start();
    ASSERT_TRUE(waitUntil([&] { return screen->addressText().has_value(); }));
    // Until the stored choice is in, nothing can be changed (and so nothing overwritten).
    EXPECT_FALSE(screen->chip("jpg")->isEnabled());
    EXPECT_FALSE(screen->searchTermsField()->isEnabled());
    loadPreferences();
    ASSERT_TRUE(waitUntil([&] { return screen->searchTermsField()->isEnabled(); }));
    // The stored order, png before pdf, is kept in the query, and loading it does not count as a
    // change, so nothing is saved.
    EXPECT_EQ(screen->query(), QStringLiteral("has:attachment (filename:png OR filename:pdf) (Order)"));
    EXPECT_TRUE(saves.isEmpty());

    QLineEdit *terms = screen->searchTermsField();
    terms->setFocus();
    // Five key presses go in at the end of "Order". The query follows them at once, while saving
    // waits for a pause in the typing.
    QTest::keyClicks(terms, QStringLiteral(", Tax"));
    EXPECT_EQ(screen->query(), QStringLiteral("has:attachment (filename:png OR filename:pdf) (Order OR Tax)"));
    ASSERT_TRUE(waitUntil([&] { return !saves.isEmpty(); }));
    QTest::qWait(120);
    // Comparing the whole list proves both the content and the count: one save for five keys,
    // holding the final text.
    EXPECT_EQ(saves, QStringList{QStringLiteral("png,pdf|Order, Tax")});

    // A chip saves without the typing delay, as the next line looks at the list without waiting.
    // The new type goes to the end.
    screen->chip("jpg")->tap();
    EXPECT_EQ(saves.last(), QStringLiteral("png,pdf,jpg|Order, Tax"));
}

// A failed load still unlocks the controls, with every offered type and the default terms in
// place. The empty list of saves shows that these defaults are not written over what may be
// stored.
TEST_F(Screen, AFailedPreferenceLoadKeepsTheDefaults)
{
    start(true);
    loadPreferences();
    ASSERT_TRUE(waitUntil([&] { return screen->searchTermsField()->isEnabled(); }));
    EXPECT_EQ(screen->chosenFileTypes(), intake::offeredMailFileTypes());
    EXPECT_EQ(screen->searchTermsField()->text(), QStringLiteral("Tax, Receipt, Invoice, Order"));
    EXPECT_TRUE(saves.isEmpty());
}

TEST_F(Screen, AScreenClosedWhileItsPreferencesLoadLetsTheLoadEndQuietly)
{
    start();
    // The load has already begun when start() returns. Without this check the test could delete a
    // screen that had nothing pending and prove nothing.
    ASSERT_EQ(preferenceLoads, 1);
    delete screen.data();
    loadPreferences();
    EXPECT_TRUE(waitUntil([&] { return preferenceLoadsEnded == 1; }));
    EXPECT_TRUE(saves.isEmpty());
}

TEST_F(Screen, WaitingLineImportAndFilterDownload)
{
    pending = 1;
    importResult.filed = 0;
    importResult.failed = 1;
    importResult.firstError = QStringLiteral("Download failed (500) for x.");
    start();
    // The label is found by its object name and appears only once the count has reached the
    // screen, so its existence is what the test waits for.
    ASSERT_TRUE(waitUntil([&] { return screen->findChild<QLabel *>("waitingLine") != nullptr; }));
    EXPECT_EQ(screen->findChild<QLabel *>("waitingLine")->text(),
              QStringLiteral("1 receipt waiting to be filed."));
    screen->findChild<QToolButton *>("importNow")->click();
    ASSERT_TRUE(waitUntil([&] { return !screen->importing() && !snack().isEmpty(); }));
    // With nothing filed the message leaves out any success part and gives just the failed count
    // and the first error.
    EXPECT_EQ(snack(), QStringLiteral("1 could not be filed: Download failed (500) for x."));

    runTask(screen->downloadFilter());
    EXPECT_EQ(savedName, QStringLiteral("brindlecourt-gmail-filter.xml"));
    // Only the start of the address is checked, up to the @, so this test does not depend on the
    // domain.
    EXPECT_TRUE(saved.contains("value='sam@"));
    screen->openSearchLink();
    ASSERT_TRUE(waitUntil([&] { return !opened.isEmpty(); }));
    EXPECT_TRUE(opened.first().toEncoded().startsWith("https://mail.google.com/mail/u/0/#search/has%3Aattachment"));
}

TEST_F(Screen, ChangingTheAddress)
{
    start();
    ASSERT_TRUE(waitUntil([&] { return screen->addressText().has_value(); }));
    // Cancel sends nothing.
    runTask(screen->changeAddress());
    // chooserAnswer is still nullopt here, which counts as cancelling. The address has been loaded
    // just the once, so cancelling does not reload it.
    EXPECT_EQ(chooserOpenedWith, QStringLiteral("sam"));
    EXPECT_EQ(addressLoads, 1);

    failSet = true;
    chooserAnswer = QStringLiteral("sam-b");
    runTask(screen->changeAddress());
    EXPECT_TRUE(screen->findChild<QWidget *>("addressChangeError"));
    // After a refusal the old address stays on show beside the error. Building the expected text
    // with inboundAddress spares the test from knowing the domain.
    EXPECT_EQ(*screen->addressText(), intake::inboundAddress({QStringLiteral("sam")}));

    failSet = false;
    EXPECT_FALSE(screen->changingAddress());
    EXPECT_TRUE(screen->addressText().has_value());
    // Cleared so that the check below sees the name passed by the next call and not the one left
    // over from before. That name must be "sam", since the refused one never became current.
    chooserOpenedWith.clear();
    runTask(screen->changeAddress());
    EXPECT_EQ(chooserOpenedWith, QStringLiteral("sam"));
    EXPECT_EQ(token, QStringLiteral("sam-b"));
    QWidget *panel = screen->findChild<QWidget *>("addressChangeError");
    // Either outcome is accepted: the error panel may be removed or just hidden after a change
    // that worked.
    EXPECT_TRUE(!panel || panel->isHidden());
    EXPECT_EQ(snack(), QStringLiteral("Address updated."));
    // A change that worked loads the address again, and the reload may end after changeAddress
    // does, hence the wait for both the second load and the new text.
    ASSERT_TRUE(waitUntil([&] { return addressLoads == 2 && screen->addressText()
                                           == intake::inboundAddress({QStringLiteral("sam-b")}); }));
    EXPECT_FALSE(screen->changingAddress());
}

} // namespace
