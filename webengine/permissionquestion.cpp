/*
 * Turns a page's request for a device or a capability into a question box and passes the user's
 * choice back to the engine. The engine's signal reaches the handler set by askForPermissions,
 * which calls ask; that words the request through kindName, shows the box and returns at once. The
 * choice comes later from the event loop, through the callback given to ask. Two builds of
 * askForPermissions share this path: from Qt 6.8 the answer goes to a permission object, before
 * that to the page by origin and feature.
 */
#include "webengine/permissionquestion.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QWebEngineView>

#include <functional>

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#include <QWebEnginePermission>
#endif

namespace {

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
using Kind = QWebEnginePermission::PermissionType;
#else
using Kind = QWebEnginePage::Feature;
#endif

// The phrase is an infinitive that completes the sentence built in ask, so a new one must read
// well after "просит разрешения".
QString kindName(Kind kind)
{
    switch (kind) {
    case Kind::Notifications:
        return QStringLiteral("показывать уведомления");
    case Kind::Geolocation:
        return QStringLiteral("узнать ваше местоположение");
    case Kind::MediaAudioCapture:
        return QStringLiteral("использовать микрофон");
    case Kind::MediaVideoCapture:
        return QStringLiteral("использовать камеру");
    case Kind::MediaAudioVideoCapture:
        return QStringLiteral("использовать камеру и микрофон");
    case Kind::MouseLock:
        return QStringLiteral("захватить указатель мыши");
    case Kind::DesktopVideoCapture:
        return QStringLiteral("видеть ваш экран");
    case Kind::DesktopAudioVideoCapture:
        return QStringLiteral("видеть ваш экран и слышать звук компьютера");
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    case Kind::ClipboardReadWrite:
        return QStringLiteral("читать и изменять буфер обмена");
    case Kind::LocalFontsAccess:
        return QStringLiteral("видеть шрифты вашего компьютера");
    case Kind::Unsupported:
        break;
#endif
    }
    // Reached by a kind without a case of its own, Unsupported among them, so the question still
    // has an ending.
    return QStringLiteral("получить особый доступ");
}

// The question; answer(true) allows, answer(false) refuses. Returns it for the caller's own reasons
// to withdraw it.
QMessageBox *ask(QWebEnginePage *page, const QUrl &origin, Kind kind,
                 std::function<void(bool)> answer)
{
    QWebEngineView *view = QWebEngineView::forPage(page);
    auto *question = new QMessageBox(
        QMessageBox::Question, QStringLiteral("Разрешение для сайта"),
        QStringLiteral("Сайт %1 просит разрешения %2.")
            .arg(origin.host().isEmpty() ? origin.toString() : origin.host(), kindName(kind)),
        QMessageBox::NoButton, view ? view->window() : nullptr);
    question->setObjectName(QStringLiteral("permissionQuestion"));
    // The text holds an origin supplied by the page's side, so it must not be read as markup.
    question->setTextFormat(Qt::PlainText);
    question->setWindowModality(Qt::NonModal);
    question->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton *allow = question->addButton(QStringLiteral("Разрешить"), QMessageBox::AcceptRole);
    question->addButton(QStringLiteral("Запретить"), QMessageBox::RejectRole);
    QObject::connect(question, &QMessageBox::finished, page,
                     [question, allow, answer = std::move(answer)] {
                         // Only a click on the allowing button grants. When reject() is called
                         // from code no button was clicked, the comparison fails and the answer is
                         // a refusal.
                         answer(question->clickedButton() == allow);
                     });
    // The page is loading another document: nothing to ask any more.
    QObject::connect(page, &QWebEnginePage::loadStarted, question, &QMessageBox::reject);
    // Does not wait for the user, so the caller can still connect to the returned box before it is
    // answered.
    question->show();
    return question;
}

} // namespace

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)

void askForPermissions(QWebEnginePage *page)
{
    QObject::connect(page, &QWebEnginePage::permissionRequested, page,
                     [page](QWebEnginePermission permission) {
                         ask(page, permission.origin(), permission.permissionType(),
                             [permission](bool allowed) mutable {
                                 // The question may have stood open for long, and the request can
                                 // have lapsed by then.
                                 if (!permission.isValid())
                                     return;
                                 if (allowed)
                                     permission.grant();
                                 else
                                     permission.deny();
                                 // Engines from 6.9 on take the profile's keep-nothing policy
                                 // only from its builder and keep every answer on disk: the
                                 // answer is taken back once the request has it.
                                 if (permission.isValid())
                                     permission.reset();
                             });
                     });
}

#else

void askForPermissions(QWebEnginePage *page)
{
    QObject::connect(
        page, &QWebEnginePage::featurePermissionRequested, page,
        [page](const QUrl &origin, QWebEnginePage::Feature feature) {
            QPointer<QWebEnginePage> asking(page);
            QMessageBox *question =
                ask(page, origin, feature, [asking, origin, feature](bool allowed) {
                    // The answer comes later than the request, so the page is looked up through a
                    // guarded pointer.
                    if (asking)
                        asking->setFeaturePermission(origin, feature,
                                                     allowed
                                                         ? QWebEnginePage::PermissionGrantedByUser
                                                         : QWebEnginePage::PermissionDeniedByUser);
                });
            // The page withdrew the request.
            QObject::connect(page, &QWebEnginePage::featurePermissionRequestCanceled, question,
                             [question, origin, feature](const QUrl &canceledOrigin,
                                                         QWebEnginePage::Feature canceled) {
                                 // Several questions may be open for one page: withdrawing the
                                 // camera must leave the location question standing, hence both
                                 // origin and feature are compared. Rejecting the box also sends
                                 // the refusal through the callback.
                                 if (canceledOrigin == origin && canceled == feature)
                                     question->reject();
                             });
        });
}

#endif
