#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// The office's own sites, as the administrator names them: host names separated by blanks or
// commas; a name with a leading dot (".example.ru") takes its subdomains too; "host:port" names
// that port only; an IP address (IPv6 in brackets when a port follows) stands for itself.
class SiteList
{
public:
    // The list the text names; nullopt, and *error says why, when an entry names no site or
    // there is none at all.
    static std::optional<SiteList> parse(const QString &text, QString *error);

    // A web (http or https) address of one of the sites.
    bool contains(const QUrl &url) const;

    QStringList names() const;

private:
    struct Site
    {
        QString host;  // in ASCII (Punycode) form, lower case
        int port = -1; // -1: any port
        bool subdomains = false;
    };
    QList<Site> m_sites;
    QStringList m_names; // as written
};
