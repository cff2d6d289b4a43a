#pragma once

class QWidget;

// Qt WebEngine 6.11 also offers the widget a view draws its page on (its surface) to screen readers
// as a window of its own, the root of its Qt Quick scene's window: every page, shown or collapsed,
// would be read twice, once outside any pane. Where it is so offered, the surface's reading keeps
// its place for the keyboard's focus (it leads to the page's focused element) but holds no page:
// a page is read in its pane only. Nothing changes where the surface is no window's root.
void readPageOnlyInItsPane(QWidget *view, QWidget *surface);
