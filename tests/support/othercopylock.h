#pragma once

#include <QString>

// Another copy of the program holding a database file with an exclusive lock, as a long commit on
// a busy disk does: nobody else may read or write it until the lock goes. The lock is let go (what
// was not committed rolled back) when the object goes, at the latest.
class OtherCopyLock
{
public:
    explicit OtherCopyLock(const QString &databaseFile);
    ~OtherCopyLock();
    OtherCopyLock(const OtherCopyLock &) = delete;
    OtherCopyLock &operator=(const OtherCopyLock &) = delete;

    // Whether the file was opened and the lock taken.
    bool held() const { return m_held; }
    // A statement run inside the lock.
    [[nodiscard]] bool exec(const QString &statement) const;
    // Lets go of the lock, keeping or dropping what was run inside it.
    [[nodiscard]] bool commit();
    [[nodiscard]] bool rollback();

private:
    [[nodiscard]] bool release(const QString &statement);

    QString m_name;
    bool m_held = false;
};
