/*
 * Builds what the plug-in tests share: a registrar on the harness's own messenger, and small PDFs
 * made in memory.
 */
#include "PluginTestSupport.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace plugintest {

PluginHarness::PluginHarness(const char *pluginName, std::vector<std::string> arguments)
    : m_registrar(std::make_unique<viewhost::PluginRegistrar>(
          QString::fromLatin1(pluginName), &m_messenger, nullptr, std::move(arguments)))
{
}

// Needs at least one size, as front() is read before the loop.
QByteArray makePdf(const std::vector<QSizeF> &pageSizes)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner scope ends the painter and then the writer, which completes the PDF before the
        // bytes are returned.
        QPdfWriter writer(&buffer);
        // At 72 dpi one drawing unit is one point.
        writer.setResolution(72);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setPageSize(QPageSize(pageSizes.front(), QPageSize::Point));
        QPainter painter(&writer);
        for (std::size_t i = 0; i < pageSizes.size(); ++i) {
            if (i > 0) {
                // The size must be set before newPage() to apply to that page.
                writer.setPageSize(QPageSize(pageSizes[i], QPageSize::Point));
                writer.newPage();
            }
            painter.fillRect(QRectF(10, 10, 40, 40), Qt::black);
            painter.drawText(QPointF(20, 80), QStringLiteral("Page %1").arg(i + 1));
        }
    }
    return bytes;
}

} // namespace plugintest
