#include "ui/accessibility.h"

#include "addressbox/dropdowncombobox.h"
#include "ui/bookmarks.h"
#include "ui/unit1.h"
#include "ui/unit2.h"

#include <QAccessibleWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>

void describeBookmarkButton(QPushButton *button, int number, const QString &address)
{
    const QString host = QUrl::fromUserInput(address.trimmed()).host();
    const QString where = address.trimmed().isEmpty() ? QStringLiteral("пусто")
                          : host.isEmpty()            ? address
                                                      : host;
    button->setAccessibleName(QStringLiteral("Закладка %1: %2").arg(number).arg(where));
    button->setAccessibleDescription(address);
}

namespace {

// A window made of a plain widget reads as a "filler"; the main window is a frame, named by its
// caption, as screen readers announce windows.
QAccessibleInterface *mainWindowInterface(const QString &className, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (className == QLatin1String("TForm1") && widget && widget->isWindow())
        return new QAccessibleWidget(widget, QAccessible::Window);
    return nullptr;
}

} // namespace

void describeForm1(TForm1 &form)
{
    static const bool installed = [] {
        QAccessible::installFactory(mainWindowInterface);
        return true;
    }();
    Q_UNUSED(installed);
    // With a screen reader listening, Qt 6.8 reads the window while its base class is still being
    // built, before it is a TForm1: that reading goes, and the factory gives the next.
    if (QAccessibleInterface *early = QAccessible::queryAccessibleInterface(&form);
        early && early->role() != QAccessible::Window)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(early));
    for (int n = 1; n <= bookmarkCount; ++n)
        (form.*bookmark(n).editButton)
            ->setAccessibleDescription(QStringLiteral("Изменить адрес закладки %1").arg(n));
    form.LURL->setBuddy(form.ComboBox1);
    form.ComboBox1->setAccessibleName(QStringLiteral("Адрес"));
    form.ComboBox1->setAccessibleDescription(
        QStringLiteral("Адрес страницы; GO! открывает его и запоминает"));
    form.BGo->setAccessibleDescription(
        QStringLiteral("Открыть адрес из строки адреса и запомнить его"));
    form.BSearch->setAccessibleDescription(QStringLiteral("Открыть страницу поиска"));
}

void describeEditorFor(TForm2 &editor, int number)
{
    editor.Edit1->setAccessibleName(QStringLiteral("Адрес закладки %1").arg(number));
}
