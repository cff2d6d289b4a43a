#pragma once

#include <QAbstractListModel>

// The address box's drop-down list: every remembered address, oldest first.
class AddressListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    // Gets ready for the first drop-down in the background, when there is something to prepare.
    virtual void prepare() {}
    // Takes the addresses afresh. Throws Exception with a message for the user when they cannot
    // be read; the list then keeps the rows it had.
    virtual void refresh() = 0;
};
