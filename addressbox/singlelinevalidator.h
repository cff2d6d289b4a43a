#pragma once

#include <QValidator>

// Keeps a line edit's text on one line, whatever way the text comes in (typed, pasted, dropped,
// the X selection, set by the program). A line break is dropped with the blanks around it, so a
// link wrapped in a mail or indented by a terminal joins up again; a tab is dropped too. Cutting
// at the first break instead would keep only the first piece of a wrapped link.
class SingleLineValidator : public QValidator
{
    Q_OBJECT
public:
    using QValidator::QValidator;

    State validate(QString &input, int &pos) const override;
};
