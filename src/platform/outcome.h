#pragma once

#include <QString>

// What an operation came to: success, or failure with its reason in words for the user.
// Returned where there is no object to keep a last error text (the engine keeps its own).
class Outcome
{
public:
    static Outcome success() { return Outcome(); }
    static Outcome failure(const QString &error) { return Outcome(error); }

    explicit operator bool() const { return m_succeeded; }
    // Empty after success.
    const QString &error() const { return m_error; }

private:
    Outcome() = default;
    explicit Outcome(const QString &error) : m_succeeded(false), m_error(error) {}

    bool m_succeeded = true;
    QString m_error;
};
