/*
 * Saves PDF bytes to the downloads through the shell's file saver, typed as application/pdf, and
 * passes back its result.
 */
#include "invoicing/documents/PdfFileSaver.h"

#include <shell/FileSaver.h>

namespace invoicing {

QString PdfFileSaver::savePdf(const QByteArray &pdf, const QString &fileName,
                              const QString &subject)
{
    return shell::FileSaver::saveBytesToDownloads(pdf, fileName, QStringLiteral("application/pdf"),
                                                  subject);
}

} // namespace invoicing
