#pragma once

#include <QByteArray>
#include <QString>

namespace invoicing {

// Hands the user a document: the bytes go into the Downloads folder under the file name (made
// unique when taken). The MIME type and subject are for platforms with a share sheet. Returns
// the path written; write failures reach the caller.
struct PdfFileSaver
{
    static QString savePdf(const QByteArray &pdf, const QString &fileName, const QString &subject);
};

} // namespace invoicing
