/*
 * Wraps one libpq connection. The constructor parses the address, connects with defaults the
 * address can override, and sorts a failed connect into a SharedStoreError kind. exec runs one
 * parameterised statement and turns a failed result into an exception through fail. Every server
 * message passes through withoutPassword first.
 */
#include "store/PgConnection.h"

#include "store/SharedAddress.h"
#include "store/SharedStoreError.h"

#include <libpq-fe.h>

#include <memory>
#include <vector>

namespace {

// The server's notices ("relation already exists, skipping") are not for the user.
void ignoreNotice(void*, const char*) {}

bool mentions(const QString& text, const char* what) {
    return text.contains(QLatin1String(what), Qt::CaseInsensitive);
}

} // namespace

PgConnection::PgConnection(const QString& address) {
    const QByteArray utf8 = address.toUtf8();
    // The password the address itself carries is kept out of every message: libpq's own texts
    // can quote parts of the address.
    const std::optional<SharedAddress> parts = SharedAddress::parse(address);
    if (parts)
        m_password = parts->password;
    if (!parts)
        throw SharedStoreError(SharedStoreError::Kind::BadAddress,
                               "共享采集的地址无效，应是 postgresql://用户@服务器:端口/数据库 的形式");
    // Our defaults come first: what the address says replaces them.
    const char* keys[] = {"connect_timeout", "application_name", "client_encoding", "dbname",
                          nullptr};
    const char* values[] = {"10", "dozevevaza", "UTF8", utf8.constData(), nullptr};
    // The last argument lets libpq expand the dbname value, here the whole address, into its own
    // settings.
    m_conn = PQconnectdbParams(keys, values, 1);
    if (!m_conn)
        throw SharedStoreError(SharedStoreError::Kind::Other, "内存不足，无法连接共享采集的数据库");
    if (PQstatus(m_conn) != CONNECTION_OK) {
        const QString reason = withoutPassword(QString::fromUtf8(PQerrorMessage(m_conn)).trimmed());
        // A password problem is recognised from libpq's flag or its message texts. It is checked
        // before the broader authentication texts below so it gets its own message.
        const bool passwordProblem = PQconnectionNeedsPassword(m_conn) ||
                                     mentions(reason, "password authentication failed") ||
                                     mentions(reason, "no password supplied");
        // The failed connection object is freed here, since the constructor throws and the
        // destructor will not run.
        PQfinish(m_conn);
        m_conn = nullptr;
        if (passwordProblem)
            throw SharedStoreError(SharedStoreError::Kind::LoginRefused,
                                   "共享采集的数据库拒绝登录：用户名或密码不对，或没有给出密码");
        if (mentions(reason, "authentication") || mentions(reason, "does not exist") ||
            mentions(reason, "pg_hba.conf"))
            throw SharedStoreError(SharedStoreError::Kind::LoginRefused,
                                   "共享采集的数据库拒绝登录（" + reason.toStdString() + "）");
        throw SharedStoreError(SharedStoreError::Kind::Unreachable,
                               "无法连接共享采集的数据库服务器（" + reason.toStdString() + "）");
    }
    // From here on, notices go to a no-op handler instead of libpq's default, which prints them to
    // stderr.
    PQsetNoticeProcessor(m_conn, ignoreNotice, nullptr);
}

PgConnection::~PgConnection() {
    if (m_conn)
        PQfinish(m_conn);
}

bool PgConnection::isOpen() const { return m_conn && PQstatus(m_conn) == CONNECTION_OK; }

PgResult PgConnection::exec(const char* sql, const QList<QByteArray>& parameters) {
    std::vector<const char*> values;
    values.reserve(std::size_t(parameters.size()));
    for (const QByteArray& parameter : parameters)
        values.push_back(parameter.isNull() ? nullptr : parameter.constData());
    // Parameters go as text with their types left for the server to infer, and results come back
    // as text.
    PgResult result(PQexecParams(m_conn, sql, int(values.size()), nullptr, values.data(),
                                 nullptr, nullptr, 0));
    if (!result.succeeded())
        fail(result.sqlState());
    return result;
}

void PgConnection::fail(const QByteArray& sqlState) {
    const QString reason = withoutPassword(QString::fromUtf8(PQerrorMessage(m_conn)).trimmed());
    // SQLSTATE class 08 is a connection exception and 57P an operator intervention such as a
    // server shutdown. These, or a connection no longer OK, become ConnectionLost; anything else
    // is Other.
    if (PQstatus(m_conn) != CONNECTION_OK || sqlState.startsWith("08") ||
        sqlState.startsWith("57P"))
        throw SharedStoreError(SharedStoreError::Kind::ConnectionLost,
                               "与共享采集的数据库服务器的连接断开了（" + reason.toStdString() + "）");
    throw SharedStoreError(SharedStoreError::Kind::Other,
                           "共享采集的数据库出错（" + reason.toStdString() + "）");
}

QString PgConnection::withoutPassword(QString text) const {
    // Only a non-empty password is masked, and every occurrence of it becomes ***.
    if (!m_password.isEmpty())
        text.replace(m_password, QStringLiteral("***"));
    return text;
}
