// A module that keeps the arguments it was started with, for the tests to read. Run by the real
// executable with BRINDLE_RECORDER_REPORT set, it writes them (and the Qt options in force) to
// that file as JSON and ends the program.
#include <viewhost/Engine.h>

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLayout>
#include <QStyle>
#include <QTimer>

#include <string>
#include <vector>

namespace {
std::vector<std::string> g_arguments;
int g_starts = 0;

void writeReport(const QString &path)
{
    QJsonArray arguments;
    for (const std::string &argument : g_arguments)
        arguments.append(QString::fromStdString(argument));
    QJsonObject report;
    report.insert(QStringLiteral("arguments"), arguments);
    report.insert(QStringLiteral("rightToLeft"), QApplication::isRightToLeft());
    report.insert(QStringLiteral("style"), QApplication::style()->name());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(QJsonDocument(report).toJson());
}
} // namespace

extern "C" __attribute__((visibility("default"))) int viewhost_main(viewhost::ModuleHost *host)
{
    ++g_starts;
    g_arguments = host->arguments();
    host->rootView()->layout()->addWidget(new QLabel(QStringLiteral("recorder")));
    const QString reportPath = qEnvironmentVariable("BRINDLE_RECORDER_REPORT");
    if (!reportPath.isEmpty()) {
        writeReport(reportPath);
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    }
    return 0;
}

extern "C" __attribute__((visibility("default"))) const std::vector<std::string> *recordedArguments()
{
    return &g_arguments;
}

extern "C" __attribute__((visibility("default"))) int recordedStarts() { return g_starts; }
