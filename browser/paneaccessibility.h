#pragma once

// Screen readers read only what a sighted user can see: a collapsed pane (0 × 0) and the spare web
// view the engine keeps ready outside any pane are reported invisible and without content; a shown
// pane offers its page. Installed once, by the first pane.
void readOnlyShownPanes();
