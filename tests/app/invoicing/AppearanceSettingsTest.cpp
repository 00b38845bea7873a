// Customize Appearance and the Invoicing settings screen over the fake Google server, with the
// real PDF rasteriser for the previews and the fake file picker for the logo.

#include "EditorFixture.h"

#include "PluginTestSupport.h"

#include <fakes/PlatformFakes.h>
#include <invoicing/settings/AppearanceScreen.h>
#include <invoicing/settings/InvoicingSettingsScreen.h>
#include <pdf_raster/PdfRasterPlugin.h>
#include <shell/screens/ErrorPanel.h>
#include <shell/widgets/SnackMessage.h>
#include <workspace/settings/DriveSettings.h>
#include <workspace/settings/PropertyLimits.h>

#include <QBuffer>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>

using namespace invoicing;
using ::testing::HasSubstr;
using testsupport::runTask;
using testsupport::waitUntil;

namespace {

// A real picture, so it passes the check that refuses unreadable logo files. Tests also write it
// under a .JPG name, where the name and not these bytes decides the stored type.
QByteArray pngBytes()
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Looks the message up by the screen's window; an empty string means that no message is showing
// there.
QString snack(QWidget *screen)
{
    shell::SnackMessage *m = shell::SnackMessage::current(screen->window());
    return m ? m->text() : QString();
}

} // namespace

TEST(HexColour, TheFormsThatReadAndTheOnesThatDoNot)
{
    // Six digits mean an opaque colour, eight put alpha first, so "#80FF0000" is red at alpha
    // 0x80. Outer spaces and one leading # are accepted. The forms with 0x or a sign have a length
    // of six or eight characters that a lenient number parser could accept, so they pin down that
    // every character must be a hex digit.
    const std::pair<const char *, std::optional<QRgb>> cases[] = {
        {"#FF0000", qRgba(255, 0, 0, 255)},     {"ff0000", qRgba(255, 0, 0, 255)},
        {" #1a1A1a ", qRgba(26, 26, 26, 255)},  {"#80FF0000", qRgba(255, 0, 0, 0x80)},
        {"80ff0000", qRgba(255, 0, 0, 0x80)},   {"#F00", std::nullopt},
        {"red", std::nullopt},                  {"#FF00000", std::nullopt},
        {"", std::nullopt},                     {"##FF0000", std::nullopt},
        {"#GG0000", std::nullopt},              {"0x00FF00", std::nullopt},
        {"0XFFAABB", std::nullopt},             {"+FF00000", std::nullopt},
        {"-FF00000", std::nullopt},             {"#FF00 000", std::nullopt},
    };
    for (const auto &[text, expected] : cases) {
        // Names the text in the failure message, since the ASSERT below ends the whole test at the
        // first mismatch.
        SCOPED_TRACE(text);
        const std::optional<QColor> colour = parseHexColour(QString::fromLatin1(text));
        ASSERT_EQ(colour.has_value(), expected.has_value());
        if (colour) {
            EXPECT_EQ(colour->rgba(), *expected);
        }
    }
}

