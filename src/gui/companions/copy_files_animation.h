#pragma once
// A small drawn animation of a sheet flying from one folder to another, played frame by frame
// in a loop while files are copied.

#include <QWidget>

class QTimer;

namespace pv {

class CopyFilesAnimation : public QWidget {
    Q_OBJECT
public:
    explicit CopyFilesAnimation(QWidget* parent = nullptr);

    static constexpr int FirstFrame = 1;
    static constexpr int LastFrame = 34;

    // Plays frames first..last over and over until stopped.
    void play(int first = FirstFrame, int last = LastFrame);
    void stop();
    bool isPlaying() const;
    int frame() const { return m_frame; }

    QSize sizeHint() const override { return {272, 60}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void advance();

    QTimer* m_timer;
    int m_first = FirstFrame;
    int m_last = LastFrame;
    int m_frame = FirstFrame;
};

} // namespace pv
