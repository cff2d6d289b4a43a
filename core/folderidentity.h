#pragma once

#include "core/fileidentity.h"

#include <QString>

#include <optional>

// The folder a path named at first, known by what it is (FileIdentity), not by its path alone.
class FolderIdentity
{
public:
    // The folder the path names now; none when it names none.
    explicit FolderIdentity(QString path);

    // Empty while the path still names that folder (or named none at first); otherwise why not,
    // in words naming the folder.
    QString replaced() const;

private:
    QString m_path;
    std::optional<FileIdentity> m_identity; // none: the path named no folder at first
};
