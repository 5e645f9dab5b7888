#pragma once

#include <QString>

#include <utility>

// What an operation came to: success, or failure with its reason in words for the user.
// Returned where there is no object to keep a last error text (the engine keeps its own).
class Outcome
{
public:
    static Outcome success() { return Outcome(); }
    static Outcome failure(const QString &error) { return Outcome(error); }
    // A failure with a code beside its text, for a caller that acts on which failure it was
    // (where to put the focus, what to word itself). `Code` is an enum of the called module.
    template <typename Code> static Outcome failure(Code code, const QString &error = {})
    {
        Outcome failed(error);
        failed.m_code = static_cast<int>(code);
        return failed;
    }
    // For a call that answers true or false and keeps its failure text elsewhere.
    static Outcome of(bool succeeded, const QString &error)
    {
        return succeeded ? success() : failure(error);
    }

    explicit operator bool() const { return m_succeeded; }
    // Empty after success.
    const QString &error() const { return m_error; }
    // The code the failure was made with; the enum's 0 after success or a failure without one.
    template <typename Code> Code code() const { return static_cast<Code>(m_code); }

private:
    Outcome() = default;
    explicit Outcome(const QString &error) : m_succeeded(false), m_error(error) {}

    bool m_succeeded = true;
    QString m_error;
    int m_code = 0;
};

// What an operation that gives a value came to: the value, or the reason in words for the user
// why there is none.
template <typename T> class Result
{
public:
    Result(T value) : m_value(std::move(value)) {}
    static Result failure(const QString &error) { return Result(Outcome::failure(error)); }
    // `failed` is a failure: its text and code become this one's.
    static Result failure(const Outcome &failed) { return Result(failed); }

    explicit operator bool() const { return bool(m_outcome); }
    // Only after success.
    const T &value() const { return m_value; }
    const T &operator*() const { return m_value; }
    const T *operator->() const { return &m_value; }
    // Empty after success.
    const QString &error() const { return m_outcome.error(); }
    Outcome outcome() const { return m_outcome; }

private:
    explicit Result(const Outcome &failed) : m_outcome(failed) {}

    T m_value{};
    Outcome m_outcome = Outcome::success();
};
