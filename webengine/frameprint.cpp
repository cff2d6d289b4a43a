#include "webengine/frameprint.h"

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)

#include <QFile>
#include <QPrinter>
#include <QProcess>

namespace {

// Where the print dialog said to print; kept apart from the printer, which may go meanwhile.
struct PrintTarget
{
    bool toFile;
    QString file;
    QString printer;
    int copies;
};

void handOver(const QByteArray &pdf, const PrintTarget &target)
{
    if (target.toFile) {
        QFile output(target.file);
        if (output.open(QIODevice::WriteOnly | QIODevice::Truncate))
            output.write(pdf);
        return;
    }
    if (pdf.isEmpty())
        return;
    // The printer's name goes as one argument of its own: it is never read as options.
    auto *spooler = new QProcess;
    QObject::connect(spooler, &QProcess::finished, spooler, &QObject::deleteLater);
    QObject::connect(spooler, &QProcess::errorOccurred, spooler, &QObject::deleteLater);
    QStringList arguments{QStringLiteral("-n"), QString::number(qMax(1, target.copies))};
    if (!target.printer.isEmpty())
        arguments << QStringLiteral("-d") << target.printer;
    arguments << QStringLiteral("--");
    spooler->start(QStringLiteral("lp"), arguments);
    spooler->write(pdf);
    spooler->closeWriteChannel();
}

} // namespace

void printFrame(QWebEngineFrame frame, QPrinter *printer, std::function<void()> done)
{
    PrintTarget target;
    target.toFile =
        printer->outputFormat() == QPrinter::PdfFormat || !printer->outputFileName().isEmpty();
    target.file = printer->outputFileName();
    target.printer = printer->printerName();
    target.copies = printer->copyCount();
    frame.printToPdf([target, done](const QByteArray &pdf) {
        handOver(pdf, target);
        done();
    });
}

#endif
