/*
 * Drives the FilePicker facade end to end against the real QFileDialog, with a hook in place of a
 * person. A test calls answer() first, which installs the hook, and then runs a FilePicker task to
 * its end with runTask. When the dialog comes up, the hook copies its settings into the fixture
 * and accepts or rejects it. The tests then check both the paths that came back and the recorded
 * settings.
 */
#include "PluginTestSupport.h"

#include <file_picker/FilePickerPlugin.h>
#include <shell/platform/FilePicker.h>
#include <testsupport/RunTask.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using shell::FilePicker;
using shell::FileTypeGroup;
using testsupport::runTask;

namespace {

std::vector<FileTypeGroup> receiptTypes()
{
    FileTypeGroup receipts;
    receipts.label = QStringLiteral("receipts");
    receipts.extensions = QStringList{QStringLiteral("pdf"), QStringLiteral("jpg"), QStringLiteral("png")};
    std::vector<FileTypeGroup> groups;
    groups.push_back(receipts);
    return groups;
}

// Plays the user at the real (widget) dialog: looks at it, types a name, accepts or cancels.
class FilePickerPluginTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FilePickerPluginRegisterWithRegistrar(harness.registrar());
        // One name has an upper-case extension, to go with the upper-case patterns expected in the
        // name filter.
        for (const char *name : {"a.pdf", "b.PDF", "c.png"}) {
            QFile f(dir.filePath(QString::fromLatin1(name)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("x");
        }
        QDir(dir.path()).mkdir(QStringLiteral("sub"));
    }
    // The installed hook captures this, so it is replaced by an empty one before the fixture is
    // destroyed.
    void TearDown() override { FilePickerPluginSetDialogHookForTesting({}); }

    // Answers the next dialogs: typed is what goes into the name field ("" leaves it), later
    // answers on the next turn of the loop (as a person would), accept or cancel.
    void answer(QString typed, bool accept, bool later = false)
    {
        // The arguments are captured by copy because the hook runs after answer() has returned. It
        // stays installed until it is replaced, so one answer can serve several dialogs in a row.
        FilePickerPluginSetDialogHookForTesting([=, this](QFileDialog *dialog) {
            seen = dialog;
            filters = dialog->nameFilters();
            fileMode = dialog->fileMode();
            acceptMode = dialog->acceptMode();
            title = dialog->windowTitle();
            // This is the object name Qt's widget dialog gives its name field. If the child is not
            // found, edit is null, prefilled stays empty and nothing is typed.
            auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            prefilled = edit ? edit->text() : QString();
            visibleWhileAsked = dialog->isVisible();
            // Captures by copy again: with later set, this runs after the hook itself has
            // returned.
            auto act = [=, this] {
                // Bare names such as c.png are resolved against the dialog's directory, so it must
                // point at the temporary folder before accepting.
                dialog->setDirectory(dir.path());
                if (!typed.isEmpty() && edit)
                    edit->setText(typed);
                // accept() is protected in QFileDialog but public in QDialog. The call is virtual,
                // so QFileDialog's own handling of the typed names still runs.
                if (accept)
                    static_cast<QDialog *>(dialog)->accept();
                else
                    dialog->reject();
            };
            // With dialog as the context object, the timer call is dropped if the dialog is
            // destroyed first.
            if (later)
                QTimer::singleShot(0, dialog, act);
            else
                act();
        });
    }

    plugintest::PluginHarness harness{"FilePickerPlugin"};
    QTemporaryDir dir;
    QFileDialog *seen = nullptr;
    QStringList filters;
    QFileDialog::FileMode fileMode = QFileDialog::AnyFile;
    QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptOpen;
    QString title;
    QString prefilled;
    bool visibleWhileAsked = false;
};

TEST_F(FilePickerPluginTest, PicksSeveralFilesFilteredByTypeGroup)
{
    // The name field takes several files as quoted names separated by spaces; the result keeps
    // this order.
    answer(QStringLiteral("\"a.pdf\" \"b.PDF\""), true, /*later=*/true);
    const std::optional<QStringList> files =
        runTask(FilePicker::pickFiles(QStringLiteral("Import receipts"), receiptTypes(), true));
    ASSERT_TRUE(files.has_value());
    EXPECT_EQ(*files, (QStringList{dir.filePath(QStringLiteral("a.pdf")), dir.filePath(QStringLiteral("b.PDF"))}));
    EXPECT_EQ(fileMode, QFileDialog::ExistingFiles);
    EXPECT_EQ(title, QStringLiteral("Import receipts"));
    EXPECT_TRUE(visibleWhileAsked); // opened without blocking, not run modally
    ASSERT_EQ(filters.size(), 1);
    EXPECT_EQ(filters[0], QStringLiteral("receipts (*.pdf *.PDF *.jpg *.JPG *.png *.PNG)"));
}

TEST_F(FilePickerPluginTest, OneFileWhenSeveralAreNotAllowed)
{
    // Without later, the dialog is accepted inside the hook, before the hook returns.
    answer(QStringLiteral("c.png"), true);
    const std::optional<QStringList> files =
        runTask(FilePicker::pickFiles(QString(), receiptTypes(), false));
    ASSERT_TRUE(files.has_value());
    EXPECT_EQ(*files, QStringList{dir.filePath(QStringLiteral("c.png"))});
    EXPECT_EQ(fileMode, QFileDialog::ExistingFile);
}

TEST_F(FilePickerPluginTest, CancelGivesNone)
{
    answer(QString(), false, /*later=*/true);
    EXPECT_EQ(runTask(FilePicker::pickFiles(QString(), receiptTypes(), true)), std::nullopt);
    // This second hook replaces the first and cancels both the folder and the save dialog below.
    answer(QString(), false);
    EXPECT_EQ(runTask(FilePicker::pickFolder(QString())), std::nullopt);
    EXPECT_EQ(runTask(FilePicker::chooseSaveLocation(QString(), QStringLiteral("x.xlsx"), {})),
              std::nullopt);
}

TEST_F(FilePickerPluginTest, PicksAFolder)
{
    answer(QStringLiteral("sub"), true);
    const std::optional<QString> folder = runTask(FilePicker::pickFolder(QStringLiteral("Choose")));
    EXPECT_EQ(fileMode, QFileDialog::Directory);
    ASSERT_TRUE(folder.has_value());
    // Compared as QDir, so that a difference in spelling, such as a trailing slash, does not
    // matter.
    EXPECT_EQ(QDir(*folder), QDir(dir.filePath(QStringLiteral("sub"))));
}

TEST_F(FilePickerPluginTest, ChoosesASaveLocationStartingFromTheGivenName)
{
    FileTypeGroup sheets;
    sheets.label = QStringLiteral("Spreadsheets");
    // The extension has a leading dot here and none in receiptTypes(), yet the filter must come
    // out in the same form: *.xlsx, not *..xlsx.
    sheets.extensions = QStringList{QStringLiteral(".xlsx")};
    std::vector<FileTypeGroup> groups;
    groups.push_back(sheets);
    // Nothing is typed, so the accepted path is the suggested name inside the temporary folder.
    answer(QString(), true);
    const std::optional<QString> path = runTask(
        FilePicker::chooseSaveLocation(QStringLiteral("Save"), QStringLiteral("Vehicle Logbook.xlsx"), groups));
    EXPECT_EQ(acceptMode, QFileDialog::AcceptSave);
    EXPECT_EQ(prefilled, QStringLiteral("Vehicle Logbook.xlsx"));
    EXPECT_EQ(filters, QStringList{QStringLiteral("Spreadsheets (*.xlsx *.XLSX)")});
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(*path, dir.filePath(QStringLiteral("Vehicle Logbook.xlsx")));
}

} // namespace