TEST(ColourRowTest, TypingPickingAndTheParentsValueComingBack)
{
    QList<QColor> changes;
    // The test plays the parent: the callback collects the reported colours, and syncHexField is
    // called by hand to hand a value back.
    ColourRow row(QStringLiteral("Heading"), QStringLiteral("Business name and the invoice title"),
                  QColor(0x1A, 0x1A, 0x1A), [&](QColor c) { changes << c; });
    row.show();
    EXPECT_EQ(row.hexField()->text(), QStringLiteral("#1A1A1A"));

    // A typed colour goes up; the same colour coming back leaves the typed text alone.
    row.hexField()->setText(QStringLiteral("#aabbcc"));
    row.hexFieldChanged(row.hexField()->text());
    // Setting the text and passing it on count as one change together.
    ASSERT_EQ(changes.size(), 1);
    row.syncHexField(changes.last());
    EXPECT_EQ(row.hexField()->text(), QStringLiteral("#aabbcc"));
    // Text that does not read changes nothing; a new value from the parent rewrites the field.
    row.hexFieldChanged(QStringLiteral("red"));
    EXPECT_EQ(changes.size(), 1);
    // A value from the parent is not reported back: the count is still 1 after the cancelled
    // dialog below.
    row.syncHexField(QColor(0, 0x80, 0));
    EXPECT_EQ(row.hexField()->text(), QStringLiteral("#008000"));

    // The picker: "Cancel" changes nothing, "Done" passes the pending colour and writes it.
    {
        // The clicker is set up before pickColour runs, because the task does not finish until the
        // dialog, titled after the row's label, has been answered.
        DialogClicker cancel({{QStringLiteral("Heading"), QStringLiteral("Cancel")}});
        runTask(row.pickColour());
        EXPECT_EQ(changes.size(), 1);
    }
    // The field gets text that is no colour, so it shows that "Done" rewrites it. The picker still
    // offers the row's last valid colour, the green from the sync above, and that is what gets
    // reported.
    row.hexField()->setText(QStringLiteral("typed"));
    DialogClicker done({{QStringLiteral("Heading"), QStringLiteral("Done")}});
    runTask(row.pickColour());
    ASSERT_EQ(changes.size(), 2);
    EXPECT_EQ(changes.last(), QColor(0, 0x80, 0));
    EXPECT_EQ(row.hexField()->text(), QStringLiteral("#008000"));
}

TEST(InvoicingFields, NumbersLabelsAndLogoNames)
{
    // Outer spaces and a sign are fine; trailing letters, a fraction or an empty field give no
    // number at all, not a partial one such as 12 from "12a".
    const std::pair<const char *, std::optional<qint64>> numbers[] = {
        {"12a", std::nullopt}, {"-3", -3}, {" 7 ", 7}, {"+8", 8}, {"", std::nullopt},
        {"1.5", std::nullopt}};
    for (const auto &[text, expected] : numbers)
        EXPECT_EQ(wholeNumberField(QString::fromLatin1(text)), expected) << text;
    EXPECT_EQ(sampleDocumentNumber(QStringLiteral("INV-"), 7), QStringLiteral("INV-0007"));
    // Padding goes up to four digits and longer numbers are kept whole: 7 becomes 0007, 12345
    // stays as it is.
    EXPECT_EQ(sampleDocumentNumber(QStringLiteral("INV-"), 12345), QStringLiteral("INV-12345"));
    EXPECT_EQ(sampleDocumentNumber(QStringLiteral("Q-"), 3), QStringLiteral("Q-0003"));

    EXPECT_EQ(businessNumberLabelChoice(QString()), QStringLiteral("None"));
    EXPECT_EQ(businessNumberLabelChoice(QStringLiteral("VAT number")), QStringLiteral("VAT number"));
    // A stored label outside the offered list selects "Custom...", while an empty one means
    // "None".
    EXPECT_EQ(businessNumberLabelChoice(QStringLiteral("Tax ID")), QStringLiteral("Custom..."));

    // Both slash styles are cut off whatever the platform. The type comes from the extension
    // regardless of case, and names without a known one, here "logo" and the .gif, fall back to
    // image/png.
    const std::tuple<const char *, const char *, const char *> logos[] = {
        {"C:\\Users\\me\\Pictures\\Logo.JPG", "Logo.JPG", "image/jpeg"},
        {"/home/me/Pictures/brand.webp", "brand.webp", "image/webp"},
        {"/home/me/logo", "logo", "image/png"},
        {"/home/me/odd.name.gif", "odd.name.gif", "image/png"},
    };
    for (const auto &[path, name, type] : logos) {
        EXPECT_EQ(logoFileName(QString::fromLatin1(path)), QString::fromLatin1(name));
        EXPECT_EQ(logoMimeType(QString::fromLatin1(name)), QString::fromLatin1(type));
    }
}

// Screens over the editor fixture's fake server, with the real rasteriser on the harness
// messenger. The helpers open a screen and wait until it holds its settings, so tests can touch
// the controls straight away; settings and region must be changed before opening.
class SettingsScreens : public EditorFixture
{
protected:
    void SetUp() override { PdfRasterPluginRegisterWithRegistrar(harness.registrar()); }

