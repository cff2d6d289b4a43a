#pragma once

class QDialog;

// Shows a page's dialog and waits, with events going on, until it is answered, dismissed or closed
// from outside; true when accepted. The engine asks some questions synchronously (a script's
// alert, a site's log-in): the answer must be at hand when the question returns.
bool waitForAnswer(QDialog &dialog);
