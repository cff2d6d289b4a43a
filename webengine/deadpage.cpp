/*
 * Builds the whole notice as one HTML string from the termination status, the exit code and the
 * lost address. whatHappened picks the sentence; deadPageHtml sets it into the template beside the
 * address. Nothing is kept between calls.
 */
#include "webengine/deadpage.h"

namespace {

QString whatHappened(QWebEnginePage::RenderProcessTerminationStatus status, int exitCode)
{
    switch (status) {
    case QWebEnginePage::NormalTerminationStatus:
        return QStringLiteral("Процесс страницы завершился.");
    case QWebEnginePage::AbnormalTerminationStatus:
        return QStringLiteral("Процесс страницы завершился с ошибкой (код %1).").arg(exitCode);
    case QWebEnginePage::CrashedTerminationStatus:
        return QStringLiteral("Процесс страницы аварийно завершился.");
    case QWebEnginePage::KilledTerminationStatus:
        // Leaves the switch for the final return, which also answers a status not listed here.
        break;
    }
    return QStringLiteral("Процесс страницы был остановлен: его завершили или ему не хватило "
                          "памяти.");
}

} // namespace

QString deadPageHtml(QWebEnginePage::RenderProcessTerminationStatus status, int exitCode,
                     const QUrl &page)
{
    // An address of another scheme, or an empty one, gets no link, though it is still shown as
    // text.
    const bool reloadable = page.scheme() == QLatin1String("http") ||
                            page.scheme() == QLatin1String("https") ||
                            page.scheme() == QLatin1String("file");
    const QString again =
        reloadable ? QStringLiteral("<p><a href=\"%1\" style=\"font-size:18px\">Загрузить страницу "
                                    "снова</a></p>")
                         .arg(page.toString(QUrl::FullyEncoded).toHtmlEscaped())
                   : QString();
    // One arg() call fills all three places in a single pass, so a percent sequence inside the
    // address, such as %20, is not taken for a place marker. The visible address leaves out any
    // password.
    return QStringLiteral("<!DOCTYPE html><html lang=\"ru\"><head><meta charset=\"utf-8\">"
                          "<title>Страница перестала работать</title></head>"
                          "<body style=\"font:16px sans-serif;margin:40px\">"
                          "<h1 style=\"font-size:20px\">Страница перестала работать</h1>"
                          "<p>%1</p><p>%2</p>%3</body></html>")
        .arg(whatHappened(status, exitCode), page.toDisplayString().toHtmlEscaped(), again);
}
