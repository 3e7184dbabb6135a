#pragma once
// A display of the test's own (Xvfb) for the word processor the client starts, and the end of
// the word processor's processes on it. The test's own windows stay on Qt's offscreen platform.

#include <QProcess>
#include <QString>

namespace pv::test {

class WordProcessorDisplay {
public:
    WordProcessorDisplay() = default;
    ~WordProcessorDisplay();
    WordProcessorDisplay(const WordProcessorDisplay&) = delete;
    WordProcessorDisplay& operator=(const WordProcessorDisplay&) = delete;

    // Starts Xvfb and points DISPLAY at it; false with `error` naming what is missing (the
    // Debian package) or what did not start.
    bool start(QString& error);
    // Sends `signal` to the word processor's processes on this display, as its window closing.
    static void endWordProcessor(int signal);

private:
    QProcess m_display;
};

} // namespace pv::test
