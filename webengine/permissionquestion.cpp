#include "webengine/permissionquestion.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QWebEngineView>

namespace {

QString featureName(QWebEnginePage::Feature feature)
{
    switch (feature) {
    case QWebEnginePage::Notifications:
        return QStringLiteral("показывать уведомления");
    case QWebEnginePage::Geolocation:
        return QStringLiteral("узнать ваше местоположение");
    case QWebEnginePage::MediaAudioCapture:
        return QStringLiteral("использовать микрофон");
    case QWebEnginePage::MediaVideoCapture:
        return QStringLiteral("использовать камеру");
    case QWebEnginePage::MediaAudioVideoCapture:
        return QStringLiteral("использовать камеру и микрофон");
    case QWebEnginePage::MouseLock:
        return QStringLiteral("захватить указатель мыши");
    case QWebEnginePage::DesktopVideoCapture:
        return QStringLiteral("видеть ваш экран");
    case QWebEnginePage::DesktopAudioVideoCapture:
        return QStringLiteral("видеть ваш экран и слышать звук компьютера");
    }
    return QStringLiteral("получить особый доступ");
}

} // namespace

void askForPermission(QWebEnginePage *page, const QUrl &origin, QWebEnginePage::Feature feature)
{
    QWebEngineView *view = QWebEngineView::forPage(page);
    auto *question = new QMessageBox(
        QMessageBox::Question, QStringLiteral("Разрешение для сайта"),
        QStringLiteral("Сайт %1 просит разрешения %2.")
            .arg(origin.host().isEmpty() ? origin.toString() : origin.host(), featureName(feature)),
        QMessageBox::NoButton, view ? view->window() : nullptr);
    question->setObjectName(QStringLiteral("permissionQuestion"));
    question->setTextFormat(Qt::PlainText);
    question->setWindowModality(Qt::NonModal);
    question->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton *allow = question->addButton(QStringLiteral("Разрешить"), QMessageBox::AcceptRole);
    question->addButton(QStringLiteral("Запретить"), QMessageBox::RejectRole);
    QPointer<QWebEnginePage> asking(page);
    QObject::connect(
        question, &QMessageBox::finished, page, [asking, question, allow, origin, feature] {
            if (asking)
                asking->setFeaturePermission(origin, feature,
                                             question->clickedButton() == allow
                                                 ? QWebEnginePage::PermissionGrantedByUser
                                                 : QWebEnginePage::PermissionDeniedByUser);
        });
    // The page withdrew the request, or is loading another document: nothing to ask any more.
    QObject::connect(
        page, &QWebEnginePage::featurePermissionRequestCanceled, question,
        [question, origin, feature](const QUrl &canceledOrigin, QWebEnginePage::Feature canceled) {
            if (canceledOrigin == origin && canceled == feature)
                question->reject();
        });
    QObject::connect(page, &QWebEnginePage::loadStarted, question, &QMessageBox::reject);
    question->show();
}
