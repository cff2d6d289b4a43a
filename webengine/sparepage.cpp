#include "sparepage.h"

#include "panepage.h"
#include "webprofile.h"

#include <QPointer>

namespace {

QPointer<QObject> &spareOwner()
{
    static QPointer<QObject> owner;
    return owner;
}

QPointer<PanePage> &readySpare()
{
    static QPointer<PanePage> spare;
    return spare;
}

} // namespace

namespace SparePage {

void prepare(QObject *owner)
{
    spareOwner() = owner;
    if (readySpare() || !owner)
        return;
    auto *page = new PanePage(sharedWebProfile(), owner);
    // Running a script needs a document: the engine starts a renderer for the page's initial empty
    // document, which the first real load then reuses without adding a history entry.
    page->runJavaScript(QStringLiteral("void 0"));
    readySpare() = page;
}

void prepareNext()
{
    if (spareOwner())
        prepare(spareOwner());
}

PanePage *take()
{
    PanePage *page = readySpare();
    readySpare() = nullptr;
    return page;
}

} // namespace SparePage
