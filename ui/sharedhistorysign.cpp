/*
 * The sign's state lives in dynamic properties of the widgets themselves: the label records
 * whether the sign is shown, and the address box keeps the description it had before. Showing the
 * sign again with another reason replaces the old one, and clearing it restores the label and the
 * box.
 */
#include "ui/sharedhistorysign.h"

#include "platform/classiclook.h"
#include "ui/unit1.h"

#include "addressbox/dropdowncombobox.h"

#include <QLabel>
#include <QTextDocument>

namespace {

const char *const shownProperty = "sharedHistoryOutOfReach";
const char *const plainDescription = "descriptionWithoutSign";

void setStruckOut(QLabel *label, bool struckOut)
{
    QFont font = label->font();
    font.setStrikeOut(struckOut);
    label->setFont(font);
}

} // namespace

void showSharedHistoryOutOfReach(TForm1 &form, const QString &why)
{
    QLabel *label = form.LURL;
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0xc0, 0x00, 0x00));
    label->setPalette(palette);
    setStruckOut(label, true);
    const QString hint = QStringLiteral("Общая история адресов недоступна. %1").arg(why);
    // The server's words may hold markup (a role or database named so): shown as the words they
    // are.
    label->setToolTip(Qt::convertFromPlainText(hint, Qt::WhiteSpaceNormal));
    label->setAccessibleDescription(hint);
    label->setProperty(shownProperty, true);
    // The label is the address box's buddy: a screen reader speaks of the box.
    if (!form.ComboBox1->property(plainDescription).isValid())
        form.ComboBox1->setProperty(plainDescription, form.ComboBox1->accessibleDescription());
    // Built from the saved description, not the current one, so a second reason does not pile up
    // behind the first.
    form.ComboBox1->setAccessibleDescription(form.ComboBox1->property(plainDescription).toString() +
                                             QLatin1Char(' ') + hint);
}

void clearSharedHistorySign(TForm1 &form)
{
    QLabel *label = form.LURL;
    // Without this return, clearing a sign that was never shown would replace the box's
    // description with an empty one, as nothing has been saved yet.
    if (!label->property(shownProperty).toBool())
        return;
    giveNavyText(label);
    setStruckOut(label, false);
    label->setToolTip(QString());
    label->setAccessibleDescription(QString());
    label->setProperty(shownProperty, false);
    form.ComboBox1->setAccessibleDescription(form.ComboBox1->property(plainDescription).toString());
}

bool sharedHistorySignShown(const TForm1 &form)
{
    // A property never set reads as an invalid QVariant, which toBool turns into false.
    return form.LURL->property(shownProperty).toBool();
}
