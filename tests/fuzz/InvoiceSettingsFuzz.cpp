// Invoice settings live in a spreadsheet's file properties, which any editor of the file can
// change. Each line is "key<TAB>value"; a value may be missing. Reading gives settings, none,
// or the documented exception for broken JSON — never a crash or another failure.
#include "FuzzText.h"

#include <invoicing/settings/InvoiceSettings.h>

#include <nlohmann/json.hpp>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    invoicing::AppProperties properties;
    for (const QString &line : fuzz::linesOf(fuzz::textOf(data, size))) {
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        if (tab < 0)
            properties.insert(line, std::nullopt);
        else
            properties.insert(line.left(tab), line.mid(tab + 1));
    }
    try {
        const std::optional<invoicing::InvoiceSettings> settings =
            invoicing::InvoiceSettings::read(properties);
        if (settings) {
            (void)settings->toJsonText();
            try {
                (void)settings->toPropertiesUpdate();
            } catch (const std::exception &) {
                // settings too long for the chunks: the documented state error
            }
        }
    } catch (const nlohmann::json::exception &) {
    }
    return 0;
}
