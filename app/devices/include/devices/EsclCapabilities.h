#pragma once

// The eSCL documents on their own (no network), shared by the client and its fuzz target.

#include "devices/ScanTypes.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>

namespace devices {

// The ScanSettings document of a request, byte for byte as scanners expect it (ASCII, LF line
// ends, two-space indentation).
QString buildScanSettingsXml(const ScanRequest &request);

// Reads a ScannerCapabilities reply. The bytes are decoded by their XML declaration (UTF-8
// when it names none); only the predefined entities are expanded, and a document that declares
// entities of its own is refused. Throws shell::EsclRequestException "Empty XML document" when
// there is no root element, or with the parser's message when the XML is malformed.
ScannerCapabilities parseScannerCapabilities(const QByteArray &reply);

// The four limits of one *InputCaps block; the reader stands on its start element and is left
// on its end element.
InputSourceCaps parseInputSourceCaps(QXmlStreamReader &reader);

} // namespace devices
