/*
 * Shows a short list of address suggestions just above the box and reports the one clicked. Rows
 * live in a string list model that shortens nothing itself: what is drawn comes from addressShown,
 * while picks read the stored text. Offering fills the model, drops the highlight, then places and
 * shows the list. Hiding keeps the rows, so offered() still answers for a list that was put away.
 */
#include "addressbox/suggestionlist.h"

#include "core/addressshown.h"

#include <QStringListModel>

#include <algorithm>

namespace {

constexpr int visibleRows = 12;

// Shows each suggestion as a list shows a stored text; a pick takes the text itself (edit role).
class SuggestionItems : public QStringListModel
{
    Q_OBJECT
public:
    using QStringListModel::QStringListModel;
    QVariant data(const QModelIndex &index, int role) const override
    {
        const QVariant text = QStringListModel::data(index, role);
        return role == Qt::DisplayRole ? QVariant(addressShown(text.toString())) : text;
    }
};
// Addresses are long and the box is narrow: the list is at least this wide, grown leftwards.
constexpr int leastWidth = 560;

} // namespace

SuggestionList::SuggestionList(QWidget *box)
    : QListView(box->parentWidget()), m_box(box), m_items(new SuggestionItems(this))
{
    setModel(m_items);
    setFocusPolicy(Qt::NoFocus);
    setEditTriggers(NoEditTriggers);
    setSelectionMode(SingleSelection);
    setUniformItemSizes(true);
    setTextElideMode(Qt::ElideMiddle);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMouseTracking(true);
    setAccessibleName(QStringLiteral("Подсказки адресов"));
    hide();
    connect(this, &QListView::clicked, this, [this](const QModelIndex &index) {
        // Read before the signal goes out, so a receiver that refills the model cannot change what
        // was picked.
        const QString suggestion = index.data(Qt::EditRole).toString();
        hide();
        Q_EMIT picked(suggestion);
    });
}

void SuggestionList::offer(const QStringList &suggestions)
{
    m_items->setStringList(suggestions);
    clearSelection();
    setCurrentIndex(QModelIndex());
    if (suggestions.isEmpty()) {
        hide();
        return;
    }
    placeAboveBox();
    // The list is a sibling of the box, so widgets stacked higher in the same parent would
    // otherwise cover it.
    raise();
    show();
}

QStringList SuggestionList::offered() const
{
    return m_items->stringList();
}

void SuggestionList::moveHighlight(int steps)
{
    const int count = m_items->rowCount();
    if (count == 0)
        return;
    // With 5 rows and no highlight, a step of 1 gives -1 + 1 = 0 and a step of -1 gives 5 - 1 = 4.
    const int current = currentIndex().isValid() ? currentIndex().row() : (steps > 0 ? -1 : count);
    const int row = std::clamp(current + steps, 0, count - 1);
    setCurrentIndex(m_items->index(row));
}

QString SuggestionList::highlighted() const
{
    // A hidden list keeps its current row, so visibility is checked too.
    return isVisible() && currentIndex().isValid() ? currentIndex().data(Qt::EditRole).toString()
                                                   : QString();
}

void SuggestionList::placeAboveBox()
{
    const int rows = std::min(m_items->rowCount(), visibleRows);
    const int rowHeight = std::max(sizeHintForRow(0), fontMetrics().height());
    const int height = rows * rowHeight + 2 * frameWidth();
    const QRect box = m_box->geometry();
    // The right edges stay aligned: a box at x 100, 300 wide, gives min(560, 400) = 400, so the
    // list starts at 0 and not left of the parent.
    const int width = std::min(std::max(box.width(), leastWidth), box.right() + 1);
    setGeometry(box.right() + 1 - width, std::max(0, box.top() - height), width, height);
}

#include "suggestionlist.moc"