    std::unique_ptr<AppearanceScreen> openAppearance()
    {
        AppearanceTimings timings;
        // Short enough to keep the tests quick, yet long enough that edits made in one go fall
        // into the same window.
        timings.previewDebounce = std::chrono::milliseconds(40);
        auto screen = std::make_unique<AppearanceScreen>(container(), timings);
        screen->resize(420, 900);
        screen->show();
        EXPECT_TRUE(waitUntil([&] { return screen->isInitialised(); }));
        return screen;
    }

    std::unique_ptr<InvoicingSettingsScreen> openSettings()
    {
        InvoicingSettingsScreen::Dialogs d;
        // Replaces the confirmation dialog, so removing the logo needs no click; a test sets
        // removeAnswer to choose the reply.
        d.confirmRemoveLogo = [this](QWidget *) -> QCoro::Task<bool> { co_return removeAnswer; };
        auto screen = std::make_unique<InvoicingSettingsScreen>(container(), pages.stack(), d);
        screen->resize(420, 900);
        screen->show();
        EXPECT_TRUE(waitUntil([&] { return screen->isFilled(); }));
        return screen;
    }

    // Waits until a preview has been started and none is scheduled or running. The count is needed
    // because right after opening nothing may be scheduled yet, which would look like being done.
    // The ASSERT leaves this helper only, so a timeout is recorded as a failure but the calling
    // test goes on.
    static void waitPreview(AppearanceScreen &screen)
    {
        ASSERT_TRUE(waitUntil([&] {
            return screen.previewsStarted() > 0 && !screen.isPreviewScheduled() &&
                   !screen.isPreviewRunning();
        }, std::chrono::seconds(30)));
    }

    shell::RegionConfig regionNow()
    {
        // Reads through a fresh DriveSettings instead of the container, so the answer is what the
        // server holds and not what a provider has cached. With nothing stored it gives the
        // default config.
        workspace::DriveSettings drive(gateways.pair.properties, gateways.pair.drive);
        return runTask(drive.readRegionConfig(std::nullopt, ws.referenceListsSpreadsheetId))
            .value_or(shell::RegionConfig{});
    }

    plugintest::PluginHarness harness{"PdfRasterPlugin"};
    bool removeAnswer = true;
};

// ---- appearance ----

TEST_F(SettingsScreens, AppearancePreviewsDebounceAndShowTheLatest)
{
    auto screen = openAppearance();
    waitPreview(*screen);
    ASSERT_TRUE(screen->previewImage().has_value());
    EXPECT_FALSE(screen->previewImage()->isNull());
    // Later counts are compared with this one, so the number of previews made while opening does
    // not matter.
    const int before = screen->previewsStarted();

    // Rapid colour edits build one preview, with the last colour.
    QLineEdit *hex = screen->colourRow(QStringLiteral("Background"))->hexField();
    // The three edits run without returning to the event loop, so the debounce timer cannot fire
    // between them.
    for (const char *text : {"#FFEEEE", "#FFDDDD", "#80FF0000"}) {
        hex->setText(QString::fromLatin1(text));
        screen->colourRow(QStringLiteral("Background"))->hexFieldChanged(hex->text());
    }
    EXPECT_TRUE(screen->isPreviewScheduled());
    waitPreview(*screen);
    EXPECT_EQ(screen->previewsStarted(), before + 1);
    // The preview request keeps the typed alpha of 0x80, while the style made from the state
    // carries the same red fully opaque.
    EXPECT_EQ(screen->lastPreviewRequest()->backgroundColour.rgba(), qRgba(255, 0, 0, 0x80));
    EXPECT_EQ(screen->state().style().background, QColor(255, 0, 0));

    // Text that does not read leaves the colour as it was.
    screen->colourRow(QStringLiteral("Heading"))->hexFieldChanged(QStringLiteral("#F00"));
    EXPECT_EQ(screen->state().heading, QColor(0x1A, 0x1A, 0x1A));
    EXPECT_FALSE(screen->isPreviewScheduled());

    // Two previews at once: only the one started last is shown.
    screen->setPreviewTemplate(InvoiceTemplate::modern);
    screen->setPreviewTemplate(InvoiceTemplate::bold);
    waitPreview(*screen);
    EXPECT_EQ(screen->previewsStarted(), before + 3);
    EXPECT_EQ(screen->lastPreviewRequest()->layout, InvoiceTemplate::bold);
    EXPECT_TRUE(screen->previewImage().has_value());

    // A pending rebuild does not outlive its screen.
    screen->colourRow(QStringLiteral("Heading"))->hexFieldChanged(QStringLiteral("#000000"));
    EXPECT_TRUE(screen->isPreviewScheduled());
    screen.reset();
    // Twice the 40 ms debounce, so a timer that had survived the screen would fire within this
    // wait.
    QTest::qWait(80);
}

