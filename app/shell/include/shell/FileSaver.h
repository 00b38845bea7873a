#pragma once

#include <http/HttpTransport.h>

#include <QByteArray>
#include <QString>

#include <memory>

class QTemporaryFile;

namespace shell {

// Hands the user files: every file goes into the Downloads folder (the documents folder when the
// platform has none) under a name that never replaces an existing file. Stateless; every call
// looks the folders up again. Write failures reach the caller.
class FileSaver
{
public:
    // The name a file gets when cleaning leaves nothing of the one asked for.
    static QString defaultFileName() { return QStringLiteral("download"); }

    // The Downloads folder, else the documents folder.
    static QString downloadsFolder();

    // Writes the bytes into the Downloads folder; returns the path written. The MIME type and
    // title are for platforms with a share sheet and are not used on the desktop.
    static QString saveBytesToDownloads(const QByteArray &bytes, const QString &fileName,
                                        const QString &mimeType = {}, const QString &title = {});

    // The same into a sub-folder (created when missing; a name that cleans to nothing means the
    // Downloads folder itself).
    static QString writeBytesToDownloads(const QByteArray &bytes, const QString &fileName,
                                         const QString &subFolder);

    // A free path in the folder for the name: the name itself, else "stem (2).ext",
    // "stem (3).ext" and so on, split at the last dot.
    static QString uniqueDownloadFile(const QString &folder, const QString &fileName);

    // Puts the link on the clipboard; the desktop hands no e-mail to a mail program, so the
    // answer is false and the caller asks the user to paste the link.
    static bool shareLinkByEmail(const QString &link, const QString &subject = {});
};

// A file for a sub-folder of Downloads written as its bytes arrive (a download's body sink):
// they go into a hidden temporary file in that folder, and commit() puts them on the disk and
// gives the file the name writeBytesToDownloads would (never replacing a file). Until then no
// file stands under the name, and one dropped uncommitted takes its temporary file with it.
class DownloadFile : public http::HttpBodySink
{
public:
    // Creates the sub-folder when missing (throws when it cannot).
    DownloadFile(QString fileName, const QString &subFolder);
    ~DownloadFile() override;

    bool begin() override;
    bool write(const char *data, qsizetype size) override;
    QString errorString() const override { return m_error; }

    // The path written; throws when the bytes cannot be kept.
    QString commit();

private:
    QString m_folder;
    QString m_fileName;
    std::unique_ptr<QTemporaryFile> m_file;
    QString m_error;
};

// The nine characters that cannot stand in a file name become "_", control characters go, and
// so do leading dots (no hidden names) and trailing spaces and dots. A name longer than 255
// bytes of UTF-8 is cut at a character boundary, keeping its extension. The result may be
// empty.
QString sanitizeFileName(const QString &text);

} // namespace shell
