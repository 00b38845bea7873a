#pragma once

#include <QByteArray>
#include <QStringList>

// A receipt drawn as a photo would show it: dark text lines on a white slip, encoded as JPEG.
QByteArray drawReceiptJpeg(const QStringList &lines);