TEST_F(SettingsScreens, AppearanceControlsAndTheSample)
{
    // Stored before the screen opens, so the preview has to fill in a placeholder name. The
    // placeholder must not reach the stored settings, which is checked after the save below.
    settings.businessName.clear();
    storeSettings();
    auto screen = openAppearance();
    waitPreview(*screen);
    EXPECT_EQ(screen->lastPreviewRequest()->settings.businessName, QStringLiteral("Your Business"));
    // The sample has a number of its own; the stored next invoice number is 7.
    EXPECT_EQ(screen->lastPreviewRequest()->number, QStringLiteral("INV-0001"));
    EXPECT_EQ(screen->lastPreviewRequest()->lineItems.size(), 2u);
    EXPECT_NEAR(screen->lastPreviewRequest()->lineItems[0].taxAmount, 100.0, 1e-9);

    // The slider's ends.
    screen->logoSlider()->setValue(screen->logoSlider()->minimum());
    EXPECT_EQ(screen->sizeText(), QStringLiteral("Size \u2014 50%"));
    screen->logoSlider()->setValue(screen->logoSlider()->maximum());
    EXPECT_EQ(screen->sizeText(), QStringLiteral("Size \u2014 200%"));
    EXPECT_DOUBLE_EQ(screen->state().logoScale, 2.0);

    // The accent switch off and on again restores "follow the theme".
    screen->setAccentFollowsTheme(false);
    // With the switch off the accent holds a colour of its own and its row appears; an empty
    // accent stands for the theme's.
    EXPECT_TRUE(screen->state().accent.has_value());
    EXPECT_TRUE(screen->colourRow(QStringLiteral("Accent"))->isVisibleTo(screen.get()));
    screen->setAccentFollowsTheme(true);
    EXPECT_FALSE(screen->state().accent.has_value());
    EXPECT_FALSE(screen->colourRow(QStringLiteral("Accent"))->isVisibleTo(screen.get()));

    // Bold is previewed, not stored; Save pressed twice saves once.
    screen->setPreviewTemplate(InvoiceTemplate::bold);
    waitPreview(*screen);
    // Drops the requests made while loading, so the count below covers the saves alone.
    gateways.server->clearRequests();
    // The task starts running at the call and is kept without waiting for it. The screen is
    // therefore already saving when the second save is tried.
    auto first = screen->save();
    EXPECT_TRUE(screen->isSaving());
    runTask(screen->save()); // does nothing while the first runs
    // A task can be moved but not copied, and runTask takes it over to wait for its end.
    runTask(std::move(first));
    EXPECT_EQ(gateways.server->countOf(QStringLiteral("drive.files.update")), 1);
    EXPECT_EQ(snack(screen.get()), QStringLiteral("Done \u2014 appearance saved."));
    const InvoiceSettings stored = settingsNow();
    // Bold was chosen for the preview only, so the stored template is still the fixture's.
    EXPECT_EQ(stored.templateId, settings.templateId);
    EXPECT_FALSE(stored.style.accentOverride.has_value());
    EXPECT_DOUBLE_EQ(stored.style.logoScale, 2.0);
    EXPECT_TRUE(stored.businessName.isEmpty());

    // Reset brings the defaults back, keeps the preview template and stores nothing.
    screen->resetToDefaults();
    EXPECT_DOUBLE_EQ(screen->state().logoScale, 1.0);
    EXPECT_EQ(screen->state().previewTemplate, InvoiceTemplate::bold);
    // The server still holds the 200 % saved above while the screen shows 100 %: a reset becomes
    // lasting only with another save.
    EXPECT_DOUBLE_EQ(settingsNow().style.logoScale, 2.0);
    // Lets the preview caused by the reset finish before the screen is destroyed.
    waitPreview(*screen);
}

