#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// Where reports go: "scheme://publicKey[:secret]@host[:port][/path]/projectId".
class CrashReportDsn
{
public:
    // None when the text is empty or not of that shape, or when it would send reports over plain
    // http to another machine (unencrypted, readable on the way); `refusal` then says why.
    static std::optional<CrashReportDsn> parse(const QString &text, QString *refusal = nullptr);

    // The DSN this program reports to: TAPEWICK_CRASH_REPORT_DSN from the environment when
    // set (also when set empty, which turns reporting off), else the one built in.
    static QString configured();

    const QString &text() const { return m_text; }
    const QString &publicKey() const { return m_publicKey; }
    const QString &projectId() const { return m_projectId; }

    // The project's envelope ingest endpoint.
    QUrl envelopeEndpoint() const;
    // The value of the X-Sentry-Auth request header.
    QByteArray authHeader(const QString &clientName) const;

private:
    CrashReportDsn() = default;

    QString m_text;
    QUrl m_base; // scheme, host, port and the path before the project
    QString m_publicKey;
    QString m_projectId;
};
