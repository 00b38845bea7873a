#pragma once

#include <shell/Enums.h>

#include <QByteArray>
#include <QString>

#include <exception>
#include <optional>

namespace devices {

using shell::ColorMode;
using shell::InputSource;

// One scan's settings; lengths in 1/300 inch.
struct ScanRequest
{
    InputSource inputSource = InputSource::platen;
    ColorMode colorMode = ColorMode::color;
    int resolution = 300;
    int xOffset = 0;
    int yOffset = 0;
    int width = 2480;
    int height = 3508;

    ScanRequest withHeight(int h) const
    {
        ScanRequest r = *this;
        r.height = h;
        return r;
    }
};

// The size limits of one input source, in 1/300 inch; 0 when the scanner does not say.
struct InputSourceCaps
{
    int minWidth = 0;
    int maxWidth = 0;
    int minHeight = 0;
    int maxHeight = 0;
    bool operator==(const InputSourceCaps &) const = default;
};

struct ScannerCapabilities
{
    std::optional<QString> makeAndModel;
    std::optional<InputSourceCaps> platen;
    std::optional<InputSourceCaps> feeder;
};

// One step of a scan, alike for eSCL and the native protocol. A run starts with Started and
// ends with exactly one Finished or Failed.
struct ScanEvent
{
    enum class Kind { Started, ScanningPage, PageReceived, RetryingShorter, Finished, Failed };

    Kind kind = Kind::Started;
    int pageNumber = 0;    // ScanningPage, PageReceived
    QByteArray bytes;      // PageReceived: the page's JPEG
    std::exception_ptr error; // Failed

    static ScanEvent started() { return {Kind::Started, 0, {}, nullptr}; }
    static ScanEvent scanningPage(int n) { return {Kind::ScanningPage, n, {}, nullptr}; }
    static ScanEvent pageReceived(int n, QByteArray b)
    {
        return {Kind::PageReceived, n, std::move(b), nullptr};
    }
    static ScanEvent retryingShorter() { return {Kind::RetryingShorter, 0, {}, nullptr}; }
    static ScanEvent finished() { return {Kind::Finished, 0, {}, nullptr}; }
    static ScanEvent failed(std::exception_ptr e) { return {Kind::Failed, 0, {}, e}; }

    // Failed: the error's text form ("EsclRequestException: …").
    QString errorText() const;
};

} // namespace devices