TEST_F(SettingsScreens, AppearanceWaitsForTheStoredSettingsAndRefusesAfterAFailedLoad)
{
    // Saved while the settings still load: the stored business stays.
    {
        auto screen = std::make_unique<AppearanceScreen>(container());
        EXPECT_FALSE(screen->isReady());
        // The save waits for the load to arrive before it writes. Writing at once would replace
        // the stored name and number with the defaults the screen starts from.
        runTask(screen->save());
        EXPECT_EQ(settingsNow().businessName, QStringLiteral("Brindle Farm"));
        EXPECT_EQ(settingsNow().nextInvoiceNumber, 7);
        // The first preview, started once the settings arrived, ends before the screen goes.
        ASSERT_TRUE(waitUntil([&] {
            return screen->previewsStarted() > 0 && !screen->isPreviewRunning();
        }, std::chrono::seconds(30)));
    }
    // A failed load: the screen stays busy and a save shows "Save failed".
    rebuildContainer();
    // From here on, reading the Reference Lists file fails, so the settings provider ends in an
    // error after its retries.
    fault("GET", ws.referenceListsSpreadsheetId, 500, false, 100);
    auto screen = std::make_unique<AppearanceScreen>(container());
    screen->show();
    ASSERT_TRUE(waitUntil([&] { return container().read(invoiceSettingsProvider).hasError(); },
                          std::chrono::seconds(30)));
    EXPECT_FALSE(screen->isReady());
    EXPECT_FALSE(screen->isInitialised());
    // Has to be ready before the save, which does not finish until its error dialog is closed.
    DialogClicker clicker({{QStringLiteral("Save failed"), QStringLiteral("OK")}});
    runTask(screen->save(), std::chrono::seconds(60));
    // Checked first because the next line reads the text of the dialog that was seen.
    ASSERT_TRUE(clicker.finished());
    EXPECT_THAT(clicker.seenTexts[0].toStdString(), HasSubstr("Could not save: "));
}

// ---- invoicing settings ----

TEST_F(SettingsScreens, TheBusinessNumberLabelChoices)
{
    auto screen = openSettings();
    EXPECT_EQ(screen->labelChoice(), QStringLiteral("ABN"));
    EXPECT_EQ(screen->field(QStringLiteral("businessNumber"))->text(),
              QStringLiteral("12 345 678 901"));
    EXPECT_TRUE(screen->field(QStringLiteral("businessNumber"))->isVisibleTo(screen.get()));

    // Custom after "VAT number" keeps it in the custom label.
    screen->chooseLabel(QStringLiteral("VAT number"));
    screen->chooseLabel(QStringLiteral("Custom..."));
    // Switching to "Custom..." starts from the label chosen before, so the user edits it instead
    // of typing it again.
    EXPECT_EQ(screen->field(QStringLiteral("Custom label"))->text(), QStringLiteral("VAT number"));
    EXPECT_TRUE(screen->field(QStringLiteral("Custom label"))->isVisibleTo(screen.get()));
    runTask(screen->saveInvoicingSettings());
    // What gets stored is the label's text, not the word "Custom...".
    EXPECT_EQ(regionNow().businessNumberLabel, QStringLiteral("VAT number"));
    EXPECT_EQ(snack(screen.get()), QStringLiteral("Done \u2014 invoicing details saved."));
    screen.reset();
    region = regionNow(); // the regional settings as stored, read afresh
    rebuildContainer();
    screen = openSettings();
    // The choice is worked out from the stored text, so a custom label equal to an offered one
    // comes back as that one.
    EXPECT_EQ(screen->labelChoice(), QStringLiteral("VAT number"));

    // None hides the number and stores an empty label; the number itself stays.
    screen->chooseLabel(QStringLiteral("None"));
    EXPECT_FALSE(screen->field(QStringLiteral("businessNumber"))->isVisibleTo(screen.get()));
    runTask(screen->saveInvoicingSettings());
    EXPECT_TRUE(regionNow().businessNumberLabel.isEmpty());
    // The number is kept although its field is hidden, so choosing a label again later brings it
    // back.
    EXPECT_EQ(settingsNow().businessNumber, QStringLiteral("12 345 678 901"));
}

