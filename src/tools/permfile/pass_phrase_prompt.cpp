/*
 * Writes the prompt to the controlling terminal, opened as /dev/tty rather than read from standard
 * input, then reads one line with echo off. EchoOff restores the saved settings when its block
 * ends, which is before the terminal is closed. Failing to open the terminal or write the prompt
 * gives nullopt.
 */
#include "pass_phrase_prompt.h"

#include <cstdio>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace pv {

namespace {

// Restores the terminal's settings however the read ends.
class EchoOff {
public:
    explicit EchoOff(int terminal) : m_terminal(terminal) {
        // When tcgetattr fails, nothing is changed, and the destructor then restores nothing.
        m_active = tcgetattr(m_terminal, &m_saved) == 0;
        if (!m_active)
            return;
        termios silent = m_saved;
        silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        // ECHONL still echoes the Enter key, so the cursor leaves the prompt line while the phrase
        // stays hidden.
        silent.c_lflag |= ECHONL;
        tcsetattr(m_terminal, TCSAFLUSH, &silent);
    }
    ~EchoOff() {
        if (m_active)
            tcsetattr(m_terminal, TCSAFLUSH, &m_saved);
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

private:
    int m_terminal;
    termios m_saved{};
    bool m_active = false;
};

} // namespace

std::optional<QByteArray> askPassPhrase(const QString& prompt) {
    const int terminal = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (terminal < 0)
        return std::nullopt;
    const QByteArray promptText = prompt.toLocal8Bit();
    if (write(terminal, promptText.constData(), promptText.size()) < 0) {
        close(terminal);
        return std::nullopt;
    }
    QByteArray line;
    {
        EchoOff echoOff(terminal);
        char c = 0;
        // Stops at a newline, at end of input or on a failed read; bytes read before that are
        // kept.
        while (read(terminal, &c, 1) == 1 && c != '\n')
            line += c;
    }
    close(terminal);
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

} // namespace pv
