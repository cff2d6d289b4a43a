#include "panepage.h"

QWebEnginePage *PanePage::createWindow(WebWindowType)
{
    return this;
}