TEST_F(SettingsScreens, TheNumberFieldsAndTheSamples)
{
    region.defaultTaxRatePercent = 0; // the sample then uses 10 %
    auto screen = openSettings();
    // The order matters: the unreadable "12a" must leave the fixture's 7 in place, -3 then really
    // changes it, and " 7 " changes it back.
    const std::pair<const char *, qint64> cases[] = {{"12a", 7}, {"-3", -3}, {" 7 ", 7}};
    for (const auto &[text, stored] : cases) {
        screen->field(QStringLiteral("Next invoice #"))->setText(QString::fromLatin1(text));
        runTask(screen->saveInvoicingSettings());
        EXPECT_EQ(settingsNow().nextInvoiceNumber, stored) << text;
    }

    // The samples: numbers from the fields, tax at 10 %, headings by kind.
    auto preview = [&](const QString &kind) {
        QString text;
        QString title;
        // The preview task does not finish until its page is closed, so the reading and closing
        // have to run from the event loop while runTask waits. The timer is queued first and then
        // waits for the page to appear on the stack.
        QTimer::singleShot(0, [&] {
            ASSERT_TRUE(waitUntil([&] { return pages.top() != nullptr; }, std::chrono::seconds(30)));
            auto *p = qobject_cast<PdfPreviewScreen *>(pages.top());
            ASSERT_NE(p, nullptr);
            text = pdfText(p->options().pdf);
            title = p->options().title;
            // A sample is not a real document, so its preview offers no sharing.
            EXPECT_FALSE(p->options().onShare);
            // Closing the page is what lets previewSampleDocument return; text and title were
            // copied out before.
            p->findChild<QPushButton *>(QStringLiteral("previewClose"))->click();
        });
        runTask(screen->previewSampleDocument(kind), std::chrono::seconds(60));
        EXPECT_FALSE(screen->isRendering());
        EXPECT_EQ(title, QStringLiteral("Preview"));
        return text;
    };
    // Set in the fields but not saved: the samples must use what is on the screen, while the
    // stored numbers stay as they were.
    screen->field(QStringLiteral("Next invoice #"))->setText(QStringLiteral("12345"));
    screen->field(QStringLiteral("Business name"))->clear();
    const QString invoice = preview(QStringLiteral("invoice"));
    EXPECT_THAT(invoice.toStdString(), HasSubstr("INV-12345"));
    // 112.727 rounded to cents.
    EXPECT_THAT(invoice.toStdString(), HasSubstr("112.73")); // 10 % of 1127.27
    EXPECT_THAT(invoice.toStdString(), HasSubstr("Your Business"));
    screen->field(QStringLiteral("Next quote #"))->setText(QStringLiteral("7"));
    screen->field(QStringLiteral("Quote heading"))->setText(QStringLiteral("Estimate"));
    const QString quote = preview(QStringLiteral("quote"));
    // The quote takes its number from its own field, padded to four digits like the invoice's.
    EXPECT_THAT(quote.toStdString(), HasSubstr("Q-0007"));
    EXPECT_THAT(quote.toStdString(), HasSubstr("Estimate"));
    (void)preview(QStringLiteral("receipt"));
    // One page for each of the three samples.
    EXPECT_EQ(pages.shown.size(), 3);
    EXPECT_EQ(screen->lastError(), nullptr);
    // Nothing was stored by the previews.
    EXPECT_EQ(settingsNow().nextQuoteNumber, 3);
}

