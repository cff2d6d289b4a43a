#pragma once

#include <QtGlobal>

#include <functional>

class QPrinter;

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)

#include <QWebEngineFrame>

// Prints one frame of a page (a ticket or an invoice in a frame of its own, often a hidden one) as
// the print dialog chose: into the PDF file chosen, or on the printer chosen through the system's
// print spooler, which takes the frame's PDF as it is. done is called once it is handed over.
void printFrame(QWebEngineFrame frame, QPrinter *printer, std::function<void()> done);

#endif
