#pragma once

#include "shell/Enums.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace shell {

// How fast the bulk OCR run goes: OcrRunSpeed (Enums.h); the names are the stored form.

QString ocrRunSpeedName(OcrRunSpeed speed);

// The three choices kept on the device, each a small UTF-8 file directly in the documents folder
// holding exactly "true"/"false" or a speed name, without a line end. Writes replace the file
// atomically and run one after another in the order they were made, so the file ends holding the
// last choice; a read sees the file as it was before or after a write, never half written.

// The files' paths; they throw DocumentsFolderUnavailable when there is no documents folder.
QCoro::Task<QString> diagnosticsReportingPreferenceFile();
QCoro::Task<QString> receiptAssistantPreferenceFile();
QCoro::Task<QString> ocrRunSpeedFile();

// Readers: none for a missing file or any error. The two true/false files: trimmed text, none
// when empty, true only for exactly "true", false for anything else.
QCoro::Task<std::optional<bool>> readDiagnosticsReportingPreference();
QCoro::Task<std::optional<bool>> readReceiptAssistantPreference();
// The speed file: the trimmed text's matching speed, slow for any other text (also empty).
QCoro::Task<std::optional<OcrRunSpeed>> readOcrRunSpeedPreference();

// Writers: errors are swallowed; the earlier content then stays.
QCoro::Task<void> writeDiagnosticsReportingPreference(bool enabled);
QCoro::Task<void> writeReceiptAssistantPreference(bool enabled);
QCoro::Task<void> writeOcrRunSpeedPreference(OcrRunSpeed speed);

// The reading rules on a file's bytes (none for bytes that are not UTF-8).
std::optional<bool> parseTrueFalsePreference(const QByteArray &bytes);
std::optional<OcrRunSpeed> parseOcrRunSpeedPreference(const QByteArray &bytes);

} // namespace shell
