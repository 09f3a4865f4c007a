#pragma once

#include <QString>
#include <new>
#include <stdexcept>

// The one exception type the program raises itself. Its text is what the
// standard error box shows, so it must already be the user-facing message.
class MorvexError : public std::runtime_error {
public:
    explicit MorvexError(const QString& message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// Text of any exception as the error box should show it.
inline QString errorText(const std::exception& e)
{
    if (auto* m = dynamic_cast<const MorvexError*>(&e))
        return m->message();
    // Its own text ("std::bad_alloc") tells a user nothing.
    if (dynamic_cast<const std::bad_alloc*>(&e))
        return QStringLiteral("Out of memory");
    return QString::fromLocal8Bit(e.what());
}
