#pragma once

#include <viewhost/Engine.h>
#include <viewhost/MethodChannel.h>

#include <QByteArray>
#include <QSizeF>

#include <memory>
#include <string>
#include <vector>

namespace plugintest {

// A messenger made the default (so the facades reach it) and one registrar on it, as the engine
// would hand a plug-in.
class PluginHarness
{
public:
    explicit PluginHarness(const char *pluginName, std::vector<std::string> arguments = {});

    viewhost::PluginRegistrar *registrar() { return m_registrar.get(); }
    viewhost::BinaryMessenger &messenger() { return m_messenger; }

private:
    viewhost::BinaryMessenger m_messenger;
    viewhost::ScopedDefaultMessenger m_scope{&m_messenger};
    std::unique_ptr<viewhost::PluginRegistrar> m_registrar;
};

// A PDF with one page per size (in points); page n carries the text "Page n".
QByteArray makePdf(const std::vector<QSizeF> &pageSizes);

// The code of the PlatformException the task threw, or "" when it threw none.
template <typename Run>
QString platformErrorCode(Run run)
{
    try {
        run();
    } catch (const viewhost::PlatformException &e) {
        return e.code();
    }
    return {};
}

} // namespace plugintest
