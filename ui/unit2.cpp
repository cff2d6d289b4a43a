#include "ui/unit2.h"

#include "platform/classiclook.h"
#include "platform/guard.h"
#include "settings/inifile.h"
#include "settings/settingspath.h"
#include "ui/bookmarks.h"

#include <QLineEdit>
#include <QPushButton>

#include <limits>

TForm2 *Form2 = nullptr;
std::unique_ptr<IniFile> DialogIni;

TForm2::TForm2() : Edit1(new QLineEdit(this)), Button1(new QPushButton(QStringLiteral("OK"), this))
{
    setWindowTitle(baseCaption());
    giveClassicLook(this);
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setGeometry(192, 103, 417, 233);

    Edit1->setGeometry(72, 56, 233, 21);
    // An address has no length limit; a line edit would otherwise cut it at 32,767 characters.
    Edit1->setMaxLength(std::numeric_limits<int>::max());
    Button1->setGeometry(232, 136, 75, 25);
    Button1->setFont(classicFont(true));
    // Enter in the field must not confirm: no button of the dialog is a default one.
    Button1->setAutoDefault(false);
    Button1->setDefault(false);
    setTabOrder(Edit1, Button1);

    bindHandler(Button1, &QPushButton::clicked, this, &TForm2::Button1Click);
}

QString TForm2::baseCaption()
{
    return QStringLiteral("Переопределение кнопки");
}

QString TForm2::captionSuffix(int number)
{
    return QStringLiteral("  № %1").arg(number);
}

void TForm2::Button1Click(QObject *)
{
    const QString text = Edit1->text();
    const bool unchangedPart = FieldHoldsPart && !Edit1->isModified();
    if (!text.isEmpty() && !unchangedPart && Tag >= 1 && Tag <= bookmarkCount)
        DialogIni->writeString(todaySection, bookmark(Tag).key, text.toUtf8());
    accept();
}

namespace Unit2 {

void initialization()
{
    DialogIni = std::make_unique<IniFile>(settingsPathInWorkingDirectory());
}

} // namespace Unit2
