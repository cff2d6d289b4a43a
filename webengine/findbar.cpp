/*
 * Drives the page's own text search from a small bar laid over the view. Typing and Enter go
 * through find(), and the page answers later by findTextFinished, which showResult turns into the
 * counter. Since answers come asynchronously, the bar's visibility and text decide whether one
 * still counts. An event filter on the field handles the keys, as the keyboard focus is there and
 * not on the bar.
 */
#include "webengine/findbar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QWebEngineFindTextResult>
#include <QWebEnginePage>

FindBar::FindBar(QWebEnginePage *page, QWidget *view)
    : QWidget(view), m_page(page), m_text(new QLineEdit(this)), m_matches(new QLabel(this))
{
    setObjectName(QStringLiteral("findBar"));
    setAutoFillBackground(true);
    setAccessibleName(QStringLiteral("Поиск на странице"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto *label = new QLabel(QStringLiteral("&Найти:"), this);
    label->setBuddy(m_text);
    m_text->setAccessibleName(QStringLiteral("Найти на странице"));
    m_text->setMinimumWidth(180);
    m_text->installEventFilter(this);
    m_matches->setMinimumWidth(90);
    m_matches->setAccessibleName(QStringLiteral("Найдено"));
    auto *closeButton = new QToolButton(this);
    closeButton->setText(QStringLiteral("✕"));
    closeButton->setAccessibleName(QStringLiteral("Закрыть поиск"));
    closeButton->setToolTip(QStringLiteral("Закрыть поиск (Esc)"));
    layout->addWidget(label);
    layout->addWidget(m_text);
    layout->addWidget(m_matches);
    layout->addWidget(closeButton);
    connect(closeButton, &QToolButton::clicked, this, &FindBar::close);
    // textEdited comes only from the user's typing, not from text set by the program.
    connect(m_text, &QLineEdit::textEdited, this, [this] { find(false); });
    connect(m_page, &QWebEnginePage::findTextFinished, this, &FindBar::showResult);
    hide();
}

void FindBar::open()
{
    adjustSize();
    // Leaves 16 pixels at the right: a bar 400 wide in a view of 1000 goes to x = 584. In a view
    // too narrow the bar starts at 0, keeping its field in sight.
    move(std::max(0, parentWidget()->width() - width() - 16), 0);
    raise();
    show();
    m_text->setFocus();
    // The text of the last search is kept; selected, it is replaced by the first key typed.
    m_text->selectAll();
}

void FindBar::close()
{
    // Hidden first, so that showResult ignores any answer still to come. The empty search then
    // removes the marks, and the view gets the keyboard back.
    hide();
    m_matches->clear();
    m_page->findText(QString());
    parentWidget()->setFocus();
}

QString FindBar::matches() const
{
    return m_matches->text();
}

// Repeating the same text moves on to the next match, or to the previous one when backward is
// true.
void FindBar::find(bool backward)
{
    if (m_text->text().isEmpty()) {
        m_matches->clear();
        m_page->findText(QString());
        return;
    }
    m_page->findText(m_text->text(),
                     backward ? QWebEnginePage::FindBackward : QWebEnginePage::FindFlags());
}

void FindBar::showResult(const QWebEngineFindTextResult &result)
{
    // An answer may arrive after the bar was closed or its text erased; it must not fill the
    // cleared counter.
    if (!isVisible() || m_text->text().isEmpty())
        return;
    m_matches->setText(
        result.numberOfMatches() == 0
            ? QStringLiteral("Не найдено")
            : QStringLiteral("%1 из %2").arg(result.activeMatch()).arg(result.numberOfMatches()));
}

// Escape belongs to the bar while it has the keyboard; Enter finds the next match.
bool FindBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_text)
        return QWidget::eventFilter(watched, event);
    // Qt asks this before trying shortcuts. Accepting it makes Escape arrive below as an ordinary
    // key press instead of setting off a shortcut elsewhere in the window.
    if (event->type() == QEvent::ShortcutOverride &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        event->accept();
        return true;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        find(key->modifiers() & Qt::ShiftModifier);
        return true;
    }
    // Every other key goes on to the field, so typing and editing work as usual.
    return false;
}