TEST_F(SettingsScreens, UploadingAndRemovingTheLogo)
{
    auto &drive = gateways.server->drive();
    // Registered before the screen opens; the upload looks the logo folder up by this name.
    ws.subfolderIds.insert(QStringLiteral("Invoice Logos"),
                           drive.addFolder(QStringLiteral("Invoice Logos"), root));
    // Answers the file picker's calls on the harness messenger, in place of a system dialog.
    fakes::FakeFilePicker picker(&harness.messenger());
    QTemporaryDir folder;
    // Writes a file for the picker to offer. The file object is closed when the lambda returns, so
    // the content is on disk before the path is used.
    auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile f(folder.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    auto screen = openSettings();
    EXPECT_EQ(screen->logoBoxState(), LogoBoxState::none);

    // Not a picture: refused before anything is uploaded.
    picker.answerFiles({write(QStringLiteral("notes.png"), "just text")});
    runTask(screen->uploadInvoiceLogo());
    ASSERT_NE(screen->lastError(), nullptr);
    EXPECT_THAT(shell::errorText(screen->lastError()).toStdString(),
                HasSubstr("is not a picture this app can read"));
    EXPECT_TRUE(drive.filesNamed(QStringLiteral("Invoice Logo - notes.png")).isEmpty());

    // A Windows-style name (a real file name on Linux) with an upper-case extension; the other
    // edits on the screen stay unsaved.
    screen->field(QStringLiteral("Business name"))->setText(QStringLiteral("Renamed Farm"));
    picker.answerFiles({write(QStringLiteral("C:\\Users\\me\\Pictures\\Logo.JPG"), pngBytes())});
    runTask(screen->uploadInvoiceLogo());
    const auto uploaded = drive.filesNamed(QStringLiteral("Invoice Logo - Logo.JPG"));
    ASSERT_EQ(uploaded.size(), 1);
    // Taken from the extension, read without regard to case; the bytes themselves are PNG.
    EXPECT_EQ(uploaded[0]->mimeType, QStringLiteral("image/jpeg"));
    EXPECT_EQ(uploaded[0]->parents,
              QStringList{ws.subfolderIds.value(QStringLiteral("Invoice Logos"))});
    // The upload stores the logo's id right away, without a save, yet the business name typed
    // above must not go along with it.
    EXPECT_EQ(settingsNow().logoFileId, uploaded[0]->id);
    EXPECT_EQ(settingsNow().businessName, QStringLiteral("Brindle Farm"));
    EXPECT_EQ(screen->logoBoxState(), LogoBoxState::loaded);
    EXPECT_EQ(screen->findChild<QPushButton *>(QStringLiteral("logoButton"))->text(),
              QStringLiteral("Change logo"));

    // Save afterwards: the edits, and the new logo kept.
    runTask(screen->saveInvoicingSettings());
    EXPECT_EQ(settingsNow().businessName, QStringLiteral("Renamed Farm"));
    // The save writes the whole settings, so it must carry the id set by the upload and not the
    // empty one the screen was opened with.
    EXPECT_EQ(settingsNow().logoFileId, uploaded[0]->id);

    // Reopened: the logo is downloaded into its box.
    screen.reset();
    // A new screen starts without the picture, so reaching the loaded state here shows that the
    // stored id leads to a download.
    screen = openSettings();
    ASSERT_TRUE(waitUntil([&] { return screen->logoBoxState() == LogoBoxState::loaded; }));

    // Removal after "Remove": gone from the settings, the file left in Drive.
    runTask(screen->removeInvoiceLogo());
    EXPECT_TRUE(settingsNow().logoFileId.isEmpty());
    EXPECT_EQ(screen->logoBoxState(), LogoBoxState::none);
    EXPECT_FALSE(drive.filesNamed(QStringLiteral("Invoice Logo - Logo.JPG"))[0]->trashed);

    // A Linux path without an extension goes into the root folder when there is no logo folder.
    ws.subfolderIds.remove(QStringLiteral("Invoice Logos"));
    // The screen goes before the container it was built on is replaced; the rebuilt one then works
    // with the workspace without a logo folder.
    screen.reset();
    rebuildContainer();
    screen = openSettings();
    picker.answerFiles({write(QStringLiteral("logo"), pngBytes())});
    runTask(screen->uploadInvoiceLogo());
    const auto plain = drive.filesNamed(QStringLiteral("Invoice Logo - logo"));
    ASSERT_EQ(plain.size(), 1);
    EXPECT_EQ(plain[0]->mimeType, QStringLiteral("image/png"));
    // Without a logo folder the upload still succeeds and lands in the root folder.
    EXPECT_EQ(plain[0]->parents, QStringList{root});
}

TEST_F(SettingsScreens, AFailedLoadIsNeverWrittenBackAsDefaults)
{
    // Set before the screen opens, so its very first load fails.
    fault("GET", ws.referenceListsSpreadsheetId, 500, false, 100);
    auto screen = std::make_unique<InvoicingSettingsScreen>(container(), pages.stack());
    screen->show();
    ASSERT_TRUE(waitUntil([&] { return container().read(invoiceSettingsProvider).hasError(); },
                          std::chrono::seconds(30)));
    ASSERT_TRUE(waitUntil([&] { return screen->isFilled(); }));
    // After the failure the fields show defaults: 1, while the server holds 7. Saving what is on
    // the screen would therefore reset the numbering and could hand out numbers already used.
    EXPECT_EQ(screen->field(QStringLiteral("Next invoice #"))->text(), QStringLiteral("1"));
    runTask(screen->saveInvoicingSettings(), std::chrono::seconds(60));
    EXPECT_NE(screen->lastError(), nullptr);
    EXPECT_NE(screen->findChild<shell::ErrorPanel *>(), nullptr);
    // The faults have to go first, since settingsNow reads from the same file.
    gateways.server->clearFaults();
    EXPECT_EQ(settingsNow().businessName, QStringLiteral("Brindle Farm"));
    EXPECT_EQ(settingsNow().nextInvoiceNumber, 7);
}

TEST_F(SettingsScreens, SettingsTooLongForDriveFailBeforeAnythingIsSent)
{
    // The Reference Lists file already holds other settings: 12 slots taken besides the
    // regional eight the save writes first.
    workspace::AppProperties others;
    // 12 slots here and the regional eight make 20, the same number the direct check below starts
    // from.
    for (int i = 0; i < 12; ++i)
        others.insert(QStringLiteral("other%1").arg(i), QStringLiteral("x"));
    runTask(gateways.pair.properties->update(ws.referenceListsSpreadsheetId, others));
    auto screen = openSettings();
    // 800 characters make the invoicing settings need more room than those 20 slots leave.
    screen->field(QStringLiteral("Default invoice notes"))->setText(QString(800, QLatin1Char('n')));
    runTask(screen->saveInvoicingSettings());
    ASSERT_NE(screen->lastError(), nullptr);
    EXPECT_THAT(shell::errorText(screen->lastError()).toStdString(),
                HasSubstr("The invoicing settings are too long to save"));
    // The notes on the server are unchanged, so the length check ran before the invoicing settings
    // were written.
    EXPECT_EQ(settingsNow().defaultNotes, settings.defaultNotes);

    // The check itself: count against what the file holds, removals free their slots.
    InvoiceSettings big = settings;
    big.defaultNotes = QString(800, QLatin1Char('n'));
    const AppPropertiesUpdate update = big.toPropertiesUpdate();
    AppProperties full;
    for (int i = 0; i < 20; ++i)
        full.insert(QStringLiteral("other%1").arg(i), QStringLiteral("x"));
    // The same update fails on top of 20 foreign entries and passes when nothing is known about
    // the file, so it is the total that counts and not the long notes by themselves.
    EXPECT_THROW(checkInvoiceSettingsFit(full, update), workspace::PropertyLimitError);
    EXPECT_NO_THROW(checkInvoiceSettingsFit(std::nullopt, update));
}
