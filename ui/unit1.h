#pragma once

#include "platform/scrollingform.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class AddressHistory;
class ConnectionsAhead;
class BrowserPane;
class DropDownComboBox;
class IniFile;
class QLabel;
class QPushButton;

// The main window: seven browser panes stacked on one spot, the bookmark buttons, the address box
// and the search button.
class TForm1 : public ScrollingForm
{
    Q_OBJECT
public:
    TForm1();
    ~TForm1() override;

    QPushButton *Button1;
    QPushButton *B1;
    QPushButton *Button2;
    QPushButton *B2;
    QPushButton *Button3;
    QPushButton *B3;
    QPushButton *Button4;
    QPushButton *B4;
    QPushButton *Button5;
    QPushButton *B5;
    BrowserPane *Browser11;
    BrowserPane *Browser22;
    BrowserPane *Browser33;
    BrowserPane *Browser44;
    BrowserPane *Browser55;
    QPushButton *BGo;
    QLabel *LURL;
    BrowserPane *Browser66;
    QPushButton *BSearch;
    BrowserPane *Browser77;
    DropDownComboBox *ComboBox1;
    // The remembered addresses: db1.mdb, or the history every desk shares when ai.ini names an
    // address server.
    AddressHistory *History;
    // Connections readied to the sites the window leads to, ahead of a click.
    ConnectionsAhead *Ahead;

    void FormCreate(QObject *Sender);
    void Button1Click(QObject *Sender);
    void Button2Click(QObject *Sender);
    void Button3Click(QObject *Sender);
    void Button4Click(QObject *Sender);
    void Button5Click(QObject *Sender);
    void B1Click(QObject *Sender);
    void B2Click(QObject *Sender);
    void B3Click(QObject *Sender);
    void B4Click(QObject *Sender);
    void B5Click(QObject *Sender);
    void FormShow(QObject *Sender);
    void BGoClick(QObject *Sender);
    void BSearchClick(QObject *Sender);
    void ComboBox1DropDown(QObject *Sender);
    void ComboBox1Click(QObject *Sender);
    void ComboBox1Suggest(const QString &typed);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void loadLayout();
    void openDatabase();
    void tellWhatCameByItself(const QString &kind, const QString &message);
    void bindEvents();

    bool m_shownOnce = false;
};

extern TForm1 *Form1;
extern QVariant NavFlags;
extern QString Url1, Url2, Url3, Url4, Url5, UrlTyped, UrlSearch;
extern std::unique_ptr<IniFile> MainIni;

// Collapses every pane and reads the bookmark addresses, the search address, the bookmark hints
// and the editor's caption afresh from the settings file.
void ResetView();
// Shows the typed-address pane and sends it to the address box's text.
void OpenTypedAddress();

namespace Unit1 {
// Prepares NavFlags, the address slots and MainIni; runs once before any window exists.
void initialization();
// Releases the address slots and clears NavFlags after the windows are gone.
void finalization();
} // namespace Unit1
