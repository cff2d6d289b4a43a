#pragma once

#include "platform/modalform.h"

#include <memory>

class IniFile;
class QLineEdit;
class QPushButton;

// The bookmark editor: one field holding the address of the bookmark numbered by Tag, and OK.
class TForm2 : public ModalForm
{
    Q_OBJECT
public:
    TForm2();

    QLineEdit *Edit1;
    QPushButton *Button1;
    // The number of the bookmark being edited, 1 to 5; 0 until the first use.
    int Tag = 0;
    // The field was given only the beginning of an address megabytes long: OK writes it only once
    // the user has changed it, so that looking at such a bookmark never cuts it.
    bool FieldHoldsPart = false;

    void Button1Click(QObject *Sender);

    static QString baseCaption();
    // "  № N", appended to the caption while bookmark N is edited.
    static QString captionSuffix(int number);
};

extern TForm2 *Form2;
extern std::unique_ptr<IniFile> DialogIni;

namespace Unit2 {
// Prepares DialogIni; runs once before any window exists, before Unit1's preparation.
void initialization();
} // namespace Unit2
