/*
 * Turns the setting's text into a ServerSetting with libpq's own parser, so key=value strings and
 * URIs end in the same keyword map. That map first yields the display name and the server's
 * identity, then passes the checks, then gets the missing time limits and is written out again as
 * quoted pairs. A refusal returns early with problem set and connectOptions still empty, so
 * usable() is false.
 */
#include "server/serversetting.h"

#include "server/servermessages.h"

#include <libpq-fe.h>

#include <QMap>
#include <QStringList>

#include <algorithm>
#include <memory>

namespace {

// Waits a desk never exceeds for a server that does not answer: the connection itself, a silent
// peer (keepalives) and data the peer does not acknowledge.
const QList<std::pair<const char *, const char *>> boundedWaits = {
    {"connect_timeout", "5"},        {"keepalives", "1"},       {"keepalives_idle", "10"},
    {"keepalives_interval", "5"},    {"keepalives_count", "3"}, {"tcp_user_timeout", "15000"},
    {"application_name", "zolanik"},
};

// Backslashes are doubled first; done second, that step would also double the ones just added
// before the quotes. The value it's becomes 'it\'s'.
QString quoted(const QString &value)
{
    QString escaped = value;
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

// A service is named alone, whatever else the text says; otherwise host=db port=5433 dbname=x
// reads db:5433/x. Without a host or hostaddr it says localhost, and without a database the slash
// is dropped too.
QString nameOf(const QMap<QString, QString> &values)
{
    if (values.contains(QStringLiteral("service")))
        return QStringLiteral("service=%1").arg(values.value(QStringLiteral("service")));
    QString host = values.value(QStringLiteral("host"), values.value(QStringLiteral("hostaddr"),
                                                                     QStringLiteral("localhost")));
    if (values.contains(QStringLiteral("port")))
        host += QLatin1Char(':') + values.value(QStringLiteral("port"));
    const QString database = values.value(QStringLiteral("dbname"));
    return database.isEmpty() ? host : host + QLatin1Char('/') + database;
}

// The connection's own defaults (the environment's PGHOST, PGPORT, PGUSER and the rest, the
// system's user name) for what the text leaves out; the database defaults to the role's name. A
// service's file says the rest of a service, before the environment: only what the text says is
// added to its name.
QString serverOf(const QMap<QString, QString> &values)
{
    const std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)> defaults(PQconndefaults(),
                                                                                &PQconninfoFree);
    const bool service = values.contains(QStringLiteral("service"));
    // What the text says wins. With a service, a keyword left out gives an empty string at once,
    // and the loop over the defaults is not reached.
    const auto valueOf = [&](const char *keyword) {
        const QString key = QLatin1String(keyword);
        if (values.contains(key) || service)
            return values.value(key);
        for (const PQconninfoOption *option = defaults.get(); option && option->keyword; ++option) {
            if (key == QLatin1String(option->keyword) && option->val)
                return QString::fromUtf8(option->val);
        }
        return QString();
    };
    QString host = valueOf("host");
    if (host.isEmpty())
        host = valueOf("hostaddr");
    const QString user = valueOf("user");
    QString database = valueOf("dbname");
    if (database.isEmpty() && !service)
        database = user;
    QStringList parts;
    const QList<std::pair<const char *, QString>> named = {
        {"service", values.value(QStringLiteral("service"))},
        {"host", host},
        {"port", valueOf("port")},
        {"dbname", database},
        {"user", user}};
    // Empty values are left out and the order is fixed, so host=db user=ann and user=ann host=db
    // give the same string.
    for (const auto &[keyword, value] : named) {
        if (!value.isEmpty())
            parts << QLatin1String(keyword) + QLatin1Char('=') + value;
    }
    return parts.join(QLatin1Char(' '));
}

} // namespace

ServerSetting parseServerSetting(const QString &text)
{
    ServerSetting setting;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return setting;
    char *error = nullptr;
    const std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)> options(
        PQconninfoParse(trimmed.toUtf8().constData(), &error), &PQconninfoFree);
    // No options means the parse failed; error is then libpq's message, to be freed with
    // PQfreemem, or null when memory ran out.
    if (!options) {
        setting.problem = serverSettingUnreadable(
            QLatin1String(ServerSetting::section), QLatin1String(ServerSetting::key),
            error ? QString::fromUtf8(error).trimmed() : serverOutOfMemory());
        PQfreemem(error);
        return setting;
    }
    QMap<QString, QString> values;
    // libpq lists every keyword it knows, ended by a null keyword; val is null for those without a
    // value.
    for (const PQconninfoOption *option = options.get(); option->keyword; ++option) {
        if (option->val)
            values.insert(QString::fromUtf8(option->keyword), QString::fromUtf8(option->val));
    }
    // Filled in before the checks below, so a setting refused for its password or a semicolon
    // still has both.
    setting.name = nameOf(values);
    setting.server = serverOf(values);
    if (values.contains(QStringLiteral("password"))) {
        setting.problem = serverPasswordInSetting(
            setting.name, QLatin1String(ServerSetting::section), QLatin1String(ServerSetting::key));
        return setting;
    }
    for (const auto &[keyword, value] : boundedWaits) {
        if (!values.contains(QLatin1String(keyword)))
            values.insert(QLatin1String(keyword), QLatin1String(value));
    }
    QStringList pairs;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        // The driver reads ';' as a separator between options, even inside quotes.
        if (it.value().contains(QLatin1Char(';'))) {
            setting.problem = serverSettingHasSemicolon(setting.name, it.key());
            return setting;
        }
        pairs.append(it.key() + QLatin1Char('=') + quoted(it.value()));
    }
    // By now the key is there, with 5 if the text gave none. Text that is no number reads as 0,
    // and 0 or less becomes 1.
    setting.connectTimeoutSeconds =
        std::max(1, values.value(QStringLiteral("connect_timeout")).toInt());
    setting.connectOptions = pairs.join(QLatin1Char(' '));
    return setting;
}
