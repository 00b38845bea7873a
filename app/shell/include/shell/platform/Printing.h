#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

namespace shell {

// The system print dialog (A4, 2 cm margins).
//
// Channel "brindlecourt/printing": printPdf {bytes, jobName} -> bool (false: cancelled).
class Printing
{
public:
    static QCoro::Task<bool> printPdf(QByteArray pdf, QString jobName);
};

} // namespace shell
