#include "browserpane.h"

BrowserPane::BrowserPane(QWidget *parent) : QWidget(parent) {}

void BrowserPane::setHeight(int height)
{
    resize(width(), height);
}

void BrowserPane::setWidth(int width)
{
    resize(width, height());
}
